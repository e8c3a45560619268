// The game's input queries that the framework uses, standing in until the game input arrives.
#pragma once
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedObject.h"

class GameInput final : public System::Object
{
    REDER_CLASS(GameInput, System::Object);
    static constexpr int32_t kLeftShift = 304;
    struct Statics
    {
        bool PauseDisabled;
        bool padModifierHeld; // the active game controller's modifier
    };
    // The active controller's modifier, else whether left Shift is held.
    static bool LeftTriggerHeld();
};
