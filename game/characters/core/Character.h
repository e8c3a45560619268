// Character: every living thing of a level (the hero, creatures, enemies). It owns its body, its
// health, an optional target and a state machine of prioritised states, running at most one at a
// time: polled while idle, pushed by TryChangeState when the running state's priority is lower.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/session/wiring/LevelElement.h"
#include "game/session/wiring/IInputReceiver.h"

class AnimStatePlayer;
class Character;
class CharacterState;
class CreatureBehaviour;
class HealthMeter;

// (character, alert): true when the idle character takes a target, false when it dies.
class CharacterAlertHandler final : public DelegateOf<CharacterAlertHandler, void(Ref<Character>, bool)>
{
    REDER_CLASS(CharacterAlertHandler, System::MulticastDelegate);
};

// (character, event id): 0 when its health falls from above 0 to 0, 1 when one of its states takes
// it over.
class CharacterEventHandler final : public DelegateOf<CharacterEventHandler, void(Ref<Character>, int32_t)>
{
    REDER_CLASS(CharacterEventHandler, System::MulticastDelegate);
};

class Character : public LevelElement, public IInputReceiver
{
    REDER_CLASS(Character, LevelElement);

    static constexpr int32_t kSideRight = 1;
    static constexpr int32_t kSideLeft = 2;

    void ctor();
    void Start();
    void Update();

    Ref<CharacterState> get_CurrentState() { return currentState; }
    float get_StateStartTime() const { return stateStartTime; }
    bool CanInterrupt(int32_t priority);
    bool Interrupt(int32_t priority);
    bool TryChangeState(Ref<CharacterState> state);
    // Forced: ignores priorities; setting the current state exits and re-enters it.
    void SetState(Ref<CharacterState> state);
    void EndCurrentState();
    void StopState();
    bool IsIdle();

    Ref<Character> get_Target() { return target; }
    void SetTarget(Ref<Character> character);
    void ClearTarget();
    void add_AlertChanged(Ref<CharacterAlertHandler> handler);
    void remove_AlertChanged(Ref<CharacterAlertHandler> handler);
    bool IsDead();

    bool FaceDirection(float x);
    bool FaceDirectionNotify(Ref<System::Action> callback, float x);
    float TurnAround();
    bool get_FacingRight();
    RederEngine::Vector2 FaceTarget();
    void PlayIdle();
    void WalkToward(float x);
    bool IsBlocked(int32_t side);
    void UpdatePursuit();

    Ref<RederEngine::Transform> get_Model();
    Ref<AnimStatePlayer> get_AnimStatePlayer();
    RederEngine::Vector3 get_Position() override;
    RederEngine::Vector3 GetMidPoint();
    void SetFrontPoint(RederEngine::Vector3 point);
    // The model stands so that its centre (half its height up) is at the point.
    void PlaceCentreAt(float x, float y, float z) { SetFrontPoint({x, y, z}); }
    RederEngine::Vector3 GetTopPoint();
    RederEngine::Vector2 GetExtents();
    RederEngine::Vector2 GetTargetOffset();
    RederEngine::Vector2 GetCentreOfMass();

    // The numbered input: 1 sets the walk speed, 2 interrupts at the rounded priority, any other
    // id turns (value nearly 0) or faces the value's direction.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override { return HandleInput(inputId, value); }
    void DestroySelf();
    static Ref<Character> FromCollider(Ref<RederEngine::Collider2D> collider);
    void OnHealthChanged(Ref<HealthMeter> meter, float previous);

    static constexpr int32_t kEventDied = 0;
    static constexpr int32_t kEventTakenOver = 1;
    void add_EventRaised(Ref<CharacterEventHandler> handler);
    void remove_EventRaised(Ref<CharacterEventHandler> handler);
    // States raise kEventTakenOver through this when they take the character over.
    void RaiseEvent(int32_t eventId);
    // The front edge: half the width ahead of the position along the model's facing.
    RederEngine::Vector3 GetFrontPoint();
    // The default animation state, then the current state (if any) exits and is cleared.
    void ResetState();

    Ref<CreatureBehaviour> body;
    Ref<Character> target;
    Ref<HealthMeter> health;
    float walkSpeed;
    int32_t alertAnimState;
    int32_t turnBlockPriority;
    float size;
    float chaseDistance;
    int32_t kind;
    Ref<CharacterAlertHandler> AlertChanged;
    float stateStartTime;
    bool hold;
    Ref<CharacterState> currentState;
    Ref<System::Array<CharacterState>> states;
    Ref<CharacterEventHandler> EventRaised;

private:
    void SetCurrent(Ref<CharacterState> state);
    bool BodyAllows(int32_t priority);
    // The body forgets its animation state so the next play starts afresh, then the old state exits.
    void ExitForChange();
    void RaiseAlert(bool alert);
};
