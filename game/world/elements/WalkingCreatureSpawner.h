// Puts one ambient creature at its point at level start and lets the wiring walk it back and
// forth inside a range (inputs 0 right, 1 left, 2 stop), re-parent it (3), show or hide it (4)
// and play numbered animation states on it (5 and up: state id - 5).
#pragma once
#include "api/core/math/Color.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class CreatureBehaviour;

class WalkingCreatureSpawner final : public PointElement
{
    REDER_CLASS(WalkingCreatureSpawner, PointElement);
    static constexpr int32_t kTimedWalk = 1;
    static constexpr int32_t kNoSimulation = 2;
    static constexpr int32_t kMirrored = 4;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override { SpawnInto(runtime); }
    void SpawnInto(Ref<LevelRuntime> runtime);
    // Null without a live prefab.
    Ref<CreatureBehaviour> SpawnCreature(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> SpawnModel(Ref<RederEngine::Transform> parent);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Update();
    void StartWalk(float velocity);
    void Stop();
    // False (and stopped) once the model has passed the range's end in the walking direction.
    bool CheckRange(float velocity);
    void CountDown();
    bool HasOption(int32_t bits) const { return (options & bits) != 0; }
    float get_WalkRange() const { return walkRange; }
    void set_WalkRange(float value) { walkRange = value; }
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    // Places a preview like the spawned creature.
    void ApplyPreview(Ref<RederEngine::Transform> transform);

    Ref<CreatureBehaviour> creaturePrefab;
    Ref<CreatureBehaviour> creature;
    RederEngine::Color tint;
    float walkRange;
    float walkSpeed;
    int32_t options;
    float z;
    int32_t animState;
    int32_t pendingAnimState;
    float walkTime;
    Ref<RederEngine::Transform> parentOverride;
    float scale;
};
