#include "game/world/content/MeshSettings.h"

#include "api/core/Mesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/utils/GameUtils.h"

Ref<MeshSettings> MeshSettings::get_Instance()
{
    Ref<MeshSettings>& instance = StaticsOf<MeshSettings>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
        instance = GameUtils::LoadAsset<MeshSettings>(Str(kAssetName));
    return instance;
}

Ref<RederEngine::Mesh> MeshSettings::get_FirstMesh()
{
    return meshes && meshes->get_Count() > 0 ? meshes->get_Item(0) : nullptr;
}

REDER_CLASS_BEGIN(MeshSettings, "", "MeshSettings")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD(meshes);
    REDER_METHOD(get_Instance);
    REDER_METHOD(get_FirstMesh);
REDER_CLASS_END()
