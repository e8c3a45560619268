// The HUD's bonus rewards, standing in until the game UI's pickup spawner arrives: one reward of a
// kind at a time and at most one per six seconds of game time, a reward object made from the kind's
// prefab, and its break-up once collected.
#pragma once
#include "api/core/GameObject.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

class AnimStatePlayer;
class LevelRuntime;

// On a spawned reward: its kind and what runs when it is collected.
class PickupReward final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PickupReward, RederEngine::MonoBehaviour);
    // The completion callback with the reward's object; what the HUD runs once the hero takes it.
    void Complete();

    int32_t kind;
    Ref<System::ActionOf<RederEngine::GameObject>> completed;
};

class PickupRewardRemover final : public System::Object
{
    REDER_CLASS(PickupRewardRemover, System::Object);
    void Remove();
    Ref<RederEngine::GameObject> reward;
};

class PickupSpawnerStandIn final : public System::Object
{
    REDER_CLASS(PickupSpawnerStandIn, System::Object);
    static constexpr int32_t kKinds = 4;
    static constexpr float kSecondsBetweenRewards = 6.0f;
    static constexpr int32_t kBreakState = 2;
    struct Statics
    {
        // Per kind: the prefab, the live reward and the game time it was spawned.
        Ref<System::Array<RederEngine::GameObject>> prefabs;
        Ref<System::Array<RederEngine::GameObject>> rewards;
        Ref<System::Array<float>> spawnTimes;
    };

    static void SetPrefab(int32_t kind, Ref<RederEngine::GameObject> prefab);
    // Null (and a null body) while the kind's last reward is younger than six seconds, or for a kind
    // without a prefab; else the reward under the parent at the local position, its body in `body`.
    // The kind's earlier reward, when still alive, is destroyed.
    static Ref<RederEngine::GameObject> SpawnLimited(int32_t kind, Ref<RederEngine::Transform> parent, Ref<System::ActionOf<RederEngine::GameObject>> completed, Ref<RederEngine::Rigidbody2D>& body, RederEngine::Vector3 localPosition);
    // Plays the break state, stops the body and destroys the reward after the state's length on the
    // runtime's frame timers.
    static void Break(Ref<AnimStatePlayer> player, Ref<LevelRuntime> runtime);
    // Forgets the prefabs and the spawn times.
    static void Reset();
};
