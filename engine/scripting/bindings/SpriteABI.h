// Internal calls of RederEngine.Sprite. Every call but CreateSprite_Injected has a self and raises
// System.NullReferenceException (empty message) when it is null or destroyed; value types cross
// by pointer, results through the last pointer.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/MeshABI.h"
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; class ArrayBase; }

namespace icall
{
// RederEngine.Vector4 as sprites hand it out (UV rectangles, borders, padding).
struct SpriteVector4ABI
{
    float x, y, z, w;
};

// Bits of the render data's settings word: packed (0), packing mode (1), rotation (2 to 5).
REDER_INTERNAL_CALL_ABI(Sprite_GetPackingMode, "RederEngine.Sprite::GetPackingMode", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_GetPackingRotation, "RederEngine.Sprite::GetPackingRotation", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_GetPacked, "RederEngine.Sprite::GetPacked", "()", int32_t(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_GetTextureRect_Injected, "RederEngine.Sprite::GetTextureRect_Injected", "(RederEngine.Rect&)",
                        void(System::Object* self, RectABI* result));
REDER_INTERNAL_CALL_ABI(Sprite_GetInnerUVs_Injected, "RederEngine.Sprite::GetInnerUVs_Injected", "(RederEngine.Vector4&)",
                        void(System::Object* self, SpriteVector4ABI* result));
REDER_INTERNAL_CALL_ABI(Sprite_GetOuterUVs_Injected, "RederEngine.Sprite::GetOuterUVs_Injected", "(RederEngine.Vector4&)",
                        void(System::Object* self, SpriteVector4ABI* result));
REDER_INTERNAL_CALL_ABI(Sprite_GetPadding_Injected, "RederEngine.Sprite::GetPadding_Injected", "(RederEngine.Vector4&)",
                        void(System::Object* self, SpriteVector4ABI* result));
// Static: a null or destroyed texture reaches the engine as null; null when no sprite was made.
REDER_INTERNAL_CALL_ABI(Sprite_CreateSprite_Injected, "RederEngine.Sprite::CreateSprite_Injected",
                        "(RederEngine.Texture2D,RederEngine.Rect&,RederEngine.Vector2&,System.Single,System.UInt32,RederEngine.SpriteMeshType,"
                        "RederEngine.Vector4&,System.Boolean)",
                        System::Object*(System::Object* texture, const RectABI* rect, const Vector2ABI* pivot, float pixelsPerUnit, uint32_t extrude,
                                        int32_t meshType, const SpriteVector4ABI* border, bool generateFallbackPhysicsShape));
REDER_INTERNAL_CALL_ABI(Sprite_get_bounds_Injected, "RederEngine.Sprite::get_bounds_Injected", "(RederEngine.Bounds&)",
                        void(System::Object* self, AABBABI* result));
REDER_INTERNAL_CALL_ABI(Sprite_get_rect_Injected, "RederEngine.Sprite::get_rect_Injected", "(RederEngine.Rect&)",
                        void(System::Object* self, RectABI* result));
REDER_INTERNAL_CALL_ABI(Sprite_get_border_Injected, "RederEngine.Sprite::get_border_Injected", "(RederEngine.Vector4&)",
                        void(System::Object* self, SpriteVector4ABI* result));
REDER_INTERNAL_CALL_ABI(Sprite_get_texture, "RederEngine.Sprite::get_texture", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_get_pixelsPerUnit, "RederEngine.Sprite::get_pixelsPerUnit", "()", float(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_get_associatedAlphaSplitTexture, "RederEngine.Sprite::get_associatedAlphaSplitTexture", "()",
                        System::Object*(System::Object* self));
// The pivot in pixels: (rect width × pivot x, rect height × pivot y).
REDER_INTERNAL_CALL_ABI(Sprite_get_pivot_Injected, "RederEngine.Sprite::get_pivot_Injected", "(RederEngine.Vector2&)",
                        void(System::Object* self, Vector2ABI* result));
// Vector2[], UInt16[] and Vector2[] copies of the sprite mesh.
REDER_INTERNAL_CALL_ABI(Sprite_get_vertices, "RederEngine.Sprite::get_vertices", "()", System::ArrayBase*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_get_triangles, "RederEngine.Sprite::get_triangles", "()", System::ArrayBase*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Sprite_get_uv, "RederEngine.Sprite::get_uv", "()", System::ArrayBase*(System::Object* self));
} // namespace icall
