#include "game/input/GameInput.h"

#include "api/core/Input.h"
#include "engine/scripting/runtime/ClassRegistration.h"

bool GameInput::LeftTriggerHeld()
{
    return StaticsOf<GameInput>().padModifierHeld || RederEngine::Input::GetKey(kLeftShift);
}

REDER_CLASS_BEGIN(GameInput, "", "GameInput")
    REDER_STATICS();
    REDER_STATIC_FIELD(PauseDisabled);
    REDER_STATIC_FIELD(padModifierHeld);
    REDER_METHOD(LeftTriggerHeld);
REDER_CLASS_END()
