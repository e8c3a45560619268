// A placed object that walks on its own physics body: a horizontal force at a point pushes the
// body, and a pose rig plays its idle, walk, land and leave-ground entries. Each tick decides
// whether it stands (a ground timer re-armed by sleep and floor contacts, or an optional ground
// check) and hands the tick to the current mode.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collision2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedList.h"

class PoseRig;

// What a walker may ask instead of its timer: prepare the check (the flag says a grounded answer
// is wanted), then read whether the walker stands now.
class IGroundCheck
{
    REDER_INTERFACE(IGroundCheck);
    virtual void PrepareCheck(bool wantGrounded) = 0;
    virtual bool get_IsGroundedNow() = 0;
};

class PoseClipEntry final : public System::Object
{
    REDER_CLASS(PoseClipEntry, System::Object);
    void ctor() { rangeIndex = -1; }

    int32_t rangeIndex;
    float speed;
};

class WalkingCreature : public RederEngine::MonoBehaviour
{
    REDER_CLASS(WalkingCreature, RederEngine::MonoBehaviour);
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kWalking = 1;
    static constexpr uint8_t kHalted = 2;
    static constexpr float kGroundGrace = 0.15f;
    static constexpr float kTurnInterval = 0.15f;
    static constexpr float kCrossFade = 0.15f;

    // One tick: the ground timer, then the mode's update with whether the grounded state changed.
    void Step();
    // Re-arms the ground timer unless it has only just run out (within the grace).
    void TouchGround();
    void OnCollisionStay2D(Ref<RederEngine::Collision2D> collision) { OnContacts(collision); }
    void OnContacts(Ref<RederEngine::Collision2D> collision);
    virtual void UpdateIdle();
    virtual void UpdateWalking(bool changed);
    // The grounded walk: the clips (landing, or the walk clip at the body's speed), the drive force
    // at the drive point toward the target speed, and a turn when stopped short or at a ledge.
    void AnimateWalk(bool changed, float vx);
    void Drive(float vx);
    void TurnIfStopped(float vx);
    void PlayRandomEntry(Ref<System::Collections::Generic::List<PoseClipEntry>> entries, bool crossFade, float factor);
    void Walk(float speed);
    void Walk() { Walk(targetSpeed); }
    void Resume() { Walk(targetSpeed); }
    void SetTarget(float speed);
    void Stop();
    void Hold() { mode = kHalted; }
    bool get_IsWalking() const { return mode == kWalking; }
    float GetSpeed() const { return mode == kIdle ? 0.0f : targetSpeed; }
    bool get_IsGrounded() const { return groundTimer >= 0.0f; }
    bool get_MovesRight() const { return targetSpeed > 0.0f; }
    float get_CurrentDuration();
    void Start() { ApplyCentreOfMass(); }
    void ApplyCentreOfMass();
    void DrawGuides();
    // The transform that turns to face the walk: the own one unless set.
    Ref<RederEngine::Transform> get_View();

    Ref<PoseRig> poses;
    Ref<RederEngine::Transform> view;
    Ref<System::Collections::Generic::List<PoseClipEntry>> walkClips;
    Ref<System::Collections::Generic::List<PoseClipEntry>> idleClips;
    Ref<PoseClipEntry> landClip;
    Ref<PoseClipEntry> fallClip;
    RederEngine::Vector2 drivePoint;
    bool invertFacing;
    float normalLimit;
    Ref<RederEngine::Rigidbody2D> body;
    Ref<RederEngine::Object> groundCheck;
    float driveForce;
    bool wasGrounded;
    Ref<RederEngine::Collider2D> collider;
    RederEngine::Vector2 centreOfMass;
    bool setCentreOfMass;
    bool edgeCheck;
    float lastTurn;
    uint8_t mode;
    float targetSpeed;
    float groundTimer;
    float clipSpeed;
    Ref<System::Array<RederEngine::ContactPoint2D>> contacts;

private:
    RederEngine::Vector2 WorldForcePoint();
    void PlayAlone(const Ref<PoseClipEntry>& entry);
    bool HasLandClip();
    bool PlaysLandRange();
};

// Steps on every physics tick.
class DrivenPhysicsWalker final : public WalkingCreature
{
    REDER_CLASS(DrivenPhysicsWalker, WalkingCreature);
    void FixedUpdate() { Step(); }
};
