// ControlSchemeBase: an on-screen control layout on a canvas. It holds the layout's two command
// callbacks and its aim callback, the last direction its touch panel reported, and the switches
// the control area sets on it; a show-choice request of the plain layout shows nothing.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/world/elements/ChoicePrompt.h"

class TouchGesture;


class CommandCallback final : public DelegateOf<CommandCallback, bool()>
{
    REDER_CLASS(CommandCallback, System::MulticastDelegate);
};

class AimCallback final : public DelegateOf<AimCallback, void(RederEngine::Vector2, int32_t)>
{
    REDER_CLASS(AimCallback, System::MulticastDelegate);
};

class ControlSchemeBase : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ControlSchemeBase, RederEngine::MonoBehaviour);
    static constexpr int32_t kFireFlag = 1;
    static constexpr int32_t kControllerFlag = 256;
    // A direction steeper than this (−y / |x|) is the first command, not an aim.
    static constexpr float kSteepDown = 0.8f;

    void ctor() { swipeThreshold = 10.0f; }
    // The layout's canvas draws through the main camera.
    virtual void Start();
    // The layout's update; whether the scheme is in use.
    virtual bool ControlUpdate() { return inputEnabled; }
    void Update() { ControlUpdate(); }

    // The first command for a steep downward direction, else an aim along the normalised one.
    void Steer(int32_t, bool fromController, RederEngine::Vector2 v) { SteerThrough(firstCommand, aimed, fromController, v); }
    // The same rule over given callbacks, for a control area whose content has no layout.
    static void SteerThrough(Ref<CommandCallback> first, Ref<AimCallback> aim, bool fromController, RederEngine::Vector2 v);
    void ShowAim(RederEngine::Vector2 direction) { shownAim = direction; }
    virtual void ShowChoice(Ref<System::Array<ChoiceItem>> items, Ref<System::ActionOf<int32_t>> onPress, Ref<System::ActionOf<int32_t>> onRelease);
    virtual void HideChoice() {}
    // Made on first request with the layout's swipe threshold.
    Ref<TouchGesture> GetGesture();

    void SetInputEnabled(bool value) { inputEnabled = value; }
    // Fades the whole layout through its canvas group.
    void SetAlpha(float value);
    void SetAllowedActions(int32_t mask) { allowedActions = mask; }
    void SetMoveEnabled(bool value) { moveEnabled = value; }
    void SetAxisMode(int32_t axes) { axisMode = axes; }
    bool get_On() { return on; }
    void set_On(bool value) { on = value; }

    // The touch panel's handlers.
    bool AcceptsTouch() { return inputEnabled; }
    bool AcceptsMove() { return moveEnabled; }
    void OnDirection(float x, float y) { lastDirection = {x, y}; }

    Ref<CommandCallback> firstCommand;
    Ref<CommandCallback> secondCommand;
    Ref<AimCallback> aimed;
    RederEngine::Vector2 lastDirection;
    RederEngine::Vector2 shownAim;
    bool facingRight;
    bool inputEnabled;
    float alpha;
    int32_t allowedActions;
    bool moveEnabled;
    int32_t axisMode;
    bool on;
    float swipeThreshold;
    Ref<TouchGesture> gesture;
};
