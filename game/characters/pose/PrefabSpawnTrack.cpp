#include "game/characters/pose/PrefabSpawnTrack.h"
#include "game/characters/pose/PoseEventTrack.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/pools/PrefabPool.h"

void PrefabSpawnTrack::Start()
{
    PoseEventTrack::Start();
    pool->EnsureContainer();
}

void PrefabSpawnTrack::Play(PoseCue cue, float)
{
    const RederEngine::Vector3 at = get_transform()->get_position();
    if (attach)
    {
        Ref<PooledEffect> effect = pool->Spawn(cue.value, reference, at.x, at.y, at.z);
        effect->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
        return;
    }
    const bool alive = RederEngine::Object::OperatorBool(reference);
    Ref<PooledEffect> effect = pool->Spawn(cue.value, alive ? reference->get_parent() : nullptr, at.x, at.y, at.z);
    if (!alive)
        return;
    Ref<RederEngine::Transform> transform = effect->get_transform();
    RederEngine::Vector3 scale = transform->get_localScale();
    if ((scale.x < 0.0f) != (reference->get_localScale().x < 0.0f))
    {
        scale.x = -scale.x;
        transform->set_localScale(scale);
    }
}

REDER_CLASS_BEGIN(PrefabSpawnTrack, "", "PrefabSpawnTrack")
    REDER_FIELD(pool);
    REDER_FIELD(reference);
    REDER_FIELD(attach);
REDER_CLASS_END()
