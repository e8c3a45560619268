// Tile sets, terrains and shapes, and the box colliders built for painted maps.
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/tiles/TileColliderBuilder.h"
#include "game/world/tiles/tests/TileWorld.h"
#include "game/world/tiles/TerrainType.h"

namespace TileTests
{
namespace
{
using Rows = std::vector<std::string>;

bool Covers(const CellBox& box, int32_t x, int32_t y)
{
    const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
    return cx > box.left && cx < box.right && cy > box.bottom && cy < box.top;
}

// Every painted cell lies in a box and no box reaches an empty cell.
void ExpectCoveredExactly(const Rows& rows, const std::vector<CellBox>& boxes, const char* what)
{
    const int32_t height = int32_t(rows.size()), width = int32_t(rows[0].size());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            bool covered = false;
            for (const CellBox& box : boxes)
                covered = covered || Covers(box, x, y);
            const bool painted = rows[size_t(height - 1 - y)][size_t(x)] != '.';
            EXPECT_EQ(covered, painted) << what << ": cell " << x << ", " << y;
        }
}
} // namespace

TEST_F(TileWorldTest, TileCountsFlipsAndMatchScores)
{
    struct Count
    {
        int32_t pixels, tile, spacing, margin, expected;
    };
    for (const Count& c : {Count{256, 32, 0, 0, 8}, Count{128, 32, 0, 0, 4}, Count{256, 32, 2, 0, 7}, Count{128, 32, 2, 0, 3}, Count{256, 0, 0, 0, 0},
                           Count{256, 30, 2, 4, 7}})
        EXPECT_EQ(TileSet::CountAlong(c.pixels, c.tile, c.spacing, c.margin), c.expected) << c.pixels << " / " << c.tile << " spacing " << c.spacing;

    EXPECT_EQ(TileShape::FlipVertical(TileShape::kTop), TileShape::kBottom);
    EXPECT_EQ(TileShape::FlipVertical(TileShape::kCentre), TileShape::kCentre);
    EXPECT_EQ(TileShape::FlipVertical(1 << 9), 0);
    EXPECT_EQ(TileShape::FlipVertical(TileShape::kTopLeft | TileShape::kRight), TileShape::kBottomLeft | TileShape::kRight);

    int32_t common = -1;
    EXPECT_EQ(TerrainType::MatchScore(0x1FF, 0x010, common), 32);
    EXPECT_EQ(common, 0x010);
    EXPECT_EQ(TerrainType::MatchScore(0x010, 0x1FF, common), 8);
    EXPECT_EQ(TerrainType::MatchScore(0x03A, 0x03A, common), 0);

    Ref<TileShape> shape = New<TileShape>();
    shape->set_BottomLeft(true);
    EXPECT_EQ(shape->mask, 1 << 6);
    EXPECT_TRUE(shape->Has(New<GridPoint>(0, 2)));
    EXPECT_EQ(shape->Set(New<GridPoint>(2, 0), true), 1 << 2);
    EXPECT_TRUE(shape->get_TopRight());
}

TEST_F(TileWorldTest, EachAxisOfAShapeGetsItsSurfaceCode)
{
    constexpr int32_t C = TileShape::kCentre, L = TileShape::kLeft, R = TileShape::kRight, TL = TileShape::kTopLeft, BL = TileShape::kBottomLeft,
                      TR = TileShape::kTopRight, BR = TileShape::kBottomRight;
    struct Case
    {
        const char* what;
        int32_t mask;
        int32_t horizontal;
    };
    const Case cases[] = {
        {"empty", 0, 0},
        {"no sides", C, 1},
        {"far side complete", C | R | TR | BR, 1},
        {"far side open", C | R | TR, 4},
        {"near side complete", C | L | TL | BL, 1},
        {"near side open", C | L | BL, 6},
        {"both complete", C | L | R | TL | BL | TR | BR, 1},
        {"far open", C | L | R | TL | BL | TR, 3},
        {"near open", C | L | R | TL | TR | BR, 5},
        {"both open", C | L | R, 2},
    };
    for (const Case& c : cases)
    {
        Ref<TileShape> shape = New<TileShape>();
        shape->mask = c.mask;
        int32_t horizontal = -1, vertical = -1;
        TileColliderBuilder::ClassifyShape(shape, horizontal, vertical);
        EXPECT_EQ(horizontal, c.horizontal) << c.what;
        // The same shape turned a quarter (left to bottom, right to top) has that code along y.
        int32_t turned = c.mask & C;
        for (auto [from, to] : {std::pair{L, TileShape::kBottom}, {R, TileShape::kTop}, {TL, BL}, {BL, BR}, {TR, TL}, {BR, TR}})
            turned |= (c.mask & from) ? to : 0;
        shape->mask = turned;
        TileColliderBuilder::ClassifyShape(shape, horizontal, vertical);
        EXPECT_EQ(vertical, c.horizontal) << c.what << ", turned";
    }
}

