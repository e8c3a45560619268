#include "game/world/tiles/SceneAssets.h"

#include "api/core/Debug.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

#include <string>
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/utils/GameUtils.h"
#include "game/services/platform/PlatformSelection.h"

Ref<PlatformFilter> PlatformFilter::get_Instance()
{
    Ref<PlatformFilter>& instance = StaticsOf<PlatformFilter>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
        instance = GameUtils::LoadAssetByName<PlatformFilter>(Str(kResourcePath));
    return instance;
}

bool PlatformFilter::Contains(int32_t platform)
{
    for (int32_t i = 0; platforms.Get() != nullptr && i < platforms->get_Length(); ++i)
        if ((*platforms)[i] == platform)
            return true;
    return false;
}

bool PlatformFilter::IsCurrentPlatformListed()
{
    return Contains(PlatformSelection::PlatformCode());
}

Ref<MeshCacheAsset> MeshCacheAsset::get_Instance()
{
    Ref<MeshCacheAsset>& instance = StaticsOf<MeshCacheAsset>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
    {
        instance = GameUtils::LoadAsset<MeshCacheAsset>(Str((std::string(kFolder) + kName).c_str()));
        if (RederEngine::Object::OperatorBool(instance))
            instance->EnsureLists();
    }
    return instance;
}

Ref<MeshCacheAsset> MeshCacheAsset::Create()
{
    Ref<MeshCacheAsset> made = Cast<MeshCacheAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<MeshCacheAsset>()));
    made->EnsureLists();
    return made;
}

void MeshCacheAsset::EnsureLists()
{
    if (meshes.Get() == nullptr)
        meshes = New<SlotList<TileMeshEntry>>();
    if (sets.Get() == nullptr)
        sets = New<TileSetList>();
}

Ref<TileMeshEntry> MeshCacheAsset::SetEntryMesh(Ref<RederEngine::Mesh> mesh, int32_t slot)
{
    Ref<MeshCacheAsset> library = MeshCacheAsset::get_Instance();
    Ref<TileMeshEntry> entry;
    if (!library)
        RederEngine::Debug::LogError(Str("MeshCacheAsset: there is no mesh cache to set the mesh in"));
    else if (library->get_Meshes()->TryGetValue(slot, entry) && entry)
        entry->mesh = mesh;
    return entry;
}

Ref<System::Collections::Generic::List<RederEngine::Mesh>> MeshCacheAsset::CollectOrphanMeshes()
{
    auto collected = New<System::Collections::Generic::List<RederEngine::Mesh>>();
    Ref<MeshCacheAsset> library = MeshCacheAsset::get_Instance();
    if (!library)
    {
        RederEngine::Debug::LogError(Str("MeshCacheAsset: there is no mesh cache to collect from"));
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

REDER_CLASS_BEGIN(PlatformFilter, "", "PlatformFilter")
    REDER_FIELD(platforms);
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Contains);
    REDER_METHOD(IsCurrentPlatformListed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TileMeshEntry, "", "TileMeshEntry")
    REDER_FIELD(mesh);
    REDER_FIELD(owner);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Mesh>, Ref<RederEngine::Object>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshCacheAsset, "", "MeshCacheAsset")
    REDER_FIELD(meshes);
    REDER_FIELD(sets);
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(get_Meshes);
    REDER_METHOD(get_Sets);
    REDER_METHOD(SetEntryMesh);
    REDER_METHOD(CollectOrphanMeshes);
REDER_CLASS_END()
