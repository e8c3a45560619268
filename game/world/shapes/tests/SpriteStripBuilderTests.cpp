// The skinned sprite strip's layout of a frame, its 8-bit tint, and a missing frame that changes
// only the material (the strip itself is built by the rope tests' strip mesh).
#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/shapes/SpriteStripBuilder.h"
#include "game/world/effects/tests/RendererDouble.h"
#include "game/tests/SceneDouble.h"

namespace
{
using RederEngine::Color32;

class SpriteStripBuilderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetRendererDouble();
        // A 512 x 256 sheet with a 200 x 100 frame at its top left.
        sheet = New<FrameAtlas>();
        sheet->inverseSize = {1.0f / 512.0f, -1.0f / 256.0f};
        frame = New<AtlasFrame>();
        frame->bottomRight = {200.0f, 100.0f};
        sheet->AddFrame(Str("leaf"), frame);
    }
    void TearDown() override { GameTests::ResetScene(); }

    Ref<FrameAtlas> sheet;
    Ref<AtlasFrame> frame;
};

TEST_F(SpriteStripBuilderTest, AFrameKeepsItsAspectAtTheStripLengthAndAFlipStartsAtItsTop)
{
    Ref<StripLayout> layout = SpriteStripBuilder::ComputeLayout(sheet, frame, 256, 4.0f, false);
    EXPECT_FLOAT_EQ(layout->width, 8.0f);
    EXPECT_FLOAT_EQ(layout->height, 4.0f);
    EXPECT_FLOAT_EQ(layout->texScale, 10.24f) << "4 units over 100 of the texture's 256 pixels";
    EXPECT_FLOAT_EQ(layout->uStart, 0.0f);
    EXPECT_FLOAT_EQ(layout->vStart, 1.0f - 100.0f / 256.0f) << "the frame's bottom edge";

    Ref<StripLayout> flipped = SpriteStripBuilder::ComputeLayout(sheet, frame, 256, 4.0f, true);
    EXPECT_FLOAT_EQ(flipped->height, -4.0f);
    EXPECT_FLOAT_EQ(flipped->vStart, 1.0f) << "the frame's top edge";
    EXPECT_FLOAT_EQ(flipped->width, 8.0f);
}

TEST_F(SpriteStripBuilderTest, TintsBecomeEightBitChannelsClampedAndTruncated)
{
    const struct
    {
        RederEngine::Color colour;
        Color32 expected;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, {127, 127, 127, 127}},
        {{1.2f, -0.1f, 1.0f, 0.0f}, {255, 0, 255, 0}},
    };
    for (const auto& c : cases)
    {
        const Color32 got = SpriteStripBuilder::ToColor32(c.colour);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.a, c.expected.a);
    }
}

TEST_F(SpriteStripBuilderTest, AMissingFrameOnlyReplacesTheMaterial)
{
    Ref<RederEngine::Material> material = New<RederEngine::Material>(Ref<RederEngine::Shader>());
    GameTests::BindToScene(material);
    sheet->material = material;
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("strip"));
    owner->SetActive(false);
    Ref<RederEngine::SkinnedMeshRenderer> renderer = owner->AddComponent<RederEngine::SkinnedMeshRenderer>();
    Ref<SpriteStripBuilder> strip = owner->AddComponent<SpriteStripBuilder>();
    strip->sheet = sheet;
    strip->spriteName = Str("missing");
    EXPECT_EQ(strip->length, 4.0f);
    EXPECT_EQ(strip->get_Color().a, 0.5f);
    // Building a strip would reach the renderer's bones and mesh, which this scene does not have.
    strip->SetFlipped(true);
    EXPECT_EQ(renderer->get_sharedMaterial().Get(), material.Get());
    EXPECT_TRUE(strip->flipped);
    EXPECT_EQ(strip->GetScale(), 1.0f);
    strip->spriteName = Str("leaf");
    EXPECT_FLOAT_EQ(strip->GetScale(), 4.0f) << "length over the frame's world height of 1";
}
} // namespace
