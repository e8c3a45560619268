#include <gtest/gtest.h>
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderData.h"
#include "engine/render/tests/ScriptRenderBindingsFixture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/SpriteABI.h"

namespace
{
using SpriteBindingsTest = ScriptRenderBindingsTest;

System::Object* CreateSprite(float width, float height, float pivotX, float pivotY)
{
    const icall::RectABI rect{0.0f, 0.0f, width, height};
    const icall::Vector2ABI pivot{pivotX, pivotY};
    const icall::SpriteVector4ABI border{0.0f, 0.0f, 0.0f, 0.0f};
    return Body<icall::Sprite_CreateSprite_Injected>()(nullptr, &rect, &pivot, 100.0f, 0, 0, &border, false);
}

TEST_F(SpriteBindingsTest, CreateWithoutTextureMakesASpriteOfTheGivenRectangle)
{
    System::Object* self = CreateSprite(100.0f, 50.0f, 0.5f, 0.0f);
    ASSERT_NE(self, nullptr);
    Sprite* sprite = ObjectCast<Sprite>(static_cast<Object*>(GetCachedPtr(self)));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(GetOrCreateManagedObject(sprite), self);

    icall::RectABI rect{};
    Body<icall::Sprite_get_rect_Injected>()(self, &rect);
    EXPECT_FLOAT_EQ(rect.width, 100.0f);
    EXPECT_FLOAT_EQ(rect.height, 50.0f);
    icall::Vector2ABI pivot{};
    Body<icall::Sprite_get_pivot_Injected>()(self, &pivot);
    EXPECT_FLOAT_EQ(pivot.x, 50.0f);
    EXPECT_FLOAT_EQ(pivot.y, 0.0f);
    EXPECT_FLOAT_EQ(Body<icall::Sprite_get_pixelsPerUnit>()(self), 100.0f);
    EXPECT_EQ(Body<icall::Sprite_get_texture>()(self), nullptr);
    EXPECT_EQ(Body<icall::Sprite_get_associatedAlphaSplitTexture>()(self), nullptr);
}

TEST_F(SpriteBindingsTest, SettingsWordSplitsIntoPackedModeAndRotation)
{
    System::Object* self = CreateSprite(8.0f, 8.0f, 0.5f, 0.5f);
    Sprite& sprite = *static_cast<Sprite*>(GetCachedPtr(self));
    struct Case { uint32_t settings; int32_t packed, mode, rotation; };
    for (const Case& c : {Case{43, 1, 1, 10}, Case{0, 0, 0, 0}, Case{0x3C, 0, 0, 15}, Case{0x41, 1, 0, 0}})
    {
        sprite.GetSpriteRenderData().settingsRaw = c.settings;
        EXPECT_EQ(Body<icall::Sprite_GetPacked>()(self), c.packed) << c.settings;
        EXPECT_EQ(Body<icall::Sprite_GetPackingMode>()(self), c.mode) << c.settings;
        EXPECT_EQ(Body<icall::Sprite_GetPackingRotation>()(self), c.rotation) << c.settings;
    }
}

TEST_F(SpriteBindingsTest, PaddingIsTheRectangleAroundTheTextureRectangle)
{
    System::Object* self = CreateSprite(100.0f, 50.0f, 0.5f, 0.5f);
    SpriteRenderData& data = static_cast<Sprite*>(GetCachedPtr(self))->GetSpriteRenderData();
    data.textureRect = Rectf(10.0f, 20.0f, 100.0f, 50.0f);
    data.textureRectOffset = Vector2f(0.0f, 0.0f);
    icall::SpriteVector4ABI padding{1, 1, 1, 1};
    Body<icall::Sprite_GetPadding_Injected>()(self, &padding);
    EXPECT_EQ(padding.x + padding.y + padding.z + padding.w, 0.0f);

    data.textureRect = Rectf(10.0f, 20.0f, 80.0f, 40.0f);
    data.textureRectOffset = Vector2f(5.0f, 2.0f);
    Body<icall::Sprite_GetPadding_Injected>()(self, &padding);
    EXPECT_FLOAT_EQ(padding.x, 5.0f);
    EXPECT_FLOAT_EQ(padding.y, 2.0f);
    EXPECT_FLOAT_EQ(padding.z, 15.0f);
    EXPECT_FLOAT_EQ(padding.w, 8.0f);
    icall::RectABI textureRect{};
    Body<icall::Sprite_GetTextureRect_Injected>()(self, &textureRect);
    EXPECT_FLOAT_EQ(textureRect.width, 80.0f);
}

TEST_F(SpriteBindingsTest, MeshArraysCrossAsVector2AndUInt16)
{
    System::Object* self = CreateSprite(100.0f, 50.0f, 0.5f, 0.5f);
    System::ArrayBase* vertices = Body<icall::Sprite_get_vertices>()(self);
    System::ArrayBase* triangles = Body<icall::Sprite_get_triangles>()(self);
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(triangles, nullptr);
    const Sprite& sprite = *static_cast<Sprite*>(GetCachedPtr(self));
    EXPECT_EQ(Elements<Vector2f>(vertices).size(), sprite.GetSpriteRenderData().GetVertices().size());
    const dynamic_array<uint16_t> indices = sprite.GetSpriteRenderData().GetTriangles();
    EXPECT_EQ(Elements<uint16_t>(triangles), std::vector<uint16_t>(indices.begin(), indices.end()));
    EXPECT_EQ(ManagedArrayClassElementSize(ManagedObjectClass(reinterpret_cast<System::Object*>(triangles))), 2);
}

TEST_F(SpriteBindingsTest, DestroyedSpriteThrowsAnEmptyNullReference)
{
    System::Object* self = CreateSprite(8.0f, 8.0f, 0.5f, 0.5f);
    DestroyObjectHighLevel(static_cast<Sprite*>(GetCachedPtr(self)));
    EXPECT_EQ(ThrownText([&] { Body<icall::Sprite_GetPacked>()(self); }), "System.NullReferenceException: ");
    icall::Vector2ABI pivot{};
    EXPECT_EQ(ThrownText([&] { Body<icall::Sprite_get_pivot_Injected>()(self, &pivot); }), "System.NullReferenceException: ");
}
} // namespace
