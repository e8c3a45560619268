// SequenceState plays a designer's list of timed steps on a character (walk, play an animation
// state or a raw animation, switch the body's simulation, show or hide an object); freshly spawned
// creatures run one first. SpawnOnDeath launches a fan of copies of a creature when the watched
// character dies, each running its sequence at a raised priority for the sequence's length.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/characters/states/CharacterState.h"

class AnimStatePlayer;
class HealthMeter;

class SequenceStep final : public System::Object
{
    REDER_CLASS(SequenceStep, System::Object);
    static constexpr int32_t kRawAnimation = 1;
    static constexpr int32_t kOwnAnimIndex = 2;
    static constexpr int32_t kWalk = 4;
    static constexpr int32_t kNoSimulation = 8;
    static constexpr int32_t kDynamic = 16;
    static constexpr int32_t kHideTarget = 32;

    void ctor() { duration = 0.5f; }
    bool HasFlag(int32_t bits) const { return (flags & bits) != 0; }
    int32_t GetAnimIndex(int32_t fallback) const { return HasFlag(kOwnAnimIndex) ? animIndex : fallback; }
    float get_Speed() const { return speed; }
    void set_Speed(float value) { speed = value; }
    // Everything but the target.
    Ref<SequenceStep> Clone();
    // The state's name when the step names one and a player is given, else the flags.
    Ref<System::String> GetLabel(Ref<AnimStatePlayer> player);

    float duration;
    int32_t flags;
    int32_t animIndex;
    float speed;
    Ref<RederEngine::GameObject> target;
};

class SequenceState final : public CharacterState
{
    REDER_CLASS(SequenceState, CharacterState);

    void ctor() { stepIndex = 10000; }
    // Resumes a run that ended without Exit, keeping its step and timer.
    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    void Exit() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    void StartStep();
    float TotalDuration();
    Ref<System::Object> TryActivateBoxed();
    int32_t get_StepCount() const { return steps ? steps->get_Length() : 0; }

    Ref<System::Array<SequenceStep>> steps;
    float stepTimer;
    int32_t stepIndex;
    bool savedReverseOption;
    int32_t priority;

private:
    void TakeReverseOption();
};

class SpawnOnDeath final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpawnOnDeath, RederEngine::MonoBehaviour);

    void ctor();
    void Start();
    void OnWatchedHealthChanged(Ref<HealthMeter> health, float previous);
    void Spawn();

    int32_t minCount;
    int32_t maxCount;
    float angleStart;
    float angleEnd;
    float launchSpeed;
    float launchOffset;
    Ref<Character> watched;
    Ref<SequenceState> prototype;
    int32_t spawnPriority;
};
