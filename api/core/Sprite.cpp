#include "api/core/Sprite.h"

#include "api/core/math/BindingAttributes.h"
#include "engine/scripting/bindings/SpriteABI.h"
#include "engine/scripting/bindings/TextureABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(Rect) == sizeof(icall::RectABI));
static_assert(sizeof(Vector4) == sizeof(icall::SpriteVector4ABI));
static_assert(sizeof(Vector2) == sizeof(icall::Vector2ABI));

namespace
{
// Only this mode stores the sprite's own rectangle in the atlas.
constexpr int32_t kPackingModeRectangle = 1;

template<class Call, class T, class ABI>
T ReadInjected(Sprite* self)
{
    T value{};
    InternalCall<Call>()(self, reinterpret_cast<ABI*>(&value));
    return value;
}
} // namespace

int32_t Sprite::GetPackingMode() { return InternalCall<icall::Sprite_GetPackingMode>()(this); }
int32_t Sprite::GetPackingRotation() { return InternalCall<icall::Sprite_GetPackingRotation>()(this); }
int32_t Sprite::GetPacked() { return InternalCall<icall::Sprite_GetPacked>()(this); }
Rect Sprite::GetTextureRect() { return ReadInjected<icall::Sprite_GetTextureRect_Injected, Rect, icall::RectABI>(this); }

Rect Sprite::get_textureRect()
{
    if (get_packed() && get_packingMode() != kPackingModeRectangle)
        return Rect{0, 0, 0, 0};
    return GetTextureRect();
}

Vector4 Sprite::GetInnerUVs() { return ReadInjected<icall::Sprite_GetInnerUVs_Injected, Vector4, icall::SpriteVector4ABI>(this); }
Vector4 Sprite::GetOuterUVs() { return ReadInjected<icall::Sprite_GetOuterUVs_Injected, Vector4, icall::SpriteVector4ABI>(this); }
Vector4 Sprite::GetPadding() { return ReadInjected<icall::Sprite_GetPadding_Injected, Vector4, icall::SpriteVector4ABI>(this); }
Bounds Sprite::get_bounds() { return ReadInjected<icall::Sprite_get_bounds_Injected, Bounds, icall::AABBABI>(this); }
Rect Sprite::get_rect() { return ReadInjected<icall::Sprite_get_rect_Injected, Rect, icall::RectABI>(this); }
Vector4 Sprite::get_border() { return ReadInjected<icall::Sprite_get_border_Injected, Vector4, icall::SpriteVector4ABI>(this); }
Vector2 Sprite::get_pivot() { return ReadInjected<icall::Sprite_get_pivot_Injected, Vector2, icall::Vector2ABI>(this); }
Ref<Texture2D> Sprite::get_texture() { return static_cast<Texture2D*>(InternalCall<icall::Sprite_get_texture>()(this)); }
Ref<Texture2D> Sprite::get_associatedAlphaSplitTexture()
{
    return static_cast<Texture2D*>(InternalCall<icall::Sprite_get_associatedAlphaSplitTexture>()(this));
}
float Sprite::get_pixelsPerUnit() { return InternalCall<icall::Sprite_get_pixelsPerUnit>()(this); }
Ref<System::Array<Vector2>> Sprite::get_vertices()
{
    return Cast<System::Array<Vector2>>(Ref<System::ArrayBase>(InternalCall<icall::Sprite_get_vertices>()(this)));
}
Ref<System::Array<uint16_t>> Sprite::get_triangles()
{
    return Cast<System::Array<uint16_t>>(Ref<System::ArrayBase>(InternalCall<icall::Sprite_get_triangles>()(this)));
}
Ref<System::Array<Vector2>> Sprite::get_uv()
{
    return Cast<System::Array<Vector2>>(Ref<System::ArrayBase>(InternalCall<icall::Sprite_get_uv>()(this)));
}

Ref<Sprite> Sprite::CreateSprite(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                                 Vector4 border, bool generateFallbackPhysicsShape)
{
    return static_cast<Sprite*>(InternalCall<icall::Sprite_CreateSprite_Injected>()(
        texture.Get(), reinterpret_cast<const icall::RectABI*>(&rect), reinterpret_cast<const icall::Vector2ABI*>(&pivot), pixelsPerUnit, extrude,
        meshType, reinterpret_cast<const icall::SpriteVector4ABI*>(&border), generateFallbackPhysicsShape));
}

