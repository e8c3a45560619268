// Hud: the in-level display, standing in until the game's UI arrives with its time text and the
// address change that hides the shown HUD before the new address appears.
#pragma once
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/levels/LevelAddress.h"

class CallbackAction;

class Hud final : public System::Object
{
    REDER_CLASS(Hud, System::Object);
    static constexpr const char* kNoTime = "--:--";
    static constexpr float kHideSeconds = 0.2f;

    // Whole minutes and two-digit seconds of the value rounded down; NaN gives the fixed text.
    static Ref<System::String> FormatTime(float seconds);

    // A shown HUD of another address hides first; the update waits for a running animation.
    void ChangeAddress(const Ref<LevelAddress>& address, const Ref<System::Object>& item, int32_t value);

    bool shown;
    Ref<CallbackAction> animation;
    Ref<LevelAddress> shownAddress;
    Ref<System::Object> shownItem;
    int32_t shownValue;
    Ref<System::Action> pendingUpdate;

private:
    void ApplyPending();
};
