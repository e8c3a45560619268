// Spawns at random intervals, with the level callback relays and the off-screen indicator test.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class LevelRuntime;
class OffscreenIndicator;

class OffscreenIndicatorTest final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(OffscreenIndicatorTest, RederEngine::MonoBehaviour);
    static constexpr const char* kTargetAsset = "IndicatorTestTarget";
    void Start();
    void OnGUI();

    Ref<OffscreenIndicator> indicator;
};

class RandomIntervalSpawner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RandomIntervalSpawner, RederEngine::MonoBehaviour);
    static constexpr const char* kPlacedAsset = "IntervalSpawn";
    static constexpr const char* kPlacedClip = "Appear";
    void ctor() { limit = 30; }
    void Update();

    int32_t count;
    int32_t limit;
    Ref<RederEngine::Transform> placed;

private:
    void Place();
};

class LevelCallbackRelay final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelCallbackRelay, RederEngine::MonoBehaviour);
    // The level's start: every relay under its root, inactive ones included, hears of it.
    static void NotifyStarted(Ref<RederEngine::Transform> root, Ref<LevelRuntime> level);
    void OnLevelStarted(Ref<LevelRuntime> level);
    Ref<System::ActionOf<LevelRuntime>> onLevel;
};

class LevelCallbackRelay2 final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(LevelCallbackRelay2, RederEngine::MonoBehaviour);
    // The level's end, likewise.
    static void NotifyEnded(Ref<RederEngine::Transform> root, Ref<LevelRuntime> level);
    void OnLevelEnded(Ref<LevelRuntime> level);
    Ref<System::ActionOf<LevelRuntime>> onLevel;
};
