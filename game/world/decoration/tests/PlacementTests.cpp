// The packing helpers and the placement records: packed colours and value pairs, item placement
// inside a group, the inverse placement, and the conversion of stored layout colours.
#include <cmath>
#include "game/world/decoration/PrefabSetAsset.h"
#include "game/world/decoration/tests/DecorationProbes.h"
#include "game/world/shapes/tests/ShapeWorld.h"

namespace DecorationTests
{
namespace
{
using RederEngine::Color;
using RederEngine::Quaternion;
using RederEngine::Vector3;

using PlacementTest = ShapeTests::ShapeWorldTest;

int32_t AlphaByte(Color c)
{
    return static_cast<int32_t>(std::lround(c.a * 255.0f));
}

TEST_F(PlacementTest, NibblesBytesAndPairsPackAsStored)
{
    EXPECT_FLOAT_EQ(1.0f, PrefabSetAsset::PackNibbles(1.0f, 1.0f));
    EXPECT_NEAR(119.0f / 255.0f, PrefabSetAsset::PackNibbles(0.5f, 0.5f), 1e-6f);
    const RederEngine::Vector2 nibbles = PrefabSetAsset::UnpackNibbles(1.0f);
    EXPECT_NEAR(240.0f / 255.0f, nibbles.x, 1e-6f);
    EXPECT_NEAR(240.0f / 255.0f, nibbles.y, 1e-6f);
    EXPECT_EQ(126, PrefabSetAsset::ToByte(1.5f));
    const float packed = PrefabSetAsset::PackPair(0.25f, 0.5f, 8192.0f, 1.0f / 8192.0f);
    const RederEngine::Vector2 pair = PrefabSetAsset::UnpackPair(packed, 8192.0f, 1.0f / 8192.0f);
    EXPECT_FLOAT_EQ(0.25f, pair.x);
    EXPECT_NEAR(0.5f, pair.y, 1e-3f);
}

TEST_F(PlacementTest, EncodedColoursAreDoubledUnlessTooBrightWithOpacityAndFlagInAlpha)
{
    ExpectColorsEqual({0.5f, 0.5f, 0.5f, 1.0f}, PrefabSetAsset::EncodeColor({0.25f, 0.25f, 0.25f, 0.5f}));
    const Color bright = PrefabSetAsset::EncodeColor({0.8f, 0.2f, 0.2f, 1.0f});
    ExpectColorsEqual({0.8f, 0.2f, 0.2f, bright.a}, bright);
    EXPECT_EQ(0xF7, AlphaByte(bright));
    ExpectColorsEqual({0.25f, 0.25f, 0.25f, 0.5f}, PrefabSetAsset::DecodeColor({0.5f, 0.5f, 0.5f, 1.0f}));
}

TEST_F(PlacementTest, ItemsArePlacedInsideTheirGroup)
{
    Ref<PlacedItem> mirrored = New<PlacedItem>();
    mirrored->scale = {-2.0f, 1.0f};
    const Vector3 scale3 = mirrored->get_Scale3();
    EXPECT_EQ(-2.0f, scale3.x);
    EXPECT_EQ(1.0f, scale3.y);
    EXPECT_EQ(2.0f, scale3.z);

    Ref<PlacementTransform> parent = New<PlacementTransform>();
    parent->position = {1.0f, 0.0f, 0.0f};
    parent->rotation = Quaternion::AngleAxis(90.0f, {0.0f, 0.0f, 1.0f});
    parent->scale = {2.0f, 2.0f};
    Ref<PlacedItem> local = New<PlacedItem>();
    local->position = {1.0f, 0.0f, 0.0f};
    Ref<PlacedItem> placed = New<PlacedItem>();
    placed->Compose(parent, local);
    EXPECT_NEAR(1.0f, placed->position.x, 1e-5f);
    EXPECT_NEAR(2.0f, placed->position.y, 1e-5f);
    EXPECT_NEAR(0.0f, placed->position.z, 1e-5f);
    EXPECT_EQ(2.0f, placed->scale.x);
    EXPECT_EQ(2.0f, placed->scale.y);

    Ref<PlacementTransform> identity = New<PlacementTransform>();
    identity->Compose(parent->Inverse(), parent);
    EXPECT_NEAR(0.0f, identity->position.x, 1e-5f);
    EXPECT_NEAR(0.0f, identity->position.y, 1e-5f);
    EXPECT_NEAR(0.0f, identity->position.z, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(identity->rotation.w), 1e-5f);
    EXPECT_NEAR(1.0f, identity->scale.x, 1e-6f);
    EXPECT_NEAR(1.0f, identity->scale.y, 1e-6f);
}

TEST_F(PlacementTest, EncodingMovesBrightGroupTintsIntoPackedItems)
{
    Ref<PlacementLayout> layout = New<PlacementLayout>();
    Ref<System::Array<PlacedItem>> items = System::Array<PlacedItem>::New(1);
    (*items)[0] = New<PlacedItem>(); // white
    Ref<PlacementGroup> bright = PlacementGroup::Create(items);
    bright->color = {2.0f, 1.0f, 0.5f, 1.0f};
    Ref<PlacementGroup> empty = PlacementGroup::Create(System::Array<PlacedItem>::New(0));
    empty->color = {0.8f, 0.6f, 0.4f, 0.2f};
    layout->groups = System::Array<PlacementGroup>::New(2);
    (*layout->groups)[0] = bright;
    (*layout->groups)[1] = empty;

    layout->EncodeColors();
    ExpectColorsEqual({1.0f, 0.5f, 0.25f, 0.5f}, bright->color);
    const Color item = (*items)[0]->color; // white doubled (2), packed: over 1, so halved back
    ExpectColorsEqual({2.0f, 2.0f, 2.0f, item.a}, item);
    EXPECT_EQ(0xF7, AlphaByte(item));

    layout->DecodeColors();
    ExpectColorsEqual({0.4f, 0.3f, 0.2f, 0.1f}, empty->color);

    layout->palettes = System::Array<LayoutPalette>::New(2);
    layout->initialPalette = 1;
    Ref<PlacementLayout> copy = layout->Clone();
    EXPECT_EQ(0, copy->palettes->get_Length());
    EXPECT_EQ(-1, copy->initialPalette);
    EXPECT_NE((*(*copy->groups)[0]->items)[0].Get(), (*items)[0].Get());
}
} // namespace
} // namespace DecorationTests
