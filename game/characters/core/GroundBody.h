// Ground probes: the generic per-update ground step (GroundBody) and the probes the creatures use.
// RayGroundBody and CircleGroundBody keep a creature on a moving platform by matching its velocity
// to the platform's each step, with a spring that holds it at a rest depth; RayProbeBody is a
// plain body whose grounded state is its last ray.
#pragma once
#include "api/core/Time.h"
#include "api/physics2d/PhysicsScene2D.h"
#include "game/characters/body/CharacterBody.h"

class GroundBody : public CharacterBody
{
    REDER_CLASS(GroundBody, CharacterBody);

    static constexpr int32_t kDefaultGroundMask = 0x90081; // layers 0, 7, 16, 19
    static constexpr float kGraceTime = 0.07f;

    void ctor();
    void LeaveGround(float seconds) override;
    void UpdateGround(bool align) override;
    bool get_IsGrounded() override { return grounded; }
    // In the air against a wall on either side.
    bool get_CanReleaseWall() override { return !grounded && HasContact(kBlockedRight | kBlockedLeft); }
    int32_t get_GroundMask() const { return groundMask < 0 ? kDefaultGroundMask : groundMask; }
    // From the rigidbody's contacts: walls on either side.
    void RefreshSideContacts();

    float probeLength;
    float probeWidth;
    bool grounded;
    float suspendedUntil;
    Ref<System::Array<RederEngine::ContactPoint2D>> contactBuffer;
};

class RayGroundBody : public GroundBody
{
    REDER_CLASS(RayGroundBody, GroundBody);

    static constexpr int32_t kDefaultPlatformMask = 0x80000; // layer 19

    void ctor();
    // Sleep-aware: a sleeping body keeps its ground without probing until it or its ground wakes.
    void UpdateGround(bool align) override;
    void ProbeGround() override;
    // For jumps: within 0.1 s of the last ground hit on a platform, stops matching it for 0.3 s.
    bool DetachFromPlatform();
    bool IsPlatformLayer(Ref<RederEngine::Collider2D> collider);
    void RefreshGrounded();
    bool IsAtRest();

    int32_t platformMask;
    bool pushPlatform;
    Ref<RederEngine::PhysicsMaterial2D> groundMaterial;
    bool onPlatform;
    bool extendByFall;
    float probeExtension;
    bool sleeping;
};

// The ray probe's platform matching with a circle cast; no sleep handling, and the platform is
// always pushed back.
class CircleGroundBody final : public GroundBody
{
    REDER_CLASS(CircleGroundBody, GroundBody);

    void ctor();
    void ProbeGround() override;
    bool DetachFromPlatform();
    bool IsPlatformLayer(Ref<RederEngine::Collider2D> collider);
    void RefreshGrounded() { groundedUntil = RederEngine::Time::get_time() + kGraceTime; }

    int32_t platformMask;
    bool onPlatform;
    Ref<RederEngine::PhysicsMaterial2D> groundMaterial;
    bool extendByFall;
    float probeExtension;
};

class RayProbeBody final : public CharacterBody
{
    REDER_CLASS(RayProbeBody, CharacterBody);
    void ctor();
    void UpdateGround(bool) override { ProbeGround(); }
    void ProbeGround() override;
    bool get_IsGrounded() override { return rayHit; }

    bool rayHit;
    float rayLength;
    int32_t rayMask;
};