TEST_F(TileWorldTest, TileSetsAreFoundByIdAndNameUntilUnregistered)
{
    Ref<TileSet> first = TileSet::Create(), second = TileSet::Create();
    second->name = Str("cave");
    EXPECT_EQ(second->id, first->id + 1);
    EXPECT_EQ(TileSet::FindByName(Str("cave")).Get(), second.Get());
    EXPECT_EQ(TileSet::FindByName(Str("Cave")).Get(), nullptr) << "names compare exactly";

    first->Unregister();
    Ref<TileSet> found;
    EXPECT_FALSE(TileSet::TryGet(first->id, found));
    EXPECT_FALSE(TileSet::TryGet(99, found));
    EXPECT_TRUE(TileSet::TryGet(second->id, found));
    EXPECT_EQ(TileSet::Create()->id, first->id) << "a free slot is reused";
}

// The library asset stores its tile sets: a copy made through the engine's serializer keeps the
// slots (a free one stays free and is the next to be filled), each set's sizes and its terrains'
// masks, and nothing is logged.
TEST_F(TileWorldTest, ACopiedTileLibraryKeepsItsSlotsSizesAndTerrains)
{
    Ref<TileSet> kept = MakeTileSet(2);
    kept->name = Str("cave");
    kept->spacing = 2;
    TileSet::Create();
    TileSet::Create()->name = Str("last");
    TileSet::Unregister(1);

    Ref<MeshCacheAsset> copy;
    {
        LogCapture log;
        copy = Cast<MeshCacheAsset>(RederEngine::Object::Instantiate(StaticsOf<MeshCacheAsset>().instance));
        EXPECT_EQ(log.Count(), 0) << log.ConsoleText();
    }
    ASSERT_TRUE(copy && copy->get_Sets());
    Ref<TileSetList> sets = copy->get_Sets();
    EXPECT_EQ(sets->get_Count(), 3);
    Ref<TileSet> found;
    EXPECT_FALSE(sets->TryGetValue(1, found)) << "the free slot stays free";
    ASSERT_TRUE(sets->TryGetValue(2, found));
    EXPECT_EQ(found->name->ToUtf8(), "last");
    ASSERT_TRUE(sets->TryGetValue(0, found));
    EXPECT_NE(found.Get(), kept.Get());
    EXPECT_EQ(found->name->ToUtf8(), "cave");
    EXPECT_EQ(found->spacing, 2);
    EXPECT_EQ(found->tileSize->x, kTileSize);
    EXPECT_EQ(found->tileCount->y, 32);
    ASSERT_EQ(found->terrains->get_Count(), 2);
    Ref<TerrainType> other = (*found->terrains)[1];
    EXPECT_EQ(other->name->ToUtf8(), "other");
    EXPECT_EQ(other->layer, 18);
    EXPECT_EQ(other->ShapeAt(kMaskTiles + TileShape::kCentre)->mask, TileShape::kCentre);
    EXPECT_EQ(TerrainType::Find(found, kMaskTiles + 0x1FF).Get(), other.Get());
    EXPECT_EQ(sets->Add(New<TileSet>()), 1) << "the copy fills its free slot first";
}

TEST_F(TileWorldTest, FindAnswersTheEarlierTerrainOfATileAndNothingForAnEmptyCell)
{
    Ref<TileSet> tileSet = MakeTileSet(2);
    Ref<TerrainType> first = (*tileSet->terrains)[0], second = (*tileSet->terrains)[1];
    second->ShapeAt(0x1FF)->mask = 0x1FF; // claimed by both
    int32_t position = 7;
    EXPECT_EQ(TerrainType::Find(tileSet, 0x1FF, position).Get(), first.Get());
    EXPECT_EQ(position, 0);
    EXPECT_EQ(TerrainType::Find(tileSet, kMaskTiles + 0x1FF, position).Get(), second.Get());
    EXPECT_EQ(position, 1);
    EXPECT_EQ(TerrainType::Find(tileSet, -1, position).Get(), nullptr);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(TerrainType::Find(tileSet, 0x00F, position).Get(), nullptr) << "no centre bit: no terrain's tile";
    EXPECT_EQ(position, -1);
    EXPECT_EQ(first->FirstTileIndex(), 0x010);
    EXPECT_THROW(TerrainType::Find(tileSet, 2 * kMaskTiles), ThrownException) << "beyond the shapes";
}

