// TileSet: a sprite sheet cut into tiles (tile size, spacing, margin), the material that draws maps
// of it and the terrains of its tiles. Tile sets live in the mesh cache asset's second slot list,
// a TileSetList, which the asset stores; a set's id is its slot there, and maps name their set by
// that id.
#pragma once
#include "engine/scripting/runtime/ManagedException.h" // the texture header throws
#include "api/core/Material.h"
#include "api/core/Shader.h"
#include "api/core/Texture.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/framework/containers/SlotList.h"
#include "game/world/tiles/GridPoint.h"

class TerrainType;
class TileSetList;

class TileSet final : public System::Object
{
    REDER_CLASS(TileSet, System::Object);
    using Registry = TileSetList;
    static constexpr int32_t kShaderCount = 3;
    struct Statics
    {
        Ref<System::Array<RederEngine::Shader>> shaders;
    };

    void ctor();
    Ref<RederEngine::Texture> get_texture() { return texture; }
    void SetTexture(Ref<RederEngine::Texture> value);
    Ref<GridPoint> get_tileSize() { return tileSize; }
    void SetTileSize(Ref<GridPoint> value);
    int32_t get_spacing() { return spacing; }
    void SetSpacing(int32_t value);
    int32_t get_margin() { return margin; }
    void SetMargin(int32_t value);
    Ref<System::Collections::Generic::List<TerrainType>> get_terrains() { return terrains; }
    int32_t get_id() { return id; }
    Ref<GridPoint> get_tileCount() { return tileCount; }
    // From the texture's size; a missing texture is a null-reference error.
    void RecomputeTileCount();
    // Tiles that fit along one side; a zero divisor gives 0.
    static int32_t CountAlong(int32_t pixels, int32_t tile, int32_t spacing, int32_t margin);
    int32_t PointToIndex(Ref<GridPoint> p) { return p->x + p->y * tileCount->x; }
    // A sheet with no columns is the managed divide-by-zero error, not a trap.
    Ref<GridPoint> IndexToPoint(int32_t index);
    Ref<RederEngine::Material> get_material();

    static Ref<TileSet> Create();
    void Unregister() { Unregister(id); }
    static void Unregister(int32_t setId);
    static Ref<Registry> get_Registry();
    static Ref<SlotListPairIterator<TileSet>> All();
    static bool TryGet(int32_t setId, Ref<TileSet>& tileSet);
    static Ref<TileSet> Get(int32_t setId);
    static Ref<TileSet> FindByName(Ref<System::String> setName);
    // Slot 2 is the first name looked up, slot 0 the second, slot 1 the third.
    static Ref<RederEngine::Shader> Shader(int32_t index);
    void CreateMaterial(int32_t index);
    int32_t get_activeShaderIndex() { return activeShaderIndex; }
    void SetShaderIndex(int32_t index) { CreateMaterial(index); }
    // The material's main texture and its pixel scale from the texture's size.
    void ApplyTexture();

    Ref<RederEngine::Texture> texture;
    int32_t renderQueue;
    Ref<GridPoint> tileSize;
    int32_t spacing;
    int32_t margin;
    Ref<System::String> name;
    Ref<RederEngine::Material> material;
    Ref<GridPoint> tileCount;
    int32_t id;
    int32_t shaderIndex;
    int32_t activeShaderIndex;
    Ref<System::Collections::Generic::List<TerrainType>> terrains;
};

class TileSetList final : public SlotList<TileSet>
{
    REDER_CLASS(TileSetList, SlotList<TileSet>);
};
