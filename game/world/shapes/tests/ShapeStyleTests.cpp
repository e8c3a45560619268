// The frame atlas's texture coordinates, sprites and render queue; the shape style's defaults, its
// definition read from XML and the side predicates; and the one draw of a random piece.
#include "api/core/Random.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/shapes/tests/ShapeWorld.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/shapes/ShapeSide.h"
#include "game/world/shapes/ShapeStyle.h"

namespace ShapeTests
{
namespace
{
using ShapeStyleTest = ShapeWorldTest;

TEST_F(ShapeStyleTest, TheAtlasFlipsRowsIntoTextureCoordinatesAndOffsetsItsRenderQueue)
{
    Ref<FrameAtlas> atlas = MakeAtlas({{0, 0, 100, 50}});
    const Vector2 uv = atlas->PixelToUv(256.0f, 64.0f);
    EXPECT_FLOAT_EQ(uv.x, 0.5f);
    EXPECT_FLOAT_EQ(uv.y, 0.75f);
    Vector2 inPlace{256.0f, 64.0f};
    atlas->PixelToUv(inPlace);
    EXPECT_FLOAT_EQ(inPlace.y, 0.75f);

    atlas->set_RenderQueueOffset(10);
    EXPECT_EQ(atlas->material->get_renderQueue(), 3010);
    EXPECT_EQ(atlas->get_RenderQueueOffset(), 10);
    EXPECT_EQ(New<FrameAtlas>()->get_RenderQueueOffset(), 0) << "no material";
}

TEST_F(ShapeStyleTest, SpritesCountOnlyWhenThereIsOneForEveryFrame)
{
    Ref<FrameAtlas> atlas = MakeAtlas({{0, 0, 100, 50}, {100, 0, 100, 50}});
    Ref<RederEngine::Sprite> sprite = NewUninitialized<RederEngine::Sprite>(); // only held

    atlas->sprites = System::Array<RederEngine::Sprite>::New(1);
    (*atlas->sprites)[0] = sprite;
    atlas->Initialise();
    Ref<AtlasEntry> first = atlas->GetFrameAndSprite(Str("frame0"));
    EXPECT_EQ(first->frame.Get(), (*atlas->frames)[0].Get());
    EXPECT_FALSE(first->sprite) << "a shorter sprites array is ignored";

    atlas->sprites = System::Array<RederEngine::Sprite>::New(2);
    (*atlas->sprites)[1] = sprite;
    atlas->Initialise();
    EXPECT_EQ(atlas->GetFrameAndSprite(Str("frame1"))->sprite.Get(), sprite.Get());
    Ref<AtlasEntry> unknown = atlas->GetFrameAndSprite(Str("nothing"));
    EXPECT_FALSE(unknown->frame);
    EXPECT_FALSE(unknown->sprite);

    Ref<AtlasFrame> same = AtlasFrame::Copy((*atlas->frames)[1]);
    EXPECT_TRUE(TextOf(atlas->KeyOf(same)) == u"frame1");
    same->offset.x += 1.0f;
    EXPECT_FALSE(atlas->KeyOf(same)) << "another pivot is another frame";
    same->offset.x -= 1.0f;
    same->topLeft.x = 3.0f;
    EXPECT_FALSE(atlas->KeyOf(same));
}

TEST_F(ShapeStyleTest, ANewStyleFitsCornersWithUnitWidthAndFillScale)
{
    Ref<ShapeStyle> style = New<ShapeStyle>();
    EXPECT_TRUE(style->fitCorners);
    EXPECT_FLOAT_EQ(style->edgeWidth, 1.0f);
    EXPECT_FLOAT_EQ(style->fillScale, 1.0f);
    EXPECT_FALSE(style->fillOffByDefault);
    EXPECT_FALSE(style->buildRuns);
    EXPECT_EQ(style->alignMode, 0);
    EXPECT_FLOAT_EQ(style->topOffset + style->leftOffset + style->rightOffset + style->bottomOffset, 0.0f);
    EXPECT_FALSE(style->sideDefinitions);
    EXPECT_FALSE(style->atlas);
}

TEST_F(ShapeStyleTest, ADefinitionReadFromXmlGivesNamedPiecesThatResolveAgainstTheAtlas)
{
    Ref<ShapeStyleDefinition> definition = ShapeStyleDefinition::Load(Str(
        "<?xml version=\"1.0\"?>\n<ShapeStyleDefinition><name>Hill</name><sideCounts>"
        "<SideCounts><variantCounts><int>2</int><int>1</int><int>0</int></variantCounts></SideCounts>"
        "<SideCounts><variantCounts><int>1</int><int>1</int><int>1</int></variantCounts></SideCounts>"
        "</sideCounts></ShapeStyleDefinition>"));
    ASSERT_TRUE(definition);
    Ref<ShapeStyle> style = Cast<ShapeStyle>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ShapeStyle>()));
    style->BuildFromDefinition(definition);
    EXPECT_TRUE(TextOf(style->get_name()) == u"Hill");
    ASSERT_EQ(style->get_SideCount(), 2);
    System::Array<PieceList>& first = *(*style->sideDefinitions)[0]->pieceLists;
    ASSERT_EQ(first.get_Length(), 3);
    EXPECT_EQ(first[0]->get_Count(), 2);
    EXPECT_EQ(first[2]->get_Count(), 0);
    EXPECT_EQ((*(*style->sideDefinitions)[1]->pieceLists)[2]->get_Count(), 1);
    EXPECT_TRUE(TextOf((*first[0]->pieces)[1]->name) == u"Hill_Top_Start_1.png");

