// Tile grids: the generated mesh (quads, triangles, texture coordinates, bounds), the dirty flags of
// edits, trimming, resizing and shifting, the mesh registry, and auto-tiling from the neighbours.
#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "api/core/Shader.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/tiles/TerrainType.h"
#include "game/world/tiles/TileSet.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace ShapeTests
{
namespace
{
using RederEngine::GameObject;
using RederEngine::Vector3;

class TileGridTest : public ShapeWorldTest
{
protected:
    // A 64 x 64 sheet of 16-pixel tiles (4 x 4).
    Ref<TileGridMesh> Grid(int32_t columns, int32_t rows, std::vector<int32_t> tiles = {})
    {
        if (!m_Set)
            m_Set = MakeTileSet(64, 64, 16);
        Ref<TileGridMesh> grid = MakeGrid(m_Set, columns, rows);
        grid->set_AutoRefresh(false);
        for (int32_t i = 0; i < int32_t(tiles.size()); ++i)
            grid->SetCellAt(i, tiles[size_t(i)]);
        grid->SetAutoRefresh(true);
        return grid;
    }
    static std::vector<int32_t> Cells(const Ref<TileGridMesh>& grid)
    {
        return std::vector<int32_t>(grid->cells->begin(), grid->cells->begin() + grid->cells->get_Length());
    }
    static std::vector<int32_t> Triangles(const Ref<TileGridMesh>& grid)
    {
        Ref<System::Array<int32_t>> t = grid->GetMesh()->get_triangles();
        return std::vector<int32_t>(t->begin(), t->begin() + t->get_Length());
    }

    Ref<TileSet> m_Set;
};

TEST_F(TileGridTest, FilledCellsAreQuadsCentredOnTheOriginWithTrianglesOnlyWhereFilled)
{
    Ref<TileGridMesh> pair = Grid(2, 1, {0, -1});
    EXPECT_EQ(pair->GetMesh()->get_vertexCount(), 8);
    EXPECT_EQ(Triangles(pair), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(int(pair->flags), int(TileGridMesh::kAutoRefresh));

    // 4 x 3 cells of 16: x from -32 to 32, y from -24 to 24; cell (x, y)'s quad runs top-left,
    // top-right, bottom-right, bottom-left.
    Ref<TileGridMesh> grid = Grid(4, 3);
    Ref<System::Array<Vector3>> v = grid->GetMesh()->get_vertices();
    ASSERT_EQ(v->get_Length(), 48);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int32_t i = 0; i < v->get_Length(); ++i)
    {
        minX = std::min(minX, (*v)[i].x), maxX = std::max(maxX, (*v)[i].x);
        minY = std::min(minY, (*v)[i].y), maxY = std::max(maxY, (*v)[i].y);
    }
    EXPECT_EQ((std::vector<float>{minX, minY, maxX, maxY}), (std::vector<float>{-32, -24, 32, 24}));
    const int32_t cell = 4 * (1 + 2 * 4); // (1, 2)
    EXPECT_EQ((std::vector<float>{(*v)[cell].x, (*v)[cell].y, (*v)[cell + 2].x, (*v)[cell + 2].y}), (std::vector<float>{-16, 24, 0, 8}));
    EXPECT_TRUE(Triangles(grid).empty());

    const RederEngine::Rect rect = grid->GetLocalRect();
    EXPECT_EQ((std::vector<float>{rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height}), (std::vector<float>{-32, -24, 64, 48}));
    grid->get_transform()->set_localScale({2.0f, 0.5f, 1.0f});
    grid->get_transform()->set_position({1.0f, 2.0f, 3.0f});
    const RederEngine::Bounds bounds = grid->GetWorldBounds();
    EXPECT_EQ((std::vector<float>{bounds.m_Center.x, bounds.m_Center.z, bounds.get_size().x, bounds.get_size().y, bounds.get_size().z}),
              (std::vector<float>{1, 3, 128, 24, 0}));
}

TEST_F(TileGridTest, TextureCoordinatesStepOverTheSpacingAfterTheMargin)
{
    // (72 + 2 - 1) / 18: four columns of 16 with spacing 2 and margin 1.
    m_Set = MakeTileSet(72, 72, 16, 2, 1);
    ASSERT_EQ(m_Set->tileCount->x, 4);
    Ref<TileGridMesh> grid = Grid(2, 1, {5, -1});
    Ref<System::Array<Vector2>> uv = grid->GetMesh()->get_uv();
    ASSERT_EQ(uv->get_Length(), 8);
    std::vector<float> corners;
    for (int32_t i = 0; i < 4; ++i)
        corners.insert(corners.end(), {(*uv)[i].x, (*uv)[i].y});
    EXPECT_EQ(corners, (std::vector<float>{19, 19, 35, 19, 35, 35, 19, 35}));
    EXPECT_EQ(grid->meshRenderer->get_sharedMaterial().Get(), m_Set->material.Get());

    // The edit reaches the uploaded coordinates at once.
    grid->SetCell(1, 0, 0);
    EXPECT_FLOAT_EQ((*grid->GetMesh()->get_uv())[5].x, 17.0f);
}

TEST_F(TileGridTest, ATileChangeUploadsCoordinatesAndOnlyEmptyingOrFillingRebuildsTriangles)
{
    Ref<TileGridMesh> grid = Grid(2, 1, {0, 1});
    grid->set_AutoRefresh(false);
    grid->SetCellAt(0, 2);
    EXPECT_EQ(int(grid->flags), int(TileGridMesh::kUvUploadDirty));
    grid->SetCellAt(0, 2);
    EXPECT_EQ(int(grid->flags), int(TileGridMesh::kUvUploadDirty));
    grid->SetCellAt(0, -1);
    EXPECT_EQ(int(grid->flags), int(TileGridMesh::kUvUploadDirty | TileGridMesh::kTrianglesDirty));
    EXPECT_EQ(Triangles(grid).size(), 12u); // nothing rebuilt while auto refresh is off
    grid->SetAutoRefresh(true);
    EXPECT_EQ(int(grid->flags), int(TileGridMesh::kAutoRefresh));
    EXPECT_EQ(Triangles(grid), (std::vector<int32_t>{4, 5, 6, 4, 6, 7}));

    // Another tile set empties the grid.
    Ref<TileSet> other = MakeTileSet(32, 32, 16);
    grid->SetTileSet(other->id);
    EXPECT_EQ(Cells(grid), (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(Triangles(grid).empty());
}

TEST_F(TileGridTest, TrimResizeAndShiftsMoveCellsAsTheGridChanges)
{
    // 4 x 3 with (1, 1) and (2, 1) filled.
    Ref<TileGridMesh> grid = Grid(4, 3, {-1, -1, -1, -1, -1, 7, 8, -1});
    int32_t left, right, bottom, top;
    grid->Trim(left, right, bottom, top);
    EXPECT_EQ((std::vector<int32_t>{left, right, bottom, top}), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_TRUE(grid->size->SameAs(New<GridPoint>(2, 1)));
    EXPECT_EQ(Cells(grid), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(grid->GetMesh()->get_vertexCount(), 8);

    // Nothing filled: 0 x 0 rather than a negative size.
    Ref<TileGridMesh> empty = Grid(3, 2);
    empty->Trim();
    EXPECT_TRUE(empty->size->SameAs(New<GridPoint>(0, 0)));
    EXPECT_EQ(empty->CellCount(), 0);
    EXPECT_EQ(empty->GetMesh()->get_vertexCount(), 0);

    Ref<TileGridMesh> square = Grid(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    square->Resize(New<GridPoint>(2, 4));
    EXPECT_EQ(Cells(square), (std::vector<int32_t>{0, 1, 3, 4, 6, 7, -1, -1}));
    EXPECT_EQ(square->GetMesh()->get_vertexCount(), 32);
    EXPECT_EQ(Triangles(square).size(), 36u);

    Ref<TileGridMesh> small = Grid(2, 2, {0, 1, 2, 3});
    Ref<GridPoint> extent = small->ResizeCentred(New<GridPoint>(2, 2), New<GridPoint>(4, 4));
    EXPECT_TRUE(extent->SameAs(New<GridPoint>(2, 2)));
    EXPECT_EQ(Cells(small), (std::vector<int32_t>{-1, -1, -1, -1, -1, 0, 1, -1, -1, 2, 3, -1, -1, -1, -1, -1}));
    extent = small->ResizeCentred(New<GridPoint>(4, 4), New<GridPoint>(2, 2));
    EXPECT_TRUE(extent->SameAs(New<GridPoint>(2, 2)));
    EXPECT_EQ(Cells(small), (std::vector<int32_t>{0, 1, 2, 3}));

    struct Shift
    {
        void (TileGridMesh::*shift)(int32_t);
        std::vector<int32_t> cells;
    };
    const Shift shifts[] = {{&TileGridMesh::ShiftLeft, {1, 2, -1, 4, 5, -1}},
                            {&TileGridMesh::ShiftRight, {-1, 0, 1, -1, 3, 4}},
                            {&TileGridMesh::ShiftDown, {3, 4, 5, -1, -1, -1}},
                            {&TileGridMesh::ShiftUp, {-1, -1, -1, 0, 1, 2}}};
    for (const Shift& s : shifts)
    {
        Ref<TileGridMesh> row = Grid(3, 2, {0, 1, 2, 3, 4, 5});
        row->set_AutoRefresh(false);
        (row.Get()->*s.shift)(0);
        EXPECT_FALSE(row->get_AutoRefresh());
        (row.Get()->*s.shift)(1);
        EXPECT_EQ(Cells(row), s.cells);
        EXPECT_EQ(int(row->flags), int(TileGridMesh::kAutoRefresh));
        EXPECT_EQ(Triangles(row).size(), 6u * size_t(std::count_if(s.cells.begin(), s.cells.end(), [](int32_t c) { return c >= 0; })));
    }
}

TEST_F(TileGridTest, ARegisteredMeshComesBackToItsGridAndIsCollectedOnceTheGridIsGone)
{
    Ref<TileGridMesh> grid = Grid(2, 2, {0, 1, 2, 3});
    int32_t slot = -1;
    Ref<RederEngine::Mesh> mesh = grid->RegisterMesh(slot);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(grid->RegisterMesh(slot).Get(), mesh.Get());
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(MeshCacheAsset::get_Instance()->get_Meshes()->get_Count(), 1);

    // A copy of the grid (same slot, its own components) takes the mesh back at start.
    Ref<TileGridMesh> copy = New<GameObject>(Str("copy"))->AddComponent<TileGridMesh>();
    copy->meshIndex = slot;
    copy->tileSetId = m_Set->id;
    copy->size = New<GridPoint>(2, 2);
    copy->cells = TileGridMesh::NewEmptyCells(4);
    copy->Restore();
    EXPECT_EQ(copy->meshFilter->get_sharedMesh().Get(), mesh.Get());
    EXPECT_EQ(MeshCacheAsset::CollectOrphanMeshes()->get_Count(), 0);

    RederEngine::Object::DestroyImmediate(grid->get_gameObject());
    Ref<System::Collections::Generic::List<RederEngine::Mesh>> orphans = MeshCacheAsset::CollectOrphanMeshes();
    ASSERT_EQ(orphans->get_Count(), 1);
    EXPECT_EQ((*orphans)[0].Get(), mesh.Get());
    Ref<TileMeshEntry> entry;
    EXPECT_FALSE(MeshCacheAsset::get_Instance()->get_Meshes()->TryGetValue(0, entry));
    EXPECT_EQ(MeshCacheAsset::SetEntryMesh(mesh, 0).Get(), nullptr);

    // Without a mesh cache in the content both report it and change nothing.
    Ref<MeshCacheAsset> kept = StaticsOf<MeshCacheAsset>().instance;
    StaticsOf<MeshCacheAsset>().instance = nullptr;
    EXPECT_EQ(MeshCacheAsset::SetEntryMesh(mesh, 0).Get(), nullptr);
    EXPECT_EQ(MeshCacheAsset::CollectOrphanMeshes()->get_Count(), 0);
    StaticsOf<MeshCacheAsset>().instance = kept;
}

TEST_F(TileGridTest, ClearingTheAttachedObjectsDestroysTheLiveOnes)
{
    Ref<TileGridMesh> grid = Grid(1, 1);
    grid->ClearAttached(); // no list yet
    grid->ResetAttached();
    Ref<GameObject> rock = New<GameObject>(Str("rock")), gone = New<GameObject>(Str("gone"));
    grid->attached->Add(rock->get_transform());
    grid->attached->Add(gone->get_transform());
    RederEngine::Object::DestroyImmediate(gone);
    grid->ResetAttached();
    Frame();
    EXPECT_FALSE(RederEngine::Object::OperatorBool(rock));
    EXPECT_EQ(grid->attached->get_Count(), 0);
}

// Tile sets on real textures, with the three tile shaders known by name.
class TileSetMaterialTest : public ShapeWorldTest
{
protected:
    void SetUp() override
    {
        ShapeWorldTest::SetUp();
        StaticsOf<MeshCacheAsset>().instance = MeshCacheAsset::Create();
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
        for (const char* name : {"Tiles/Transparent", "Tiles/Opaque", "Tiles/Cutout"})
        {
            m_Shaders[name] = MakeShader(name);
            m_Mapper->AddShader(*static_cast<::Shader*>(m_Shaders[name]->GetNativePointer()), name);
        }
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        ShapeWorldTest::TearDown();
    }
    // The name of the material's shader among the three.
    std::string ShaderOf(const Ref<RederEngine::Material>& material)
    {
        for (const auto& [name, shader] : m_Shaders)
            if (material->get_shader().Get() == shader.Get())
                return name;
        return "";
    }

    ScriptMapper* m_Mapper = nullptr;
    std::map<std::string, Ref<RederEngine::Shader>> m_Shaders;
};

TEST_F(TileSetMaterialTest, TheSheetIsCountedFromItsTextureAndItsMaterialMapsPixels)
{
    Ref<TileSet> tileSet = TileSet::Create();
    tileSet->renderQueue = 2450;
    tileSet->tileSize = New<GridPoint>(32, 32);
    tileSet->SetTexture(New<RederEngine::Texture2D>(256, 128));
    EXPECT_TRUE(tileSet->tileCount->SameAs(New<GridPoint>(8, 4)));
    tileSet->SetSpacing(2);
    EXPECT_TRUE(tileSet->tileCount->SameAs(New<GridPoint>(7, 3)));

    // The first shader looked up sits in slot 2, the set's starting slot.
    Ref<RederEngine::Material> material = tileSet->get_material();
    EXPECT_EQ(tileSet->get_activeShaderIndex(), 2);
    EXPECT_EQ(ShaderOf(material), "Tiles/Transparent");
    EXPECT_EQ(material->get_renderQueue(), 2450);
    EXPECT_EQ(material->GetTexture(Str("_MainTex")).Get(), tileSet->texture.Get());
    auto scaleOf = [](const Ref<RederEngine::Material>& m) {
        return static_cast<::Material*>(m->GetNativePointer())->GetTextureScaleAndOffset(RederEngine::Shader::PropertyToID(Str("_MainTex")));
    };
    const Vector4f scale = scaleOf(material);
    EXPECT_FLOAT_EQ(scale.x, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(scale.y, -1.0f / 128.0f);
    // Another texture: the same material, scaled for it.
    tileSet->SetTexture(New<RederEngine::Texture2D>(64, 32));
    EXPECT_EQ(tileSet->get_material().Get(), material.Get());
    EXPECT_FLOAT_EQ(scaleOf(material).x, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(scaleOf(material).y, -1.0f / 32.0f);
    EXPECT_EQ(material->GetTexture(Str("_MainTex")).Get(), tileSet->texture.Get());
    tileSet->SetShaderIndex(1);
    EXPECT_EQ(ShaderOf(tileSet->get_material()), "Tiles/Cutout");
    tileSet->SetShaderIndex(0);
    EXPECT_EQ(ShaderOf(tileSet->get_material()), "Tiles/Opaque");

    // A grid of the set draws with that material.
    Ref<TileGridMesh> grid = MakeGrid(tileSet, 1, 1);
    EXPECT_EQ(grid->meshRenderer->get_sharedMaterial().Get(), tileSet->material.Get());
}

// The sheet's pixel rows count downward from its top, the texture's from its bottom: the material
// maps every corner of the first and the last tile inside the texture, so a sheet that does not
// repeat (a sprite sheet) still draws them.
TEST_F(TileSetMaterialTest, EveryTileCornerMapsInsideTheSheetFromItsTopRow)
{
    Ref<TileSet> tileSet = MakeTileSet(64, 32, 16);
    Ref<TileGridMesh> grid = MakeGrid(tileSet, 2, 1);
    grid->SetCell(0, 0, 0);
    grid->SetCell(1, 0, 7);
    const Vector4f st = static_cast<::Material*>(tileSet->get_material()->GetNativePointer())
                            ->GetTextureScaleAndOffset(RederEngine::Shader::PropertyToID(Str("_MainTex")));
    Ref<System::Array<Vector2>> uv = grid->GetMesh()->get_uv();
    ASSERT_EQ(uv->get_Length(), 8);
    std::vector<float> mapped;
    for (int32_t i = 0; i < uv->get_Length(); ++i)
        mapped.insert(mapped.end(), {(*uv)[i].x * st.x + st.z, (*uv)[i].y * st.y + st.w});
    // Tile 0 spans the top half's first quarter, tile 7 the bottom half's last.
    EXPECT_EQ(mapped, (std::vector<float>{0, 1, 0.25f, 1, 0.25f, 0.5f, 0, 0.5f, 0.75f, 0.5f, 1, 0.5f, 1, 0, 0.75f, 0}));
}

// Auto-tiling over one terrain whose tiles have these shapes (rows top first).
class AutoTileTest : public TileGridTest
{
protected:
    static constexpr int32_t kCentre = TileShape::kCentre, kTop = TileShape::kTop, kBottom = TileShape::kBottom;
    void SetUp() override
    {
        TileGridTest::SetUp();
        m_Set = MakeTileSet(64, 64, 16);
        m_Terrain = New<TerrainType>(m_Set->id, Str("ground"));
        m_Set->terrains->Add(m_Terrain);
        // 0 unshaped, 1 alone, 2 joins upward, 3 everything, 4 joins downward, 5 a twin of 1,
        // 6 the top neighbour without itself.
        const int32_t masks[] = {0, kCentre, kCentre | kTop, 0x1FF, kCentre | kBottom, 0, kTop};
        for (int32_t i = 0; i < int32_t(std::size(masks)); ++i)
            m_Terrain->ShapeAt(i)->mask = masks[i];
    }
    Ref<TerrainType> m_Terrain;
};

TEST_F(AutoTileTest, ALoneCellTakesTheShapeOfItsFilledNeighbours)
{
    // Alone: only the centre bit; "alone" scores 0, "top only" 4 + 1.
    Ref<TileGridMesh> grid = Grid(3, 3, {-1, -1, -1, -1, 3, -1, -1, -1, -1});
    EXPECT_EQ(m_Terrain->Autotile(grid, New<GridPoint>(1, 1), false), kCentre);
    EXPECT_EQ(grid->GetCell(1, 1), 1);

    // An unshaped tile next to it counts as empty.
    grid->SetCell(1, 2, 0);
    m_Terrain->Autotile(grid, New<GridPoint>(1, 1), false);
    EXPECT_EQ(grid->GetCell(1, 1), 1);

    // On a 1 x 1 grid with the outside filled every bit is set.
    Ref<TileGridMesh> one = Grid(1, 1, {1});
    EXPECT_EQ(m_Terrain->Autotile(one, New<GridPoint>(0, 0), true), 0x1FF);
    EXPECT_EQ(one->GetCell(0, 0), 3);

    // A column of two: the stored shapes count rows from the top, the grid from the bottom.
    Ref<TileGridMesh> column = Grid(1, 2, {1, 1});
    column->AutoTileAll(false);
    EXPECT_EQ(Cells(column), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(int(column->flags), int(TileGridMesh::kAutoRefresh));
}

TEST_F(AutoTileTest, TiesTakeOneDrawPerCellAndAGroupWithoutShapesKeepsTheTile)
{
    m_Terrain->ShapeAt(5)->mask = kCentre;
    Seed(7);
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 8; ++i)
        expected.push_back(RederEngine::Random::Range(0, 2) == 0 ? 1 : 5);
    ASSERT_NE(std::count(expected.begin(), expected.end(), 1), 0); // the seed draws both
    ASSERT_NE(std::count(expected.begin(), expected.end(), 5), 0);
    Seed(7);
    Ref<TileGridMesh> row = Grid(15, 1, {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1});
    row->AutoTileAll(false);
    std::vector<int32_t> chosen;
    for (int32_t x = 0; x < 15; x += 2)
        chosen.push_back(row->GetCell(x, 0));
    EXPECT_EQ(chosen, expected);

    Ref<TerrainType> bare = New<TerrainType>(m_Set->id, Str("bare"));
    Ref<TileGridMesh> grid = Grid(1, 1, {3});
    LogCapture log;
    EXPECT_EQ(bare->Autotile(grid, New<GridPoint>(0, 0), false), 0);
    EXPECT_EQ(grid->GetCell(0, 0), 3);
    EXPECT_EQ(log.Count(), 1u);
}
} // namespace
} // namespace ShapeTests
