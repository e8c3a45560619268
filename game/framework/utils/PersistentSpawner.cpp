#include "game/framework/utils/PersistentSpawner.h"

#include <algorithm>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"

void PersistentSpawner::Awake()
{
    Statics& statics = StaticsOf<PersistentSpawner>();
    const int32_t count = prefabs->get_Length();
    if (statics.spawned.Get() == nullptr || statics.spawned->get_Length() != count)
    {
        // Resized, the instances already made are kept.
        Ref<System::Array<RederEngine::Object>> resized = System::Array<RederEngine::Object>::New(count);
        const int32_t kept = statics.spawned.Get() ? std::min(count, statics.spawned->get_Length()) : 0;
        for (int32_t i = 0; i < kept; ++i)
            (*resized)[i] = (*statics.spawned)[i];
        statics.spawned = resized;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if ((*statics.spawned)[i])
            continue;
        Ref<PersistentPrefab> entry = (*prefabs)[i];
        Ref<RederEngine::Object> instance = RederEngine::Object::Instantiate(entry->prefab);
        (*statics.spawned)[i] = instance;
        if (entry->keepAcrossScenes)
            RederEngine::Object::DontDestroyOnLoad(instance);
    }
}

REDER_CLASS_BEGIN(PersistentPrefab, "", "PersistentPrefab")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(prefab);
    REDER_FIELD(keepAcrossScenes);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PersistentSpawner, "", "PersistentSpawner")
    REDER_STATICS();
    REDER_STATIC_FIELD(spawned);
    REDER_FIELD(prefabs);
    REDER_METHOD(Awake);
REDER_CLASS_END()
