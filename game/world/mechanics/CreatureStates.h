// Creature behaviour pieces beside the level elements: a wandering decision state that picks among
// zones around the creature's target by weight, a timed attack on contact, and the base of the
// motion states that keep a walk request.
#pragma once
#include "api/core/math/Rect.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/characters/core/CharacterState.h"
#include "game/characters/states/WalkArgs.h"

// One thing a wandering creature does: kind 0 walks back and decides again in 0.2 s, 1 walks by
// `amount` (the decision time stays), 4 walks back for `amount` s, 5 stands for 0.2 s, any other
// kind walks ahead for `amount` s.
class ActionRecord final : public System::Object
{
    REDER_CLASS(ActionRecord, System::Object);
    static constexpr const char* kSeparator = " ";
    Ref<System::String> ToString() override;

    int32_t kind;
    float amount;
};

// What a state does with a numbered action of a wander decision.
class IWanderActionTarget
{
    REDER_INTERFACE(IWanderActionTarget);
    virtual void RunAction(int32_t index, Ref<System::Object> value) = 0;
};

// Where the creature's target may stand (relative to the creature, x ahead along its facing), and
// what follows when it stands there: a state to change to (negative action) or an action of the
// target state.
class WanderZone final : public System::Object
{
    REDER_CLASS(WanderZone, System::Object);
    void ctor() { weight = 1.0f; }
    bool Contains(RederEngine::Vector2 point) const;

    RederEngine::Rect area;
    Ref<CharacterState> target;
    float weight;
    int32_t action;
};

class ZoneWanderState final : public CharacterState, public IWanderActionTarget
{
    REDER_CLASS(ZoneWanderState, CharacterState);
    static constexpr float kShortDecision = 0.2f;

    void ctor();
    bool TryStart() override { return false; }
    void Enter() override;
    bool UpdateState() override;
    // Nothing before the decision time or without a live target.
    void Decide();
    // Walks along x, ahead of the creature's facing.
    void Walk(float x);
    void RunAction(int32_t index, Ref<System::Object> value) override;
    float get_Tuning() const { return tuning; }
    void set_Tuning(float value) { tuning = value; }

    Ref<System::Array<WanderZone>> zones;
    Ref<System::Collections::Generic::List<WanderZone>> candidates;
    Ref<System::Collections::Generic::List<float>> cumulativeWeights;
    float nextDecision;
    float tuning;
    Ref<System::Array<ActionRecord>> actions;

private:
    RederEngine::Vector2 TargetOffsetAhead();
};

// Something refreshed every update of a contact attack.
class IRefreshable
{
    REDER_INTERFACE(IRefreshable);
    virtual void Refresh() = 0;
};

// Warms up, plays its attack animation and, after the hold, hands over to the next state while the
// creature has a target; once the attack animation is over a contact with a related object hits it
// and starts the attack state.
class ContactAttackState final : public CharacterState
{
    REDER_CLASS(ContactAttackState, CharacterState);
    void ctor();
    bool TryStart() override { return false; }
    void Enter() override;
    bool UpdateState() override;
    // The first priority until the attack animation is over, the second afterwards.
    int32_t get_Priority() override;
    void Contact(Ref<RederEngine::Collider2D> collider);
    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider) { Contact(collider); }

    Ref<CharacterState> nextState;
    Ref<CharacterState> attackState;
    Ref<System::Object> companion;
    int32_t priority;
    int32_t latePriority;
    int32_t animationState;
    float warmUp;
    float holdTime;
    float elapsed;
    float attackUntil;
    int32_t kind;
    bool active;
};

// The base of the states that keep a walk request: idle (its x not a number) or moving.
class MotionStateBase : public CharacterState
{
    REDER_CLASS(MotionStateBase, CharacterState);
    static constexpr int32_t kIdle = 1;
    static constexpr int32_t kMoving = 2;

    void ctor();
    // Idle, no speed, the body's idle animation.
    void Stop();
    void SetSpeed(float speed);
    WalkArgs get_Motion() const { return motion; }
    void set_Motion(WalkArgs value) { motion = value; }
    Ref<RederEngine::Transform> get_Model();
    bool HasSpeed() const;

    WalkArgs motion;
    int32_t mode;
};
