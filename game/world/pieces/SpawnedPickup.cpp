#include "game/world/pieces/SpawnedPickup.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GameUtils.h"

using RederEngine::GameObject;
using RederEngine::Transform;
using RederEngine::Vector3;

Ref<System::ActionOf<GameObject>> SpawnedPickup::get_SharedDestroy()
{
    Ref<System::ActionOf<GameObject>>& shared = StaticsOf<SpawnedPickup>().shared;
    if (shared.Get() == nullptr)
        shared = System::ActionOf<GameObject>::Bind(&SpawnedPickup::DestroyPickup);
    return shared;
}

void SpawnedPickup::DestroyPickup(Ref<GameObject> pickup)
{
    if (RederEngine::Object::OperatorBool(pickup))
        GameUtils::DestroyObject(pickup);
}

void SpawnedPickup::Despawn()
{
    if (destroy)
        destroy->Invoke(get_gameObject());
}

void PickupRewardRemover::Remove()
{
    SpawnedPickup::DestroyPickup(reward);
}

REDER_CLASS_BEGIN(SpawnedPickup, "", "SpawnedPickup")
    REDER_STATICS();
    REDER_STATIC_FIELD(shared);
    REDER_FIELD(destroy);
    REDER_METHOD(get_SharedDestroy);
    REDER_METHOD(DestroyPickup);
    REDER_METHOD(Despawn);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PickupRewardRemover, "", "PickupRewardRemover")
    REDER_FIELD(reward);
    REDER_METHOD(Remove);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PickupSpawnEntry, "", "PickupSpawnEntry")
    REDER_FIELD(last);
    REDER_FIELD(time);
REDER_CLASS_END()
