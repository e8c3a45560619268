// The game's input queries that the framework and the level use, standing in until the game input
// arrives.
#pragma once
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "game/levels/mechanics/WalkArgs.h"

class GameInput final : public System::Object
{
    REDER_CLASS(GameInput, System::Object);
    static constexpr int32_t kLeftShift = 304;
    static constexpr int32_t kRightArrow = 275;
    static constexpr int32_t kLeftArrow = 276;
    static constexpr int32_t kSpace = 32;
    struct Statics
    {
        bool PauseDisabled;
        bool padModifierHeld; // the active game controller's modifier
    };
    // The active controller's modifier, else whether left Shift is held.
    static bool LeftTriggerHeld();
    // The keys as hero commands: right or left held steers (kind 2, x 1 or -1, 0 when neither);
    // space pressed is a jump (kind 7).
    static WalkArgs SteeringStep();
    static bool JumpStep(WalkArgs& step);
};
