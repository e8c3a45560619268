// Two small data assets: the list of platforms a feature is meant for, and the shared cache of
// generated meshes that mesh-making level decorations fill by slot number, which also holds the
// tile sets.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/framework/containers/SlotList.h"
#include "game/world/tiles/TileSet.h"

class PlatformFilter final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PlatformFilter, RederEngine::ScriptableObject);
    static constexpr const char* kResourcePath = "Settings/PlatformFilter";
    struct Statics
    {
        Ref<PlatformFilter> instance;
    };

    // Loaded once, and again once the loaded one is gone; null without the asset.
    static Ref<PlatformFilter> get_Instance();
    bool Contains(int32_t platform);
    // Whether the platform the game runs as (its selection's code) is listed.
    bool IsCurrentPlatformListed();

    Ref<System::Array<int32_t>> platforms;
};

// A generated mesh and the object that made it.
class TileMeshEntry final : public System::Object
{
    REDER_CLASS(TileMeshEntry, System::Object);
    void ctor(Ref<RederEngine::Mesh> made, Ref<RederEngine::Object> by)
    {
        mesh = made;
        owner = by;
    }

    Ref<RederEngine::Mesh> mesh;
    Ref<RederEngine::Object> owner;
};

class MeshCacheAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(MeshCacheAsset, RederEngine::ScriptableObject);
    static constexpr const char* kFolder = "Generated/";
    static constexpr const char* kName = "MeshCache";
    struct Statics
    {
        Ref<MeshCacheAsset> instance;
    };

    // Loaded on first use, its lists made when missing; null without the asset.
    static Ref<MeshCacheAsset> get_Instance();
    static Ref<MeshCacheAsset> Create();
    Ref<SlotList<TileMeshEntry>> get_Meshes() { return meshes; }
    // The tile sets by id; the asset stores them.
    Ref<TileSetList> get_Sets() { return sets; }
    // A grid's mesh stays registered after its grid is gone, until the orphans are collected.
    // Sets the mesh of the shared library's entry in the slot; answers the entry (null for a free slot).
    static Ref<TileMeshEntry> SetEntryMesh(Ref<RederEngine::Mesh> mesh, int32_t slot);
    // Frees the shared library's slots whose owner no longer exists; answers their meshes, in slot order.
    static Ref<System::Collections::Generic::List<RederEngine::Mesh>> CollectOrphanMeshes();

    Ref<SlotList<TileMeshEntry>> meshes;
    Ref<TileSetList> sets;

private:
    void EnsureLists();
};
