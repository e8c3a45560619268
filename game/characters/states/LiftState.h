// LiftState: a character state that pushes its character up toward a target vertical speed, read
// from a curve over the height of the character's walk target; lift zones it touches add a short
// boost. The walk target's horizontal movement still applies, and the character faces its motion.
#pragma once
#include "api/core/AnimationCurve.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/MoveTargetState.h"

class TriggerPairRelay;

// A trigger that boosts the lift of characters touching it.
class LiftZone final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LiftZone, RederEngine::MonoBehaviour);
    float boost;
};

class LiftState final : public PrioritizedState
{
    REDER_CLASS(LiftState, PrioritizedState);
    // A zone's boost lasts this many frame times after its contact.
    static constexpr float kBoostFrames = 1.2f;

    void ctor() { maxLift = 40.0f; }
    void Start() override;
    // Taken unless the character is held; plays the entering animation.
    bool TryStart() override;
    bool UpdateState() override;
    void OnZoneContact(Ref<RederEngine::Collider2D> collider);
    // The upward speed the state aims for now.
    float TargetSpeed();

    Ref<RederEngine::AnimationCurve> speedCurve;
    float maxLift;
    Ref<MoveTargetState> walkState;
    int32_t enterAnimation;
    float moveSpeed;
    float moveAcceleration;
    float boost;
    float boostUntil;
    Ref<TriggerPairRelay> zoneRelay;
    bool moveStarted;

private:
    bool IsHeld();
};
