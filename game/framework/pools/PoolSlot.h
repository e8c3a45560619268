// A spawner's reference into an effect pool: the pool and the entry index.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "game/framework/pools/PrefabPool.h"

class PooledEffect;
class PrefabPool;

class PoolSlot final : public System::Object
{
    REDER_CLASS(PoolSlot, System::Object);
    void Prepare();
    Ref<PooledEffect> Spawn(Ref<RederEngine::Transform> parent, float x, float y, float z);

    Ref<PrefabPool> pool;
    int32_t index;
};
