// The spawn registry asset: loaded by name on first use and kept while it lives. Prefab spawners
// make sure it is loaded before they spawn.
#pragma once
#include "api/core/MonoBehaviour.h"

class SpawnRegistry final : public RederEngine::ScriptableObject
{
    REDER_CLASS(SpawnRegistry, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "SpawnRegistry";

    struct Statics
    {
        Ref<SpawnRegistry> instance;
    };

    // Loaded again once the kept one is gone; null while no asset of the name exists.
    static Ref<SpawnRegistry> get_Instance();
};