TEST_F(TileWorldTest, StaleShapesAreKeptUntilARebuildIsAsked)
{
    Ref<TileSet> tileSet = MakeTileSet(1);
    Ref<TerrainType> terrain = (*tileSet->terrains)[0];
    EXPECT_TRUE(terrain->EnsureShapes(false));

    tileSet->tileCount = New<GridPoint>(32, 20); // the sheet grew
    EXPECT_FALSE(terrain->EnsureShapes(false));
    EXPECT_EQ(terrain->ShapeAt(0x1FF)->mask, 0x1FF) << "the masks are kept";
    EXPECT_FALSE(terrain->EnsureShapes(false)) << "and stay stale";
    EXPECT_TRUE(terrain->EnsureShapes(true));
    EXPECT_EQ(terrain->shapes->get_Length(), 640);
    EXPECT_EQ(terrain->ShapeAt(0x1FF)->mask, 0);

    // An array of the wrong length never passes for fitting the sheet.
    terrain->shapes = System::Array<TileShape>::New(3);
    EXPECT_FALSE(terrain->EnsureShapes(false));
    EXPECT_EQ(terrain->shapes->get_Length(), 3);
    EXPECT_TRUE(terrain->EnsureShapes(true));
    EXPECT_EQ(terrain->shapes->get_Length(), 640);

    // A stale recorded size over masks that fit the sheet is repaired, and the masks stay.
    terrain->ShapeAt(New<GridPoint>(3, 2))->mask = 0x1FF;
    terrain->sheetSize = New<GridPoint>(0, 0);
    EXPECT_TRUE(terrain->EnsureShapes(true));
    EXPECT_TRUE(terrain->sheetSize->SameAs(tileSet->tileCount));
    EXPECT_EQ(terrain->ShapeAt(New<GridPoint>(3, 2))->mask, 0x1FF);
}

TEST_F(TileWorldTest, IndexToPointOnASheetWithoutColumnsIsTheDivideByZeroError)
{
    Ref<TileSet> tileSet = MakeTileSet(1);
    tileSet->tileCount = New<GridPoint>(0, 0);
    try
    {
        tileSet->IndexToPoint(5);
        FAIL() << "expected an error";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_TRUE(thrown.As<System::DivideByZeroException>());
    }
}

TEST_F(TileWorldTest, RetilingAtACornerTouchesOnlyTheCellsInsideTheMap)
{
    MakeTileSet(1);
    Ref<TileGridMesh> map = Paint({"...", "...", "..."});
    for (int32_t i = 0; i < map->cells->get_Length(); ++i)
        (*map->cells)[i] = TileShape::kCentre; // a tile that joins nothing
    Ref<TerrainType> terrain = (*m_TileSet->terrains)[0];

    const int32_t shared = terrain->RetileAround(map, New<GridPoint>(0, 0), false);
    const Rows painted = {"###", "###", "###"}; // every cell holds a tile of the terrain
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
        {
            const bool inside = x < 2 && y < 2;
            EXPECT_EQ(map->GetCell(x, y), inside ? WellFormedMask(painted, x, y, false) : int32_t(TileShape::kCentre)) << x << ", " << y;
        }
    EXPECT_EQ(shared, TileShape::FlipVertical(WellFormedMask(painted, 1, 1, false))) << "the last cell re-tiled is the block's top right";
}

