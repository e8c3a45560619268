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
    static constexpr int32_t kEscape = 27;
    struct Statics
    {
        bool PauseDisabled;
        bool padModifierHeld; // the active game controller's modifier
        int32_t inputLevel;   // the blocking level of the open input layer; 0 = none
    };
    // The active controller's modifier, else whether left Shift is held.
    static bool LeftTriggerHeld();
    // The keys as hero commands: right or left held steers (kind 2, x 1 or -1, 0 when neither);
    // space pressed is a jump (kind 7).
    static WalkArgs SteeringStep();
    static bool JumpStep(WalkArgs& step);
    // Opens an input layer that blocks the game below it (0 releases it).
    static void SetLevel(int32_t level) { StaticsOf<GameInput>().inputLevel = level; }
    static int32_t GetLevel() { return StaticsOf<GameInput>().inputLevel; }
    // The back command: Escape pressed.
    static bool BackPressed();
};
