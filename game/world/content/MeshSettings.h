// MeshSettings: the game's settings asset that holds the meshes its pieces share (the catchers'
// back mesh is the first).
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

namespace RederEngine
{
class Mesh;
}

class MeshSettings final : public RederEngine::ScriptableObject
{
    REDER_CLASS(MeshSettings, RederEngine::ScriptableObject);
    static constexpr const char* kAssetName = "MeshSettings";

    struct Statics
    {
        Ref<MeshSettings> instance;
    };
    // Loaded by name on first use, and again once the kept one is gone; null when the game has none.
    static Ref<MeshSettings> get_Instance();
    // The first shared mesh, or null when there is none.
    Ref<RederEngine::Mesh> get_FirstMesh();

    Ref<System::Collections::Generic::List<RederEngine::Mesh>> meshes;
};