TEST_F(TileWorldTest, ShapesBecomeFewBoxesThatCoverEveryPaintedCell)
{
    struct Case
    {
        const char* what;
        Rows rows;
        int32_t boxes; // -1: any number
    };
    const Case cases[] = {
        {"empty", {"....", "...."}, 0},
        {"isolated tile", {"...", ".#.", "..."}, 0},
        {"strip", {".....", ".###.", "....."}, 1},
        {"column", {"...", ".#.", ".#.", ".#.", "..."}, 1},
        {"rectangle", {"......", ".####.", ".####.", ".####.", "......"}, 1},
        {"plus", {".....", "..#..", ".###.", "..#..", "....."}, 2},
        {"L", {"#...", "#...", "#...", "####"}, -1},
        {"T", {"#####", "..#..", "..#..", "..#.."}, -1},
        {"ring", {"#####", "#...#", "#...#", "#####"}, -1},
        {"staircase", {"...##", "..###", ".####", "#####"}, -1},
    };
    for (const Case& c : cases)
    {
        LogCapture quiet;
        const std::vector<CellBox> boxes = Build(Paint(c.rows));
        if (c.boxes >= 0)
        {
            EXPECT_EQ(int32_t(boxes.size()), c.boxes) << c.what;
        }
        if (std::string(c.what) != "isolated tile") // its lone tile stays without a box
            ExpectCoveredExactly(c.rows, boxes, c.what);
        for (const CellBox& box : boxes)
        {
            EXPECT_EQ(box.depth, 60.0f) << c.what;
            EXPECT_EQ(box.localZ, 0.0f) << c.what;
            EXPECT_EQ(box.layer, 19) << c.what;
        }
    }
}

TEST_F(TileWorldTest, TheOtherBuildersSeedBoxesAtCornersOrKeepTheBareRuns)
{
    struct Case
    {
        const char* what;
        Rows rows;
        int32_t seeded, runs, earlyRuns;
    };
    const Case cases[] = {
        {"strip", {".....", ".###.", "....."}, 1, 1, 1},
        {"plus", {".....", "..#..", ".###.", "..#..", "....."}, 2, 2, 2},
        // The runs are the four sides; the inside stays without a box.
        {"rectangle", {"......", ".####.", ".####.", ".####.", "......"}, 1, 4, 4},
    };
    LogCapture quiet;
    for (const Case& c : cases)
    {
        const int32_t counts[] = {c.seeded, c.runs, c.earlyRuns};
        for (int32_t builder = 0; builder < 3; ++builder)
        {
            Ref<TileGridMesh> map = Paint(c.rows);
            map->ClearColliders();
            TileGrid grid(map->size->x, map->size->y);
            Ref<TileSet> tileSet = TileColliderBuilder::FillGrid(map, grid);
            if (builder == 0)
                TileColliderBuilder::BuildFromSeeds(map, map->colliders, grid, tileSet, false);
            else
                TileColliderBuilder::BuildFromRuns(map, map->colliders, grid, tileSet, false, builder == 2);
            const std::vector<CellBox> boxes = Boxes(map);
            EXPECT_EQ(int32_t(boxes.size()), counts[builder]) << c.what << " builder " << builder;
            if (builder == 0)
                ExpectCoveredExactly(c.rows, boxes, c.what);
        }
    }

    // What the seeded boxes left covered, top row first.
    Ref<TileGridMesh> map = Paint({".....", ".###.", "....."});
    map->ClearColliders();
    TileGrid grid(map->size->x, map->size->y);
    Ref<TileSet> tileSet = TileColliderBuilder::FillGrid(map, grid);
    TileColliderBuilder::BuildFromSeeds(map, map->colliders, grid, tileSet, false);
    LogCapture log;
    TileColliderBuilder::DumpCoverage(grid);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"0 0 0 0 0\n0 1 1 1 0\n0 0 0 0 0"});
}

TEST_F(TileWorldTest, ARectanglesFourRunsArePrunedToOneBoxAndTheLogSaysSo)
{
    Ref<TileGridMesh> map = Paint({"......", ".####.", ".####.", "......"});
    LogCapture log;
    const std::vector<CellBox> boxes = Build(map);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].left, 1.0f);
    EXPECT_FLOAT_EQ(boxes[0].right, 5.0f);
    EXPECT_FLOAT_EQ(boxes[0].bottom, 1.0f);
    EXPECT_FLOAT_EQ(boxes[0].top, 3.0f);
    EXPECT_TRUE(log.HasMessage("3 redundant tile boxes removed"));
    EXPECT_TRUE(log.HasMessage("1 tile colliders"));

    // A build appends to what the list holds; the count in the log is the whole list's.
    log.Clear();
    Ref<TileGridMesh> empty = Paint({"..", ".."});
    empty->colliders = New<System::Collections::Generic::List<RederEngine::BoxCollider>>();
    empty->colliders->Add((*map->colliders)[0]);
    empty->BuildColliders(false);
    EXPECT_EQ(empty->colliders->get_Count(), 1);
    EXPECT_TRUE(log.HasMessage("0 redundant tile boxes removed"));
    EXPECT_TRUE(log.HasMessage("1 tile colliders"));
}

