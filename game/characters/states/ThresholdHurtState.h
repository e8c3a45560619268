// ThresholdHurtState: the hurt and death of creatures that shrug off small hits. Damage lowers the
// health at once; the creature staggers only when the damage since its last stagger exceeds a
// threshold (smaller hits restart a flash), then resumes its walk. On death it plays its death
// animation, holds the corpse, sinks it through the floor and destroys the character.
// HealthFeedbackHurtState adds a sound switch per hit point and an element hidden at 1 or less.
#pragma once
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/characters/states/CharacterState.h"

class DamageSource;
class HealthMeter;
class PoseAnimStatePlayer;
class PoseMeshRenderer;

// (the touching collider, its damage source)
class ContactHitHandler final : public DelegateOf<ContactHitHandler, void(Ref<RederEngine::Collider2D>, Ref<DamageSource>)>
{
    REDER_CLASS(ContactHitHandler, System::MulticastDelegate);
};

class ThresholdHurtState : public CharacterState
{
    REDER_CLASS(ThresholdHurtState, CharacterState);
    static constexpr float kContactInterval = 0.35f;
    static constexpr float kSinkSeconds = 3.0f;
    // The kill statistics: a kill while in a state whose object is named so, and kills by sources
    // whose objects are named with one of these.
    static constexpr const char* kKillStatePrefix = "Asleep";
    static constexpr const char* kKillSourcePrefixes[] = {"Stone", "Spikes", "Flame"};

    void ctor();
    void Start() override;
    bool TryStart() override { return false; }
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    virtual void OnFeedback() {}

    void OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider);
    bool TakeHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source);
    void TakeHitForced(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source);
    void ApplyHit(Ref<RederEngine::Collider2D> collider, Ref<DamageSource> source);
    void RememberState();
    // Counts a death into the statistics (0 to 4) by the state it came from and its source.
    void ReportKill(Ref<DamageSource> source);
    static bool NameStartsWith(Ref<RederEngine::GameObject> object, const char* prefix);
    void OnHealthChanged(Ref<HealthMeter> health, float previous);
    int32_t GetCharacterKind();
    bool IsRunning() const { return remaining > 0.0f; }
    void RefreshFeedback() { OnFeedback(); }
    void ResetBody();
    // Null when the character's player is not a pose player.
    Ref<PoseAnimStatePlayer> get_PoseStatePlayer();
    Ref<PoseMeshRenderer> get_PoseRenderer();
    void UpdateElementVisibility();

    int32_t deathAnimState;
    int32_t hurtAnimState;
    float remaining;
    float lastHitTime;
    float sinkSpeed;
    float corpseHold;
    Ref<System::String> elementName;
    float staggerThreshold;
    Ref<RederEngine::Behaviour> flash;
    int32_t elementIndex;
    float damageSinceStagger;
    float resumeVelocity;
    int32_t priority;
    Ref<ContactHitHandler> onHit;
    Ref<CharacterState> previousState;

private:
    void Stagger();
    void Die();
};

class HealthFeedbackHurtState final : public ThresholdHurtState
{
    REDER_CLASS(HealthFeedbackHurtState, ThresholdHurtState);
    void ctor() { ThresholdHurtState::ctor(); }
    void OnFeedback() override;
    // The switch state of the current health: rounded, halves to even, minus 1, kept in the list.
    int32_t GetSwitchIndex();

    int32_t soundSwitchGroup;
    Ref<System::Array<int32_t>> soundSwitchStates;
};
