// RederEngine.Sprite: a rectangle of a texture with a pivot, a pixels-per-unit scale, borders, a
// generated mesh and, inside an atlas, its packing facts. Storage is native; the managed side adds
// the creation checks and the texture-rectangle rule of packed sprites. RederEngine.U2D.SpriteAtlas
// answers whether a sprite can be bound to it.
#pragma once
#include "api/core/Object.h"
#include "api/core/Texture.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "api/core/math/Vector4.h"

namespace RederEngine
{
class Sprite final : public Object
{
    REDER_CLASS(Sprite, Object);

    int32_t GetPackingMode();
    int32_t GetPackingRotation();
    int32_t GetPacked();
    bool get_packed() { return GetPacked() == 1; }
    int32_t get_packingMode() { return GetPackingMode(); }
    int32_t get_packingRotation() { return GetPackingRotation(); }
    Rect GetTextureRect();
    // Zeros for a sprite whose outline, not its rectangle, was packed.
    Rect get_textureRect();
    Vector4 GetInnerUVs();
    Vector4 GetOuterUVs();
    Vector4 GetPadding();
    Bounds get_bounds();
    Rect get_rect();
    // Left, bottom, right, top.
    Vector4 get_border();
    Vector2 get_pivot();
    Ref<Texture2D> get_texture();
    Ref<Texture2D> get_associatedAlphaSplitTexture();
    float get_pixelsPerUnit();
    Ref<System::Array<Vector2>> get_vertices();
    Ref<System::Array<uint16_t>> get_triangles();
    Ref<System::Array<Vector2>> get_uv();

    static Ref<Sprite> CreateSprite(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                                    Vector4 border, bool generateFallbackPhysicsShape);
    // Null for a null or destroyed texture; System.ArgumentException for a rectangle past the
    // texture or a pixels-per-unit of zero or below. Negative x and y and NaN scales go through.
    static Ref<Sprite> Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                              Vector4 border, bool generateFallbackPhysicsShape);
    static Ref<Sprite> Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                              Vector4 border)
    {
        return Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border, false);
    }
    static Ref<Sprite> Create(Ref<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType)
    {
        return Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, Vector4{0, 0, 0, 0}, false);
    }
};

namespace U2D
{
class SpriteAtlas final : public Object
{
    REDER_CLASS(SpriteAtlas, Object);

    bool CanBindTo(Ref<Sprite> sprite);
};
} // namespace U2D

namespace Experimental::U2D
{
// One bone of a sprite's skeleton, as the skinning API hands it to scripts.
struct SpriteBone
{
    Ref<System::String> m_Name;
    Vector3 m_Position;
    Quaternion m_Rotation;
    float m_Length;
    int32_t m_ParentId;

    static ManagedClass* ClassOf() { return Boxed<SpriteBone>::ClassOf(); }
};
} // namespace Experimental::U2D
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Experimental::U2D::SpriteBone);
