// TerrainType: one kind of ground on a tile set's sheet. Every sheet tile has a TileShape here;
// tiles of other terrains have mask 0. The shapes drive auto-tiling and the collider builder.
#pragma once
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/world/tiles/GridPoint.h"
#include "game/world/tiles/TileShape.h"

class TileGridMesh;
class TileSet;

class TerrainType final : public System::Object
{
    REDER_CLASS(TerrainType, System::Object);

    void ctor(int32_t setId, Ref<System::String> terrainName);
    Ref<TileSet> get_TileSet();
    // Re-tiles the cell with this terrain, then every terrain cell of the 3x3 block around it
    // (clipped to the map) with its own terrain; answers the last Autotile's shared bits.
    int32_t RetileAround(Ref<TileGridMesh> map, Ref<GridPoint> cell, bool outsideJoins);
    // The first terrain of the set whose shape at the tile is non-zero; null (position -1) for
    // an empty cell or an unclaimed tile.
    static Ref<TerrainType> Find(Ref<TileSet> tileSet, int32_t tileIndex);
    static Ref<TerrainType> Find(Ref<TileSet> tileSet, int32_t tileIndex, int32_t& position);
    int32_t FirstTileIndex();
    // Stores the best-fitting tile of this terrain for the cell's 3x3 neighbourhood (the cell
    // itself included; cells outside the map count as filled when outsideJoins); ties take one
    // random draw. Answers the bits the chosen shape shares with the neighbourhood. A terrain
    // without any shaped tile logs and leaves the cell as it was (answers 0).
    int32_t Autotile(Ref<TileGridMesh> map, Ref<GridPoint> cell, bool outsideJoins);
    // The tile has a non-zero shape in this terrain.
    bool Claims(int32_t tileIndex);
    // Bits of a missing in b cost 4, bits of b missing in a cost 1; 0 is a perfect match.
    static int32_t MatchScore(int32_t a, int32_t b, int32_t& common);
    Ref<TileShape> ShapeAt(Ref<GridPoint> sheetCell);
    Ref<TileShape> ShapeAt(int32_t tileIndex) { return (*shapes)[tileIndex]; }
    // True when the shapes fit the sheet. Stale shapes answer false and are kept unless rebuild
    // is asked, which replaces them with empty masks.
    bool EnsureShapes(bool rebuild);

    Ref<System::String> name;
    int32_t tileSetId;
    Ref<System::Array<TileShape>> shapes;
    float fillX;
    float fillY;
    int32_t layer;
    Ref<GridPoint> sheetSize;
};
