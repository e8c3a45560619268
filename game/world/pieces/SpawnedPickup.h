// Pickups the UI spawns: their entries, the shared destroy callback and the reward remover.
#pragma once
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "api/core/MonoBehaviour.h"

class PickupSpawnEntry final : public System::Object
{
    REDER_CLASS(PickupSpawnEntry, System::Object);
    Ref<RederEngine::GameObject> last;
    float time;
};

// On every spawned pickup: the one destroy callback all pickups share, for the pickup's own
// components to remove it by.
class SpawnedPickup final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(SpawnedPickup, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<System::ActionOf<RederEngine::GameObject>> shared;
    };

    static Ref<System::ActionOf<RederEngine::GameObject>> get_SharedDestroy();
    static void DestroyPickup(Ref<RederEngine::GameObject> pickup);
    void Despawn();

    Ref<System::ActionOf<RederEngine::GameObject>> destroy;
};

// Destroys a broken pickup when its break state has played.
class PickupRewardRemover final : public System::Object
{
    REDER_CLASS(PickupRewardRemover, System::Object);
    void Remove();
    Ref<RederEngine::GameObject> reward;
};
