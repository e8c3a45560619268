// TileMeshRegistry: the mesh cache's list of grid meshes as tile grids use it. A grid's mesh stays
// registered after its grid is gone, until the orphans are collected.
#pragma once
#include "game/world/tiles/SceneAssets.h"

class TileMeshRegistry final : public System::Object
{
    REDER_CLASS(TileMeshRegistry, System::Object);

    // Sets the mesh of the entry in the slot; answers the entry (null for a free slot).
    static Ref<TileMeshEntry> SetEntryMesh(Ref<RederEngine::Mesh> mesh, int32_t slot);
    // Frees the slots whose owner no longer exists; answers their meshes, in slot order.
    static Ref<System::Collections::Generic::List<RederEngine::Mesh>> CollectOrphanMeshes();
};
