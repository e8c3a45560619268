#include "game/characters/rig/MeshSlotAsset.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"
#include "api/core/Mesh.h"

Ref<MeshSlotAsset> MeshSlotAsset::get_Instance()
{
    Ref<MeshSlotAsset>& instance = StaticsOf<MeshSlotAsset>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
        instance = GameUtils::LoadAsset<MeshSlotAsset>(Str(kAssetName));
    return instance;
}

Ref<RederEngine::Mesh> MeshSlotAsset::FirstMesh()
{
    Ref<MeshSlotAsset> asset = get_Instance();
    Ref<RederEngine::Mesh> mesh;
    if (RederEngine::Object::OperatorBool(asset) && asset->meshes)
        asset->meshes->TryGetValue(0, mesh);
    return mesh;
}

Ref<MeshSlotAsset> MeshSlotAsset::Create()
{
    Ref<MeshSlotAsset> asset = Cast<MeshSlotAsset>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<MeshSlotAsset>()));
    asset->meshes = New<SlotList<RederEngine::Mesh>>();
    return asset;
}

REDER_CLASS_BEGIN(MeshSlotAsset, "", "MeshSlotAsset")
    REDER_FIELD(meshes);
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Create);
    REDER_METHOD(FirstMesh);
REDER_CLASS_END()
