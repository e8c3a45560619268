// The contact attack state and the walking state base it hands over to.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "game/characters/states/CharacterState.h"
#include "game/characters/states/WalkArgs.h"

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
