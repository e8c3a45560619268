// CreatureBehaviour: how a character walks its body and chooses its animation. It keeps the walk
// going at a set speed along the ground, reverses at walls, turns the model (with a turn animation
// that locks other requests), switches between the walk and idle states by the speed reached, and
// switches the body's grip on once the creature has come to rest.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/physics2d/Rigidbody2D.h"

class AnimStatePlayer;
class CharacterBody;

class CreatureBehaviour : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CreatureBehaviour, RederEngine::MonoBehaviour);

    static constexpr uint8_t kWalking = 1;
    static constexpr uint8_t kTurning = 2;
    static constexpr int32_t kReverseAtWalls = 1;
    static constexpr int32_t kWalkWhileTurning = 2;
    static constexpr int32_t kKeepAnimationSpeed = 4;
    static constexpr int32_t kNotControllable = 8;
    static constexpr int32_t kKeepWalkAtRest = 16;
    static constexpr int32_t kNoGroundAlign = 2048;

    void ctor();

    // A walk state of -1 keeps the current one; a negative velocity walks toward -x.
    void Walk(int32_t state, float velocity);
    void WalkWith(int32_t state, float speed, float direction);
    void TurnAround(int32_t state);
    void Reverse();
    void StopWalking();
    void RestoreGrip();
    bool IsControllable();
    bool CanControl() { return IsControllable(); }
    float get_WalkSpeed() const { return walkSpeed; }
    void set_WalkSpeed(float value) { walkSpeed = value; }
    float get_Velocity() const { return motionFlags != 0 ? walkSpeed * walkDirection : 0.0f; }
    float get_WalkDirection() const { return motionFlags != 0 ? walkDirection : 0.0f; }
    bool get_IsWalking() const { return (motionFlags & kWalking) != 0; }
    bool get_IsTurning() const { return (motionFlags & kTurning) != 0; }
    bool HasMotionFlags(uint8_t mask) const { return (motionFlags & mask) != 0; }
    void ClearMotionFlags(uint8_t mask) { motionFlags = static_cast<uint8_t>(motionFlags & ~mask); }
    bool IsSlow(float v) const { return v < walkSpeed * 0.05f; }
    bool get_IsStopped();
    void ResetWalkState() { walkState = 1; }

    // Ends the walk; requests during the turn lock are dropped.
    void PlayState(int32_t index);
    void ForgetState();
    bool Face(bool right);
    void LockForTurn();
    void Unlock() { lockUntil = -0.001f; }
    bool get_IsUnlocked();

    Ref<RederEngine::Rigidbody2D> get_Body();
    Ref<RederEngine::Rigidbody2D> get_BodyIfAlive();
    Ref<RederEngine::Transform> get_Model();
    Ref<CharacterBody> get_PhysicsBody() { return physicsBody; }
    Ref<AnimStatePlayer> get_StatePlayer() { return statePlayer; }

    bool HasOption(int32_t mask) const { return (options & mask) != 0; }
    void SetOption(int32_t mask, bool on) { options = on ? (options | mask) : (options & ~mask); }
    void ClearOptions() { options = 0; }
    bool get_AlignToGround() const { return !HasOption(kNoGroundAlign); }
    void set_AlignToGround(bool value) { SetOption(kNoGroundAlign, !value); }

    void Update();
    // True when the creature is at rest. It runs once a frame, while its force acts on the next
    // physics step only, so the push is scaled by the frame's share of a step: a frame of two
    // steps or a step of two frames drives the body as far per second as one frame a step.
    bool WalkStep();
    bool UpdateWalkAnimation(float speed);

    Ref<CharacterBody> physicsBody;
    Ref<AnimStatePlayer> statePlayer;
    float walkAcceleration;
    uint8_t motionFlags;
    float walkSpeed;
    float lockUntil;
    int32_t walkState;
    int32_t turnState;
    int32_t options;
    bool animate;
    float walkDirection;
    bool stuckBefore;
};

// A creature behaviour with nothing added.
class BasicCreatureBehaviour final : public CreatureBehaviour
{
    REDER_CLASS(BasicCreatureBehaviour, CreatureBehaviour);
    void ctor() { CreatureBehaviour::ctor(); }
};
