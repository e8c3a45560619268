// PersistentSpawner: makes each of its prefabs' objects once per process. A spawner in every
// scene shares one table of spawned instances and re-creates only what was destroyed.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"

class PersistentPrefab final : public System::Object
{
    REDER_CLASS(PersistentPrefab, System::Object);
    Ref<RederEngine::Object> prefab;
    bool keepAcrossScenes;
};

class PersistentSpawner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PersistentSpawner, RederEngine::MonoBehaviour);

    struct Statics
    {
        // One slot per entry position, shared by every spawner.
        Ref<System::Array<RederEngine::Object>> spawned;
    };

    void Awake();

    Ref<System::Array<PersistentPrefab>> prefabs;
};
