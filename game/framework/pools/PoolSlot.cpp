#include "game/framework/pools/PoolSlot.h"
#include "game/framework/pools/PrefabPool.h"

#include "api/core/Application.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"

using RederEngine::Transform;

void PoolSlot::Prepare()
{
    if (pool)
        pool->EnsureContainer();
}

Ref<PooledEffect> PoolSlot::Spawn(Ref<Transform> parent, float x, float y, float z)
{
    if (!pool)
        return nullptr;
    return pool->Spawn(index, parent, x, y, z);
}

// Components store their slots.
REDER_CLASS_BEGIN(PoolSlot, "", "PoolSlot")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(pool);
    REDER_FIELD(index);
    REDER_METHOD(Prepare);
    REDER_METHOD(Spawn);
REDER_CLASS_END()
