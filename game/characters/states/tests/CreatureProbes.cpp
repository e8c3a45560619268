#include "game/characters/states/tests/CreatureProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void CharacterTests::IndexOnlyPlayer::Awake()
{
    animStates = System::Array<WeightedPicker>::New(kStates);
    for (int32_t i = 0; i < kStates; ++i)
    {
        Ref<WeightedPicker> state = New<WeightedPicker>();
        state->entries = System::Array<WeightedEntry>::New(1);
        (*state->entries)[0] = New<WeightedEntry>();
        (*animStates)[i] = state;
    }
}

REDER_CLASS_BEGIN(CharacterTests::IndexOnlyPlayer, "CharacterTests", "IndexOnlyPlayer")
    REDER_METHOD(Awake);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::PlainMotionState, "CharacterTests", "PlainMotionState")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::HoldProbe, "CharacterTests", "HoldProbe")
    REDER_IMPLEMENTS(Holdable);
    REDER_FIELD(grabs);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::ProbeListener, "CharacterTests", "ProbeListener")
    REDER_IMPLEMENTS(IGroundProbeListener);
    REDER_FIELD(told);
    REDER_FIELD(lastGrounded);
    REDER_METHOD(OnGroundProbed);
REDER_CLASS_END()