    Ref<FrameAtlas> atlas = MakeAtlas({{0, 0, 100, 50}});
    atlas->AddFrame(Str("Hill_Top_Start_1.png"), (*atlas->frames)[0]);
    style->ResolvePieces(atlas);
    EXPECT_EQ(style->atlas.Get(), atlas.Get());
    EXPECT_EQ((*first[0]->pieces)[1]->region.Get(), (*atlas->frames)[0].Get());
    EXPECT_FALSE((*first[0]->pieces)[0]->region) << "a name the atlas lacks stays unresolved";
}

TEST_F(ShapeStyleTest, TextThatIsNoDefinitionIsLoggedAndReadsAsNothing)
{
    const char* const texts[] = {
        "<ShapeStyleDefinition><name>x",
        "<OtherThing><name>x</name></OtherThing>",
        "<ShapeStyleDefinition><sideCounts><SideCounts><variantCounts><int>-1</int></variantCounts></SideCounts></sideCounts></ShapeStyleDefinition>",
        "<ShapeStyleDefinition><sideCounts><SideCounts><variantCounts><int>two</int></variantCounts></SideCounts></sideCounts></ShapeStyleDefinition>",
        "<ShapeStyleDefinition><sideCounts><SideCounts><variantCounts><int>2000000000</int></variantCounts></SideCounts></sideCounts></ShapeStyleDefinition>",
    };
    for (const char* text : texts)
    {
        LogCapture log;
        EXPECT_FALSE(ShapeStyleDefinition::Load(Str(text))) << text;
        EXPECT_EQ(log.Count(), 1u) << text;
    }
}

TEST_F(ShapeStyleTest, BadAtlasDataKeepsWhatItCanNameAndReportsTheRest)
{
    Ref<FrameAtlas> atlas = MakeAtlas({{0, 0, 100, 50}, {100, 0, 100, 50}, {200, 0, 100, 50}});
    atlas->frameNames = System::Array<System::String>::New(2);
    (*atlas->frameNames)[0] = Str("frame0");
    (*atlas->frameNames)[1] = Str("frame0");
    LogCapture log;
    atlas->Initialise();
    EXPECT_EQ(log.Count(), 2u) << "a repeated name and a frame without a name";
    EXPECT_EQ(atlas->GetFrame(Str("frame0")).Get(), (*atlas->frames)[0].Get()) << "the first of a name stays";
}

TEST_F(ShapeStyleTest, SidesSplitIntoHorizontalAndVerticalAndIntoTopOrRight)
{
    const struct
    {
        int32_t side;
        bool horizontal, topOrRight;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {3, false, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShapeSide::IsHorizontal(c.side), c.horizontal) << c.side;
        EXPECT_EQ(ShapeSide::IsVertical(c.side), !c.horizontal) << c.side;
        EXPECT_EQ(ShapeSide::IsTopOrRight(c.side), c.topOrRight) << c.side;
        EXPECT_EQ(ShapeSide::IsBottomOrLeft(c.side), !c.topOrRight) << c.side;
    }
}

TEST_F(ShapeStyleTest, PickingFromOnePieceStillTakesADraw)
{
    Ref<ShapeStyle> style = MakeStyle(MakeAtlas({{0, 0, 100, 50}}), {0}, {0});
    Ref<PieceList> bodies = (*(*style->sideDefinitions)[0]->pieceLists)[1];
    Seed(7);
    RederEngine::Random::RandomRangeInt(0, 1000);
    const int32_t second = RederEngine::Random::RandomRangeInt(0, 1000);
    Seed(7);
    EXPECT_EQ(bodies->PickRandom().Get(), (*bodies->pieces)[0].Get());
    EXPECT_EQ(RederEngine::Random::RandomRangeInt(0, 1000), second);
}
} // namespace
} // namespace ShapeTests
