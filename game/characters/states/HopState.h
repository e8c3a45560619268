#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/PrioritizedState.h"

class GroundContactSwitchState final : public CharacterState
{
    REDER_CLASS(GroundContactSwitchState, CharacterState);
    void Start() override;
    bool TryStart() override;
    bool UpdateState() override { return false; }
    // The body's ground filter: accepts every ground.
    bool OnGroundContact(Ref<RederEngine::Collider2D> collider);

    Ref<CharacterState> nextState;
    bool switchNow;
};

class ContactDamageReactionState final : public CharacterState
{
    REDER_CLASS(ContactDamageReactionState, CharacterState);
    void ctor();
    bool TryStart() override { return false; }
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);

    int32_t hitAnimState;
    int32_t killAnimState;
    int32_t priority;
    int32_t kind;
    float endTime;
    float damage;
};

class HopState final : public PrioritizedState
{
    REDER_CLASS(HopState, PrioritizedState);
    class AirborneEvent final : public RederEngine::Events::RederEvent1<bool>
    {
        REDER_CLASS(AirborneEvent, RederEngine::Events::RederEvent1<bool>);
    };

    void ctor();
    bool TryActivate() override;
    bool TryStart() override { return false; }
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;

    Ref<AirborneEvent> onAirborne;
    float endTime;
    float duration;
    RederEngine::Vector2 launchVelocity;
    int32_t hopAnimState;
    float landEventDelay;
};

class KeepDistanceState final : public CharacterState
{
    REDER_CLASS(KeepDistanceState, CharacterState);
    class ActiveChangedEvent final : public RederEngine::Events::RederEvent1<bool>
    {
        REDER_CLASS(ActiveChangedEvent, RederEngine::Events::RederEvent1<bool>);
    };

    void ctor();
    void Start() override;
    bool TryStart() override { return IsInRange(); }
    bool UpdateState() override;
    // The target's position from the own mid point; false without a target or below minHeight.
    bool GetTargetOffset(RederEngine::Vector2& offset);
    void WalkAt(float velocity);
    bool IsInRange();
    // Green, at the mid point: the lowest height across, and the range's two sides below it.
    void OnDrawGizmos();

    float minHeight;
    float range;
    Ref<ActiveChangedEvent> activeChanged;
};
