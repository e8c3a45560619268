// CharacterBody: a creature's physics body (its rigidbody, feet, the ground it stands on, side
// contacts and grip). The ground bodies derive from it and do the probing; its overridable
// operations keep their slot order.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

// Asked with each candidate ground collider; true accepts it.
class GroundFilter final : public DelegateOf<GroundFilter, bool(Ref<RederEngine::Collider2D>)>
{
    REDER_CLASS(GroundFilter, System::MulticastDelegate);
};

class CharacterBody : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CharacterBody, RederEngine::MonoBehaviour);

    static constexpr int32_t kBlockedRight = 1;
    static constexpr int32_t kBlockedLeft = 2;

    void ctor();
    // Suspends ground detection for the time and clears the grounded state (the ground body's).
    virtual void LeaveGround(float seconds);
    // The per-update ground step.
    virtual void UpdateGround(bool align);
    virtual bool get_IsGrounded();
    // Not used by the characters; kept for the slot order.
    virtual void RefreshContacts() {}
    // The probe itself: fills groundCollider, groundNormal and the grounded state.
    virtual void ProbeGround() {}
    // The hero's body: touching a wall it may let go of.
    virtual bool get_CanReleaseWall() { return false; }

    bool HasContact(int32_t bits) const { return (contactFlags & bits) != 0; }
    // The ground collider's rigidbody; null without ground or body.
    Ref<RederEngine::Rigidbody2D> GetGroundBody();
    bool IsGripEnabled();
    void SetGripEnabled(bool on);
    Ref<RederEngine::Rigidbody2D> get_Rigidbody() { return body; }
    // The cached transform, or the own one until it is set.
    Ref<RederEngine::Transform> get_Transform();
    // The feet in world space.
    RederEngine::Vector2 get_FootPoint();

    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Transform> cachedTransform;
    RederEngine::Vector2 footOffset;
    Ref<RederEngine::Collider2D> groundCollider;
    RederEngine::Vector2 groundNormal;
    float minGroundNormalY;
    int32_t contactFlags; // 1 blocked toward +x, 2 toward -x, 4 and 8 push contacts
    float groundedUntil;
    float lastAirborneTime;
    int32_t groundMask;
    Ref<RederEngine::Behaviour> grip;
    Ref<GroundFilter> groundFilter;
};
