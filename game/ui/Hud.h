// Hud: the in-level display, standing in until the game's UI arrives with its time text.
#pragma once
#include "engine/scripting/runtime/ManagedString.h"

class Hud final : public System::Object
{
    REDER_CLASS(Hud, System::Object);
    static constexpr const char* kNoTime = "--:--";

    // Whole minutes and two-digit seconds of the value rounded down; NaN gives the fixed text.
    static Ref<System::String> FormatTime(float seconds);
};