TEST_F(TileWorldTest, ARunWithoutAnEndCodeClosesAtTheLastColumn)
{
    // Tiles that join the outside keep their border sides open: the row has no end code.
    const Rows rows = {"####", "....", "...."};
    LogCapture quiet;
    const std::vector<CellBox> boxes = Build(Paint(rows, true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].left, 0.0f);
    EXPECT_FLOAT_EQ(boxes[0].right, 4.0f);
    EXPECT_FLOAT_EQ(boxes[0].top, 3.0f);
}

TEST_F(TileWorldTest, ARunEndingAtAnEmptyCellWithoutACandidateClosesAtItsLastCell)
{
    // The second tile claims a right neighbour that is not painted: the run meets the empty
    // cell before any end code.
    Ref<TileGridMesh> map = Paint({".....", "..##.", "....."});
    map->SetCell(3, 1, map->GetCell(3, 1) | TileShape::kRight);
    LogCapture quiet;
    const std::vector<CellBox> boxes = Build(map);
    ASSERT_FALSE(boxes.empty());
    for (const CellBox& box : boxes)
    {
        EXPECT_LE(box.left, box.right);
        EXPECT_FLOAT_EQ(box.left, 2.0f);
        EXPECT_FLOAT_EQ(box.right, 4.0f);
    }
}

TEST_F(TileWorldTest, GrowthStopsAtAnotherTerrainEvenWhenTheShapeJoinsIt)
{
    // The upper strip's tiles are shaped as the top of a two-row mass, so their bottom bits point
    // at the lower strip, which is of the other terrain.
    Ref<TileGridMesh> map = Paint({"###", "###"});
    for (int32_t x = 0; x < 3; ++x)
        map->SetCell(x, 0, kMaskTiles + WellFormedMask({"###"}, x, 0, false));
    LogCapture quiet;
    const std::vector<CellBox> boxes = Build(map);
    ASSERT_EQ(boxes.size(), 2u);
    for (const CellBox& box : boxes)
    {
        const bool upper = box.layer == 19;
        EXPECT_FLOAT_EQ(box.bottom, upper ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(box.top, upper ? 2.0f : 1.0f);
        EXPECT_FLOAT_EQ(box.right - box.left, 3.0f);
    }
}

TEST_F(TileWorldTest, FillFractionsInsetTheEndsUnlessTheBoxMeetsTheBorder)
{
    MakeTileSet(1);
    Ref<TerrainType> terrain = (*m_TileSet->terrains)[0];
    terrain->fillX = 0.25f;
    terrain->fillY = 0.75f;
    Ref<TileGridMesh> map = Paint({"###.", "...."});
    LogCapture quiet;
    std::vector<CellBox> boxes = Build(map);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].left, 0.75f);
    EXPECT_FLOAT_EQ(boxes[0].right, 2.25f);
    EXPECT_FLOAT_EQ(boxes[0].bottom, 1.25f);
    EXPECT_FLOAT_EQ(boxes[0].top, 1.75f);

    boxes = Build(map, true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FLOAT_EQ(boxes[0].left, 0.0f) << "the left end is on the border";
    EXPECT_FLOAT_EQ(boxes[0].right, 2.25f);
    EXPECT_FLOAT_EQ(boxes[0].bottom, 1.25f);
    EXPECT_FLOAT_EQ(boxes[0].top, 2.0f) << "the top is on the border";
    EXPECT_EQ(map->colliders->get_Count(), 1) << "the rebuild replaced the old collider";
}

TEST_F(TileWorldTest, AMapWithoutItsTileSetFailsAtItsFirstPaintedCell)
{
    Ref<TileGridMesh> map = Paint({"##"});
    map->tileSetId = 40;
    EXPECT_THROW(map->BuildColliders(false), ThrownException);
    map->ClearCells();
    LogCapture quiet;
    EXPECT_NO_THROW(map->BuildColliders(false)) << "empty cells need no tile set";
}
} // namespace TileTests
