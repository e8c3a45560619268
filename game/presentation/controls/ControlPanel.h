// ControlPanel: the base of the on-screen panels that turn swipes and taps into direction commands
// for the player's controller. A steep downward swipe runs the down command; any other swipe goes
// to the direction handler; a tap runs the primary command toward the facing side.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/ui/Canvas.h"
#include "game/services/input/TouchGesture.h"
#include "game/presentation/controls/ControlSchemeBase.h"

class ControlPanel : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControlPanel, RederEngine::MonoBehaviour);
    // A swipe steeper than this (-y / |x|) counts as downward.
    static constexpr float kSteepDown = 0.8f;
    static constexpr int32_t kHeldFlag = 0x100;

    void ctor() { swipeThreshold = 10.0f; }
    // Implemented by the panels; the base sends nowhere.
    virtual void SendDirection(int32_t code, RederEngine::Vector2 direction) { (void)code, (void)direction; }
    // The command test of OnSwipeAccepted; the base accepts every command.
    virtual bool AcceptsCommand(int32_t code, RederEngine::Vector2 command) { return (void)code, (void)command, true; }

    void AttachCamera();
    bool HandleSwipe(int32_t code, bool held, bool& down, RederEngine::Vector2 direction);
    bool InvokePrimary() { return primaryCommand ? primaryCommand->Invoke() : false; }
    void OnSwipeAccepted(int32_t code, RederEngine::Vector2 command);
    Ref<TouchGesture> get_Tracker();
    // The pads under the panel feed its tracker.
    void Start();
    float get_Alpha() { return group->get_alpha(); }
    void set_Alpha(float value) { group->set_alpha(value); }
    bool get_Active() { return active; }
    void set_Active(bool value);
    // Hooks for the panels around showing and hiding their controls; the base does nothing.
    virtual void OnControlsShown() {}
    virtual void OnControlsHidden() {}

    Ref<CommandCallback> primaryCommand;
    Ref<CommandCallback> downCommand;
    Ref<AimCallback> directionHandler;
    Ref<RederEngine::CanvasGroup> group;
    float swipeThreshold;
    float lastX;
    float lastY;
    bool facingRight;
    Ref<RederEngine::Canvas> canvas;
    Ref<TouchGesture> tracker;
    bool active;

private:
    void OnSwipe(RederEngine::Vector2 delta);
    void OnTap();
};
