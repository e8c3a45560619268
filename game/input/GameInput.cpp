#include "game/input/GameInput.h"

#include "api/core/Input.h"
#include "engine/scripting/runtime/ClassRegistration.h"

bool GameInput::LeftTriggerHeld()
{
    return StaticsOf<GameInput>().padModifierHeld || RederEngine::Input::GetKey(kLeftShift);
}

WalkArgs GameInput::SteeringStep()
{
    WalkArgs step{};
    step.kind = 2;
    const bool right = RederEngine::Input::GetKey(kRightArrow);
    const bool left = RederEngine::Input::GetKey(kLeftArrow);
    step.point = {right == left ? 0.0f : (right ? 1.0f : -1.0f), 0.0f};
    return step;
}

bool GameInput::JumpStep(WalkArgs& step)
{
    step = WalkArgs{};
    step.kind = 7;
    return RederEngine::Input::GetKeyDown(kSpace);
}

bool GameInput::BackPressed()
{
    return RederEngine::Input::GetKeyDown(kEscape);
}

REDER_CLASS_BEGIN(GameInput, "", "GameInput")
    REDER_STATICS();
    REDER_STATIC_FIELD(PauseDisabled);
    REDER_STATIC_FIELD(padModifierHeld);
    REDER_STATIC_FIELD(inputLevel);
    REDER_METHOD(LeftTriggerHeld);
    REDER_METHOD(SteeringStep);
    REDER_METHOD(SetLevel);
    REDER_METHOD(GetLevel);
    REDER_METHOD(BackPressed);
REDER_CLASS_END()