Ref<Sprite> Sprite::Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                           Vector4 border, bool generateFallbackPhysicsShape)
{
    if (!Object::OperatorBool(texture))
        return nullptr;
    const float width = float(InternalCall<icall::Texture_GetDataWidth>()(texture.Get()));
    const float height = float(InternalCall<icall::Texture_GetDataHeight>()(texture.Get()));
    if (rect.m_XMin + rect.m_Width > width || rect.m_YMin + rect.m_Height > height)
    {
        Ref<System::Array<System::Object>> values = System::Array<System::Object>::New(6);
        (*values)[0] = Box(rect.m_XMin);
        (*values)[1] = Box(rect.m_YMin);
        (*values)[2] = Box(rect.m_Width);
        (*values)[3] = Box(rect.m_Height);
        (*values)[4] = Box(width);
        (*values)[5] = Box(height);
        ThrowNew<System::ArgumentException>(System::String::Format(
            Str("Could not create sprite ({0}, {1}, {2}, {3}) from a {4}x{5} texture."), values));
    }
    if (pixelsPerUnit <= 0)
        ThrowNew<System::ArgumentException>(Str("pixelsPerUnit must be set to a positive non-zero value."));
    return CreateSprite(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border, generateFallbackPhysicsShape);
}

namespace U2D
{
bool SpriteAtlas::CanBindTo(Ref<Sprite> sprite) { return InternalCall<icall::SpriteAtlas_CanBindTo>()(this, sprite.Get()); }
} // namespace U2D

using SpriteCreate8 = Ref<Sprite>(Ref<Texture2D>, Rect, Vector2, float, uint32_t, int32_t, Vector4, bool);
using SpriteCreate7 = Ref<Sprite>(Ref<Texture2D>, Rect, Vector2, float, uint32_t, int32_t, Vector4);
using SpriteCreate6 = Ref<Sprite>(Ref<Texture2D>, Rect, Vector2, float, uint32_t, int32_t);

REDER_CLASS_BEGIN(Sprite, "RederEngine", "Sprite")
    d.Attribute<Bindings::BindingHeaderAttribute>(Bindings::BindingText{"engine/render/sprites/Sprite.h"});
    d.Attribute<Bindings::BindingNativeClassAttribute>(Bindings::BindingText{"Sprite"});
    REDER_METHOD(GetPackingMode).Access(kFieldPrivate);
    REDER_METHOD(GetPackingRotation).Access(kFieldPrivate);
    REDER_METHOD(GetPacked).Access(kFieldPrivate);
    REDER_METHOD(get_packed);
    REDER_METHOD(get_packingMode);
    REDER_METHOD(get_packingRotation);
    REDER_METHOD(GetTextureRect).Access(kFieldPrivate);
    REDER_METHOD(get_textureRect);
    REDER_METHOD(GetInnerUVs).Access(kFieldPrivate);
    REDER_METHOD(GetOuterUVs).Access(kFieldPrivate);
    REDER_METHOD(GetPadding).Access(kFieldPrivate);
    REDER_METHOD(get_bounds);
    REDER_METHOD(get_rect);
    REDER_METHOD(get_border);
    REDER_METHOD(get_pivot);
    REDER_METHOD(get_texture);
    REDER_METHOD(get_associatedAlphaSplitTexture);
    REDER_METHOD(get_pixelsPerUnit);
    REDER_METHOD(get_vertices);
    REDER_METHOD(get_triangles);
    REDER_METHOD(get_uv);
    REDER_METHOD(CreateSprite).Access(kFieldPrivate).Attribute<Bindings::BindingFreeFunctionAttribute>(Bindings::BindingText{"SpriteCreate"});
    REDER_STATIC_METHOD_SIGNATURE(Create, SpriteCreate8);
    REDER_STATIC_METHOD_SIGNATURE(Create, SpriteCreate7);
    REDER_STATIC_METHOD_SIGNATURE(Create, SpriteCreate6);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetPackingMode);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetPackingRotation);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetPacked);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetTextureRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetInnerUVs_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetOuterUVs_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_GetPadding_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_CreateSprite_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_bounds_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_rect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_border_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_texture);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_pixelsPerUnit);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_associatedAlphaSplitTexture);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_pivot_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_vertices);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_triangles);
    REDER_INTERNAL_CALL_SITE(icall::Sprite_get_uv);
    REDER_INTERNAL_CALL_SITE(icall::Texture_GetDataWidth);
    REDER_INTERNAL_CALL_SITE(icall::Texture_GetDataHeight);
REDER_CLASS_END()

namespace U2D
{
REDER_CLASS_BEGIN(SpriteAtlas, "RederEngine.U2D", "SpriteAtlas")
    REDER_METHOD(CanBindTo);
    REDER_INTERNAL_CALL_SITE(icall::SpriteAtlas_CanBindTo);
REDER_CLASS_END()
} // namespace U2D
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::U2D::SpriteBone, "RederEngine.Experimental.U2D", "SpriteBone")
    REDER_FIELD_ACCESS(m_Name, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Position, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Rotation, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Length, kFieldPrivate);
    REDER_FIELD_ACCESS(m_ParentId, kFieldPrivate);
REDER_VALUE_TYPE_END()
