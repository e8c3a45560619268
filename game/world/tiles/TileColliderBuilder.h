// TileColliderBuilder: turns a painted tile map into few axis-aligned boxes. Each terrain mass's
// exposed surfaces are found row by row and then column by column; every surface run grows into
// the mass while its whole edge stays connected; boxes whose every cell other boxes also cover
// are dropped; each box left becomes a child object of the map with a BoxCollider 60 deep.
#pragma once
#include <vector>
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/tiles/TypeHolder.h"

class TerrainType;
class TileGridMesh;
class TileSet;
class TileShape;

struct TileCell
{
    int32_t x;
    int32_t y;
};

// A recorded box, inclusive of both corner cells.
struct TileSegment
{
    TileCell start;
    TileCell end;
    TerrainType* terrain;
    bool extendToBorder;
};

struct TileGrid
{
    TileGrid(int32_t columnCount, int32_t rowCount)
        : columns(columnCount), rows(rowCount), holders(size_t(columnCount) * size_t(rowCount)), tiles(holders.size(), -1)
    {
    }
    TypeHolder& At(int32_t x, int32_t y) { return holders[size_t(x) + size_t(y) * size_t(columns)]; }
    int32_t TileAt(int32_t x, int32_t y) const { return tiles[size_t(x) + size_t(y) * size_t(columns)]; }

    int32_t columns;
    int32_t rows;
    std::vector<TypeHolder> holders;
    std::vector<int32_t> tiles;
};

class TileColliderBuilder final : public System::Object
{
    REDER_CLASS(TileColliderBuilder, System::Object);
    enum Direction : int32_t
    {
        kUp = 1,
        kDown = 2,
        kRight = 3,
        kLeft = 4
    };
    static constexpr float kDepth = 60.0f;

    using ColliderList = System::Collections::Generic::List<RederEngine::BoxCollider>;

    // New colliders are appended to the map's list; clearing old ones is the map's business.
    static void BuildColliders(Ref<TileGridMesh> map, Ref<ColliderList> colliders, bool extendToBorder);
    // The shape grid of the map; answers the map's tile set (null when no cell is painted).
    static Ref<TileSet> FillGrid(Ref<TileGridMesh> map, TileGrid& grid);
    // Codes of one axis: 0 empty, 1 nothing to do, 2..4 may start a run (4 with only the far side
    // open), 5 an end candidate, 6 ends a run here.
    static void ClassifyShape(Ref<TileShape> shape, int32_t& horizontalCode, int32_t& verticalCode);
    static int32_t ClassifyAxis(int32_t mask, int32_t nearEdge, int32_t nearCorners, int32_t farEdge, int32_t farCorners);

    static void BuildFromGrid(Ref<TileGridMesh> map, Ref<ColliderList> colliders, TileGrid& grid,
                              Ref<TileSet> tileSet, bool extendToBorder);
    static void CloseRun(TileCell start, TileCell end, TerrainType* terrain, TileGrid& grid, Direction direction, std::vector<TileSegment>& segments,
                         bool extendToBorder);
    static void GrowUp(TileCell& start, TileCell& end, TileGrid& grid);
    static void GrowDown(TileCell& start, TileCell& end, TileGrid& grid);
    static void GrowRight(TileCell& start, TileCell& end, TileGrid& grid);
    static void GrowLeft(TileCell& start, TileCell& end, TileGrid& grid);
    // Answers the number of segments removed.
    static int32_t PruneRedundant(TileGrid& grid, std::vector<TileSegment>& segments);
    static Ref<RederEngine::BoxCollider> CreateCollider(Ref<TileGridMesh> map, Ref<TileSet> tileSet, const TileSegment& segment);

    // Other ways to the boxes, kept for comparison; the game builds with BuildFromGrid.
    // Two one-cell boxes at every cell with a code 3..6 on either axis, grown up, right, down,
    // left and right, up, left, down; redundant ones pruned.
    static void BuildFromSeeds(Ref<TileGridMesh> map, Ref<ColliderList> colliders, TileGrid& grid, Ref<TileSet> tileSet, bool extendToBorder);
    // Every surface run a box as it is, without growth. A run starts on codes 2..4; with
    // closeEarly it ends at the cell on 5 and 6 and before the cell on 0 and 1, else it takes 5
    // as its end candidate and ends at the cell on 6, at the candidate on 0.
    static void BuildFromRuns(Ref<TileGridMesh> map, Ref<ColliderList> colliders, TileGrid& grid, Ref<TileSet> tileSet, bool extendToBorder,
                              bool closeEarly);
    // Logs the coverage counts, one text row per grid row, top row first.
    static void DumpCoverage(TileGrid& grid);

private:
    static void ScanLines(TileGrid& grid, bool alongX, std::vector<TileSegment>& segments, bool extendToBorder);
    static void ScanRuns(TileGrid& grid, bool alongX, bool closeEarly, std::vector<TileSegment>& segments, bool extendToBorder);
    static void Cover(TileGrid& grid, const TileSegment& segment);
    static void AddColliders(Ref<TileGridMesh> map, Ref<ColliderList> colliders, Ref<TileSet> tileSet, const std::vector<TileSegment>& segments);
};
