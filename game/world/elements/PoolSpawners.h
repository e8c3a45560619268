// Components that spawn from prefab pools: one from a pool slot, one with a cooldown after each
// ordinary spawn during which it spawns its cooldown prefab instead.
#pragma once
#include "api/core/MonoBehaviour.h"

class PoolSlot;
class PrefabPool;

class PoolSlotSpawner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoolSlotSpawner, RederEngine::MonoBehaviour);
    void Prepare();
    bool Spawn();

    Ref<PoolSlot> slot;
    Ref<RederEngine::Transform> spawnPoint;
};

class CooldownSpawner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CooldownSpawner, RederEngine::MonoBehaviour);
    void ctor();
    void Start();
    // True for an ordinary spawn; false while cooling down.
    bool TrySpawn();
    void SpawnIndex(int32_t index);

    Ref<PrefabPool> pool;
    int32_t normalIndex;
    int32_t cooldownIndex;
    float cooldown;
    Ref<RederEngine::Transform> spawnPoint;
    float readyTime;
};
