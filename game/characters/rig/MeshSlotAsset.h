// MeshSlotAsset: the meshes a level object takes by slot, loaded by name on first use.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/containers/SlotList.h"

namespace RederEngine
{
class Mesh;
}

class MeshSlotAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(MeshSlotAsset, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "MeshSlots";
    struct Statics
    {
        Ref<MeshSlotAsset> instance;
    };
    static Ref<MeshSlotAsset> get_Instance();
    static Ref<MeshSlotAsset> Create();
    // The mesh of slot 0 of the loaded asset; none without the asset or that slot.
    static Ref<RederEngine::Mesh> FirstMesh();

    Ref<SlotList<RederEngine::Mesh>> meshes;
};
