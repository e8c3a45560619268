#include "game/characters/pose/PrefabSpawnTrack.h"
#include "game/characters/pose/PoseEventTrack.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"

void PrefabSpawnTrack::Play(PoseCue cue, float)
{
    Ref<RederEngine::GameObject> prefab = (*prefabs)[cue.value];
    const RederEngine::Vector3 at = get_transform()->get_position();
    if (attach)
    {
        Ref<RederEngine::GameObject> effect = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab));
        effect->get_transform()->SetParent(reference, false);
        effect->get_transform()->set_localPosition(at);
        effect->get_transform()->set_localScale({1.0f, 1.0f, 1.0f});
        return;
    }
    Ref<RederEngine::GameObject> effect = Cast<RederEngine::GameObject>(RederEngine::Object::Instantiate(prefab));
    Ref<RederEngine::Transform> transform = effect->get_transform();
    if (RederEngine::Object::OperatorBool(reference))
        transform->SetParent(reference->get_parent(), false);
    transform->set_localPosition(at);
    if (RederEngine::Object::OperatorBool(reference))
    {
        RederEngine::Vector3 scale = transform->get_localScale();
        if ((scale.x < 0.0f) != (reference->get_localScale().x < 0.0f))
        {
            scale.x = -scale.x;
            transform->set_localScale(scale);
        }
    }
}

REDER_CLASS_BEGIN(PrefabSpawnTrack, "", "PrefabSpawnTrack")
    REDER_FIELD(pool);
    REDER_FIELD(prefabs);
    REDER_FIELD(reference);
    REDER_FIELD(attach);
REDER_CLASS_END()
