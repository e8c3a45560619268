#include "game/world/tiles/TileMeshRegistry.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<TileMeshEntry> TileMeshRegistry::SetEntryMesh(Ref<RederEngine::Mesh> mesh, int32_t slot)
{
    Ref<MeshCacheAsset> library = MeshCacheAsset::get_Instance();
    Ref<TileMeshEntry> entry;
    if (!library)
        RederEngine::Debug::LogError(Str("TileMeshRegistry: there is no mesh cache to set the mesh in"));
    else if (library->get_Meshes()->TryGetValue(slot, entry) && entry)
        entry->mesh = mesh;
    return entry;
}

Ref<System::Collections::Generic::List<RederEngine::Mesh>> TileMeshRegistry::CollectOrphanMeshes()
{
    auto collected = New<System::Collections::Generic::List<RederEngine::Mesh>>();
    Ref<MeshCacheAsset> library = MeshCacheAsset::get_Instance();
    if (!library)
    {
        RederEngine::Debug::LogError(Str("TileMeshRegistry: there is no mesh cache to collect from"));
        return collected;
    }
    Ref<SlotList<TileMeshEntry>> meshes = library->get_Meshes();
    auto orphans = New<System::Collections::Generic::List<int32_t>>();
    for (Ref<SlotList<TileMeshEntry>::PairIterator> walk = meshes->GetEnumerator(); walk->MoveNext();)
    {
        Ref<TileMeshEntry> entry = walk->get_Current().value;
        if (!entry || !RederEngine::Object::OperatorBool(entry->owner))
            orphans->Add(walk->get_Current().key);
    }
    for (int32_t i = 0; i < orphans->get_Count(); ++i)
    {
        const int32_t slot = (*orphans)[i];
        Ref<TileMeshEntry> entry = meshes->get_Item(slot);
        collected->Add(entry ? entry->mesh : nullptr);
        meshes->RemoveAt(slot);
    }
    return collected;
}

REDER_CLASS_BEGIN(TileMeshRegistry, "", "TileMeshRegistry")
    REDER_METHOD(SetEntryMesh);
    REDER_METHOD(CollectOrphanMeshes);
REDER_CLASS_END()
