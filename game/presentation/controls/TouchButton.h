// A touch target for a remote's touch surface (indirect touches only; it never hit-tests). During
// play a touch drives the current control scheme's swipe-and-tap gesture; in menus and whenever
// play is suspended it drives a stick tracker that the control layout reads.
#pragma once
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/StickTracker.h"
#include "game/services/input/TouchTarget.h"

class ControlSchemeBase;
class OrientedTouchControl;

class TouchButton final : public TouchTarget
{
    REDER_CLASS(TouchButton, TouchTarget);
    static constexpr float kTapWindow = 0.1201f;

    void ctor();
    void Register() override;
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    void Update();
    bool IsGameplayActive();
    // The director's mode component; another mode class raises an invalid cast.
    static Ref<OrientedTouchControl> CurrentGameplayMode();
    // The current mode's control layout while it is alive, else none.
    static Ref<ControlSchemeBase> LiveScheme();
    // Bit 0 horizontal, bit 1 vertical; 3 without a live scheme.
    static int32_t AxisMask();
    bool PressedThisFrame() { return tracker->PressedThisFrame(); }
    bool FlickedThisFrame() { return tracker->FlickedThisFrame(); }
    RederEngine::Vector2 get_Stick() { return tracker->get_Stick(); }
    RederEngine::Vector2 get_StickDirection() { return tracker->get_Direction(); }

    Ref<StickTracker> tracker;
    // The loaded configuration at registration; without one touches drive the tracker only.
    Ref<GameConfig> config;
    bool gameplayTouch;
    Ref<GameInput> layer;
    int32_t trackedPointer;
};
