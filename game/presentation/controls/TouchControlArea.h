// TouchControlArea: the touch-and-command base of the hero's control area. It owns the command
// event and the allowed-actions mask, hands commands to its command handler and probes paths for
// the aimed action; its rope attach only counts the attaches so far.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/world/level/ModeComponent.h"
#include "game/characters/states/WalkArgs.h"

namespace RederEngine
{
class Rigidbody2D;
}

// What a probe along a path found.
struct ProbeHit
{
    static constexpr int32_t kNothing = 0;
    static constexpr int32_t kAttachable = 1;
    int32_t status;
    RederEngine::Vector2 point;
    RederEngine::Vector2 normal;
    RederEngine::Vector3 reference;
    Ref<RederEngine::Rigidbody2D> body;
};
REDER_VALUE_TYPE(ProbeHit);

class ControlCommandHandler final : public DelegateOf<ControlCommandHandler, int32_t(WalkArgs)>
{
    REDER_CLASS(ControlCommandHandler, System::MulticastDelegate);
};

class ProbeHandler final : public DelegateOf<ProbeHandler, ProbeHit(int32_t, RederEngine::Vector3, RederEngine::Vector2, RederEngine::Vector2)>
{
    REDER_CLASS(ProbeHandler, System::MulticastDelegate);
};

class TouchControlArea : public ModeComponent
{
    REDER_CLASS(TouchControlArea, ModeComponent);
    static constexpr int32_t kAllActions = -1;
    static constexpr int32_t kMoveRefused = 0;

    void ctor();
    virtual void Awake() {}
    virtual bool get_Enabled() { return get_enabled(); }
    virtual void set_Enabled(bool value);
    virtual bool get_ControlsVisible() { return controlsVisible; }
    virtual void set_ControlsVisible(bool value);
    virtual bool get_ControlsOpaque() { return controlsOpaque; }
    virtual void set_ControlsOpaque(bool value) { controlsOpaque = value; }
    virtual int32_t get_AllowedActions() { return allowedActions; }
    virtual void set_AllowedActions(int32_t mask);
    bool get_IsActive() { return get_Enabled() && get_ControlsVisible(); }
    bool MoveAllowed() { return !moveBlocked; }
    // Called by the base when its state or its mask changes.
    virtual void OnControlsStateChanged() {}
    virtual void OnActionsChanged() {}

    // The physics probe of the path from `from` to `to`, or the installed probe handler's answer.
    ProbeHit ProbePath(int32_t layerMask, RederEngine::Vector3 reference, RederEngine::Vector2 from, RederEngine::Vector2 to);
    virtual void AttachRope(ProbeHit hit);

    WalkArgs commandEvent;
    int32_t allowedActions;
    bool controlsVisible;
    bool controlsOpaque;
    bool moveBlocked;
    Ref<ControlCommandHandler> commandHandler;
    Ref<ProbeHandler> probe;
    int32_t ropeAttaches;
    ProbeHit lastRopeHit;
};
