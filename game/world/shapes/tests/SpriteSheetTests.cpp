#include <gtest/gtest.h>
#include <initializer_list>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/world/shapes/SpriteSheetRenderer.h"
#include "game/tests/SceneDouble.h"

namespace
{
using SheetRecord = SpriteSheetRenderer::SheetSprite;

// A sheet of 3 x 3 lines (2 x 2 cells), one unit apart.
Ref<SpriteSheetRenderer> MakeSheet(std::initializer_list<Ref<SheetRecord>> entries)
{
    GameTests::ResetScene();
    Ref<SpriteSheetRenderer> sheet = New<RederEngine::GameObject>(Str("sheet"))->AddComponent<SpriteSheetRenderer>();
    for (Ref<System::Array<float>>* lines : {&sheet->columnLines, &sheet->rowLines})
    {
        *lines = System::Array<float>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (**lines)[i] = static_cast<float>(i);
    }
    sheet->sprites->items = System::Array<SheetRecord>::New(static_cast<int32_t>(entries.size()));
    int32_t i = 0;
    for (const Ref<SheetRecord>& entry : entries)
        (*sheet->sprites->items)[i++] = entry;
    return sheet;
}

Ref<SheetRecord> MakeSheetEntry(int32_t mode, std::initializer_list<SheetCell> cells)
{
    Ref<SheetRecord> entry = New<SheetRecord>();
    entry->mode = mode;
    entry->cells = System::Array<SheetCell>::New(static_cast<int32_t>(cells.size()));
    int32_t i = 0;
    for (const SheetCell& cell : cells)
        (*entry->cells)[i++] = cell;
    return entry;
}

int32_t Triangles(const Ref<SheetMeshData>& mesh, int32_t entry)
{
    return (*mesh->subMeshes)[entry]->get_Length() / 3;
}

TEST(SpriteSheetTest, ARestEntryAloneTakesEveryCellWithSharedCorners)
{
    Ref<SpriteSheetRenderer> sheet = MakeSheet({MakeSheetEntry(0, {})});
    Ref<SheetMeshData> mesh = sheet->BuildMeshData();
    EXPECT_EQ(mesh->vertices->get_Count(), 9);
    EXPECT_EQ(Triangles(mesh, 0), 8);
}

TEST(SpriteSheetTest, RectangleEntriesClaimTheirCellsAndLeaveTheRestToTheRestEntry)
{
    struct Case
    {
        SheetCell high;
        int32_t vertices, triangles, restTriangles;
    };
    for (const Case& c : {Case{{2, 2}, 9, 8, 0}, Case{{2, 1}, 6, 4, 4}})
    {
        Ref<SpriteSheetRenderer> sheet = MakeSheet({MakeSheetEntry(1, {{0, 0}, c.high}), MakeSheetEntry(0, {})});
        Ref<SheetMeshData> mesh = sheet->BuildMeshData();
        Ref<SheetRecord> rectangle = (*sheet->sprites->items)[0];
        EXPECT_EQ(rectangle->vertexEnd - rectangle->vertexStart, c.vertices);
        EXPECT_EQ(Triangles(mesh, 0), c.triangles);
        EXPECT_EQ(Triangles(mesh, 1), c.restTriangles);
        EXPECT_FLOAT_EQ(rectangle->boundsMax.y, static_cast<float>(c.high.y));
    }
}

TEST(SpriteSheetTest, CellListEntriesNeverShareVerticesWithEachOther)
{
    Ref<SpriteSheetRenderer> sheet = MakeSheet({MakeSheetEntry(0, {{0, 0}}), MakeSheetEntry(0, {{1, 0}})});
    Ref<SheetMeshData> mesh = sheet->BuildMeshData();
    EXPECT_EQ(mesh->vertices->get_Count(), 8) << "the common edge is there twice";
    Ref<SheetRecord> second = (*sheet->sprites->items)[1];
    EXPECT_FLOAT_EQ(second->boundsMin.x, 1.0f);
    EXPECT_FLOAT_EQ(second->boundsMax.x, 2.0f);
}

TEST(SpriteSheetTest, BadEntriesStopTheBuild)
{
    for (auto entries : {std::initializer_list<Ref<SheetRecord>>{MakeSheetEntry(0, {}), MakeSheetEntry(0, {})}, {MakeSheetEntry(1, {{0, 0}})}, {MakeSheetEntry(7, {{0, 0}})},
                         {MakeSheetEntry(0, {{5, 0}})}, {MakeSheetEntry(1, {{0, 0}, {3, 3}})}})
    {
        Ref<SpriteSheetRenderer> sheet = MakeSheet(entries);
        EXPECT_THROW(sheet->BuildMeshData(), ThrownException);
    }
}

TEST(SpriteSheetTest, TheTurnBendsByDirection)
{
    EXPECT_FLOAT_EQ(SpriteSheetRenderer::TurnBend(0.5f, 0), -2.0f);
    EXPECT_FLOAT_EQ(SpriteSheetRenderer::TurnBend(0.5f, 1), -1.0f);
    for (const float end : {0.0f, 1.0f})
        EXPECT_FLOAT_EQ(SpriteSheetRenderer::TurnBend(end, 0), 0.0f);
}
} // namespace
