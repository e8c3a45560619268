#include "game/world/tiles/SceneAssets.h"

#include "engine/scripting/runtime/ClassRegistration.h"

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
REDER_CLASS_END()
