#include "game/sample/StillAnimStatePlayer.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void StillAnimStatePlayer::Awake()
{
    animStates = System::Array<WeightedPicker>::New(kStateCount);
    for (int32_t i = 0; i < kStateCount; ++i)
    {
        Ref<WeightedPicker> state = New<WeightedPicker>();
        state->entries = System::Array<WeightedEntry>::New(1);
        (*state->entries)[0] = New<WeightedEntry>();
        (*state->entries)[0]->value = i;
        (*animStates)[i] = state;
    }
    currentIndex = -1;
    if (!RederEngine::Object::OperatorBool(animTarget))
        set_Target(get_transform()); // the model is the object itself
    speed = 1.0f;
}

REDER_CLASS_BEGIN(StillAnimStatePlayer, "", "StillAnimStatePlayer")
    REDER_FIELD(speed);
    REDER_FIELD(normalizedTime);
    REDER_METHOD(Awake);
REDER_CLASS_END()
