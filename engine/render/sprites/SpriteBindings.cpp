#include "engine/render/sprites/SpriteBindings.h"

#include <cstring>
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderData.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/SpriteABI.h"
#include "engine/textures/Texture2D.h"

namespace
{
static_assert(sizeof(icall::RectABI) == sizeof(Rectf));
static_assert(sizeof(icall::SpriteVector4ABI) == sizeof(Vector4f));
static_assert(sizeof(icall::AABBABI) == sizeof(AABB));

template<class Out, class In>
void WriteValue(Out* result, const In& value)
{
    static_assert(sizeof(Out) == sizeof(In));
    std::memcpy(result, &value, sizeof(Out));
}

uint32_t Settings(System::Object* self)
{
    return GetNativeSelf<Sprite>(self).GetSpriteRenderData().settingsRaw;
}

int32_t SpriteGetPackingMode(System::Object* self)
{
    return (Settings(self) & kSpritePackingModeTight) != 0 ? 1 : 0;
}

int32_t SpriteGetPackingRotation(System::Object* self)
{
    return int32_t((Settings(self) & kSpritePackingRotationMask) >> kSpritePackingRotationShift);
}

int32_t SpriteGetPacked(System::Object* self)
{
    return (Settings(self) & kSpritePacked) != 0 ? 1 : 0;
}

void SpriteGetTextureRect(System::Object* self, icall::RectABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetSpriteRenderData().textureRect);
}

void SpriteGetInnerUVs(System::Object* self, icall::SpriteVector4ABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetInnerUVs());
}

void SpriteGetOuterUVs(System::Object* self, icall::SpriteVector4ABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetOuterUVs());
}

void SpriteGetPadding(System::Object* self, icall::SpriteVector4ABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetPadding());
}

System::Object* SpriteCreate(System::Object* texture, const icall::RectABI* rect, const icall::Vector2ABI* pivot, float pixelsPerUnit, uint32_t extrude,
                             int32_t meshType, const icall::SpriteVector4ABI* border, bool generateFallbackPhysicsShape)
{
    Texture2D* nativeTexture = ObjectCast<Texture2D>(static_cast<Object*>(GetCachedPtr(texture)));
    Sprite* sprite = Sprite::CreateSprite(nativeTexture, Rectf(rect->x, rect->y, rect->width, rect->height), Vector2f(pivot->x, pivot->y),
                                          pixelsPerUnit, extrude, meshType, Vector4f(border->x, border->y, border->z, border->w),
                                          generateFallbackPhysicsShape);
    return ToManaged(sprite);
}

void SpriteGetBounds(System::Object* self, icall::AABBABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetBounds(false, false, false));
}

void SpriteGetRect(System::Object* self, icall::RectABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetRect());
}

void SpriteGetBorder(System::Object* self, icall::SpriteVector4ABI* result)
{
    WriteValue(result, GetNativeSelf<Sprite>(self).GetBorder());
}

System::Object* SpriteGetTexture(System::Object* self)
{
    return ToManaged(InstanceIDToObject(GetNativeSelf<Sprite>(self).GetSpriteRenderData().texture));
}

float SpriteGetPixelsPerUnit(System::Object* self)
{
    return GetNativeSelf<Sprite>(self).GetPixelsPerUnit();
}

System::Object* SpriteGetAlphaTexture(System::Object* self)
{
    return ToManaged(InstanceIDToObject(GetNativeSelf<Sprite>(self).GetSpriteRenderData().alphaTexture));
}

void SpriteGetPivot(System::Object* self, icall::Vector2ABI* result)
{
    const Sprite& sprite = GetNativeSelf<Sprite>(self);
    const Rectf& rect = sprite.GetRect();
    result->x = rect.width * sprite.GetPivot().x;
    result->y = rect.height * sprite.GetPivot().y;
}

System::ArrayBase* Vector2ArrayToManaged(const dynamic_array<Vector2f>& points)
{
    return ValueArrayToManaged(FindCoreModuleClass("RederEngine", "Vector2"), points.data(), points.size(), sizeof(Vector2f));
}

System::ArrayBase* GetSpriteVertices(System::Object* self)
{
    return Vector2ArrayToManaged(GetNativeSelf<Sprite>(self).GetSpriteRenderData().GetVertices());
}

System::ArrayBase* GetSpriteIndices(System::Object* self)
{
    const dynamic_array<uint16_t> indices = GetNativeSelf<Sprite>(self).GetSpriteRenderData().GetTriangles();
    return ValueArrayToManaged(GetCommonManagedClasses().uInt16, indices.data(), indices.size(), sizeof(uint16_t));
}

System::ArrayBase* GetSpriteUVs(System::Object* self)
{
    return Vector2ArrayToManaged(GetNativeSelf<Sprite>(self).GetUVs());
}
} // namespace

void RegisterSpriteInternalCalls()
{
    RegisterInternalCall<icall::Sprite_GetPackingMode>(&SpriteGetPackingMode);
    RegisterInternalCall<icall::Sprite_GetPackingRotation>(&SpriteGetPackingRotation);
    RegisterInternalCall<icall::Sprite_GetPacked>(&SpriteGetPacked);
    RegisterInternalCall<icall::Sprite_GetTextureRect_Injected>(&SpriteGetTextureRect);
    RegisterInternalCall<icall::Sprite_GetInnerUVs_Injected>(&SpriteGetInnerUVs);
    RegisterInternalCall<icall::Sprite_GetOuterUVs_Injected>(&SpriteGetOuterUVs);
    RegisterInternalCall<icall::Sprite_GetPadding_Injected>(&SpriteGetPadding);
    RegisterInternalCall<icall::Sprite_CreateSprite_Injected>(&SpriteCreate);
    RegisterInternalCall<icall::Sprite_get_bounds_Injected>(&SpriteGetBounds);
    RegisterInternalCall<icall::Sprite_get_rect_Injected>(&SpriteGetRect);
    RegisterInternalCall<icall::Sprite_get_border_Injected>(&SpriteGetBorder);
    RegisterInternalCall<icall::Sprite_get_texture>(&SpriteGetTexture);
    RegisterInternalCall<icall::Sprite_get_pixelsPerUnit>(&SpriteGetPixelsPerUnit);
    RegisterInternalCall<icall::Sprite_get_associatedAlphaSplitTexture>(&SpriteGetAlphaTexture);
    RegisterInternalCall<icall::Sprite_get_pivot_Injected>(&SpriteGetPivot);
    RegisterInternalCall<icall::Sprite_get_vertices>(&GetSpriteVertices);
    RegisterInternalCall<icall::Sprite_get_triangles>(&GetSpriteIndices);
    RegisterInternalCall<icall::Sprite_get_uv>(&GetSpriteUVs);
}
