#include "game/world/elements/PoolSpawners.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/pools/PoolSlot.h"

void PoolSlotSpawner::Prepare()
{
    if (RederEngine::Object::OperatorBool(slot->pool))
        slot->pool->EnsureContainer();
}

bool PoolSlotSpawner::Spawn()
{
    const RederEngine::Vector3 at = spawnPoint->get_position();
    slot->Spawn(spawnPoint->get_parent(), at.x, at.y, at.z);
    return true;
}

void CooldownSpawner::ctor()
{
    cooldownIndex = -1;
    cooldown = 2.5f;
    readyTime = -1.0f;
}

void CooldownSpawner::Start()
{
    readyTime = -1.0f;
    pool->EnsureContainer();
}

bool CooldownSpawner::TrySpawn()
{
    const float now = RederEngine::Time::get_time();
    if (readyTime > now)
    {
        SpawnIndex(cooldownIndex);
        return false;
    }
    SpawnIndex(normalIndex);
    readyTime = now + cooldown;
    return true;
}

void CooldownSpawner::SpawnIndex(int32_t index)
{
    if (index < 0)
        return;
    const RederEngine::Vector3 at = spawnPoint->get_localPosition();
    pool->Spawn(index, spawnPoint->get_parent(), at.x, at.y, at.z);
}

REDER_CLASS_BEGIN(PoolSlotSpawner, "", "PoolSlotSpawner")
    REDER_FIELD(slot);
    REDER_FIELD(spawnPoint);
    REDER_METHOD(Prepare);
    REDER_METHOD(Spawn);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CooldownSpawner, "", "CooldownSpawner")
    REDER_FIELD(pool);
    REDER_FIELD(normalIndex);
    REDER_FIELD(cooldownIndex);
    REDER_FIELD(cooldown);
    REDER_FIELD(spawnPoint);
    REDER_FIELD(readyTime);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(TrySpawn);
    REDER_METHOD(SpawnIndex);
REDER_CLASS_END()
