// A sprite sheet entry finds its frame by name and makes the frame's sprite.
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "game/world/shapes/SpriteSheetEntry.h"
#include "game/world/content/ResolvedAssetSet.h"
#include "game/world/shapes/SpriteSheetRenderer.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace ShapeTests
{
namespace
{
using SpriteSheetEntryTest = ShapeWorldTest;

TEST_F(SpriteSheetEntryTest, PrepareFindsTheNamedFrameAndMakesItsSprite)
{
    Ref<SpriteSheetEntry> entry = New<SpriteSheetEntry>();
    EXPECT_FLOAT_EQ(entry->scale, 1.0f);
    entry->Prepare();
    EXPECT_EQ(entry->get_Frame().Get(), nullptr) << "no sheet";

    entry->sheet = MakeAtlas({{0, 0, 100, 50}, {100, 0, 20, 40}});
    entry->spriteName = Str("frame1");
    entry->Prepare();
    ASSERT_EQ(entry->get_Frame().Get(), (*entry->sheet->frames)[1].Get());
    ASSERT_TRUE(RederEngine::Object::OperatorBool(entry->get_Sprite()));
    const RederEngine::Rect rect = entry->get_Sprite()->get_rect();
    EXPECT_EQ((std::vector<float>{rect.m_XMin, rect.m_YMin, rect.m_Width, rect.m_Height}), (std::vector<float>{100, 216, 20, 40}));

    entry->spriteName = Str("frame9");
    entry->sprite = nullptr;
    entry->Prepare();
    EXPECT_EQ(entry->get_Frame().Get(), nullptr);
    EXPECT_EQ(entry->get_Sprite().Get(), nullptr);

    // The heads-up display's named entries resolve through the same step.
    Ref<ResolvedEntry> hudEntry = New<ResolvedEntry>();
    hudEntry->sheet = entry->sheet;
    for (const char* name : {"frame1", "frame9"})
    {
        hudEntry->name = Str(name);
        hudEntry->Resolve();
        entry->spriteName = hudEntry->name;
        entry->sprite = nullptr;
        entry->Prepare();
        EXPECT_EQ(hudEntry->entry.Get(), entry->get_Frame().Get()) << name;
        EXPECT_EQ(RederEngine::Object::OperatorBool(hudEntry->sprite), RederEngine::Object::OperatorBool(entry->get_Sprite())) << name;
    }
}
TEST_F(SpriteSheetEntryTest, ASheetBuiltOnABareObjectGetsItsMeshComponentsOnce)
{
    Ref<SpriteSheetRenderer> sheet = New<RederEngine::GameObject>(Str("sheet"))->AddComponent<SpriteSheetRenderer>();
    for (Ref<System::Array<float>>* lines : {&sheet->columnLines, &sheet->rowLines})
    {
        *lines = System::Array<float>::New(2);
        (**lines)[1] = 1.0f;
    }
    sheet->sprites->items = System::Array<SpriteSheetRenderer::SheetSprite>::New(1);
    (*sheet->sprites->items)[0] = New<SpriteSheetRenderer::SheetSprite>();
    Ref<RederEngine::GameObject> owner = sheet->get_gameObject();
    sheet->BuildMesh();
    sheet->BuildMesh();
    EXPECT_EQ(owner->GetComponents<RederEngine::MeshFilter>()->get_Length(), 1);
    EXPECT_EQ(owner->GetComponents<RederEngine::Renderer>()->get_Length(), 1);
    EXPECT_TRUE(RederEngine::Object::OperatorBool(owner->GetComponent<RederEngine::MeshFilter>()->get_sharedMesh()));
}
} // namespace
} // namespace ShapeTests
