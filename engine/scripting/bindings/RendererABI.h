// Internal calls of RederEngine.Renderer and its kinds (SkinnedMeshRenderer, LineRenderer,
// TrailRenderer, SpriteRenderer), RederEngine.SortingLayer, the built-in reflection system and
// RederEngine.GUILayer. Each with a self raises System.NullReferenceException when it is null or
// destroyed; value types cross by pointer.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/CurveABI.h"
#include "engine/scripting/bindings/MeshABI.h"
#include "engine/scripting/bindings/TransformABI.h"

namespace System { class Object; class ArrayBase; }

namespace icall
{
REDER_INTERNAL_CALL_ABI(Renderer_get_bounds_Injected, "RederEngine.Renderer::get_bounds_Injected", "(RederEngine.Bounds&)",
                        void(System::Object* self, AABBABI* result));
// The renderer's own copy of its first material, made on first use.
REDER_INTERNAL_CALL_ABI(Renderer_GetMaterial, "RederEngine.Renderer::GetMaterial", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Renderer_GetSharedMaterial, "RederEngine.Renderer::GetSharedMaterial", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(Renderer_SetMaterial, "RederEngine.Renderer::SetMaterial", "(RederEngine.Material)",
                        void(System::Object* self, System::Object* material));
// Null m raises System.ArgumentNullException for "m"; null or destroyed elements stay empty slots.
REDER_INTERNAL_CALL_ABI(Renderer_SetMaterialArray, "RederEngine.Renderer::SetMaterialArray", "(RederEngine.Material[])",
                        void(System::Object* self, System::ArrayBase* m));
// A null block clears the renderer's.
REDER_INTERNAL_CALL_ABI(Renderer_Internal_SetPropertyBlock, "RederEngine.Renderer::Internal_SetPropertyBlock",
                        "(RederEngine.MaterialPropertyBlock)", void(System::Object* self, System::Object* properties));
// A null dest (or one without its native block) raises System.ArgumentNullException for "dest".
REDER_INTERNAL_CALL_ABI(Renderer_Internal_GetPropertyBlock, "RederEngine.Renderer::Internal_GetPropertyBlock",
                        "(RederEngine.MaterialPropertyBlock)", void(System::Object* self, System::Object* dest));
REDER_INTERNAL_CALL_ABI(Renderer_get_enabled, "RederEngine.Renderer::get_enabled", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Renderer_set_enabled, "RederEngine.Renderer::set_enabled", "(System.Boolean)", void(System::Object* self, bool enabled));
REDER_INTERNAL_CALL_ABI(Renderer_get_isVisible, "RederEngine.Renderer::get_isVisible", "()", bool(System::Object* self));
REDER_INTERNAL_CALL_ABI(Renderer_get_sortingLayerID, "RederEngine.Renderer::get_sortingLayerID", "()", int32_t(System::Object* self));
// An id the tag manager does not know logs and changes nothing.
REDER_INTERNAL_CALL_ABI(Renderer_set_sortingLayerID, "RederEngine.Renderer::set_sortingLayerID", "(System.Int32)",
                        void(System::Object* self, int32_t id));
REDER_INTERNAL_CALL_ABI(Renderer_get_sortingOrder, "RederEngine.Renderer::get_sortingOrder", "()", int32_t(System::Object* self));
// Stored in 16 bits: values outside -32768 to 32767 wrap.
REDER_INTERNAL_CALL_ABI(Renderer_set_sortingOrder, "RederEngine.Renderer::set_sortingOrder", "(System.Int32)",
                        void(System::Object* self, int32_t order));
// A new RederEngine.Material[]; missing materials are null elements.
REDER_INTERNAL_CALL_ABI(Renderer_GetSharedMaterialArray, "RederEngine.Renderer::GetSharedMaterialArray", "()",
                        System::ArrayBase*(System::Object* self));

REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_set_quality, "RederEngine.SkinnedMeshRenderer::set_quality", "(RederEngine.SkinQuality)",
                        void(System::Object* self, int32_t quality));
REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_set_rootBone, "RederEngine.SkinnedMeshRenderer::set_rootBone", "(RederEngine.Transform)",
                        void(System::Object* self, System::Object* rootBone));
// A new RederEngine.Transform[]; missing bones are null elements.
REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_get_bones, "RederEngine.SkinnedMeshRenderer::get_bones", "()", System::ArrayBase*(System::Object* self));
REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_set_bones, "RederEngine.SkinnedMeshRenderer::set_bones", "(RederEngine.Transform[])",
                        void(System::Object* self, System::ArrayBase* bones));
REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_get_sharedMesh, "RederEngine.SkinnedMeshRenderer::get_sharedMesh", "()",
                        System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_set_sharedMesh, "RederEngine.SkinnedMeshRenderer::set_sharedMesh", "(RederEngine.Mesh)",
                        void(System::Object* self, System::Object* mesh));
REDER_INTERNAL_CALL_ABI(SkinnedMeshRenderer_SetLocalAABB_Injected, "RederEngine.SkinnedMeshRenderer::SetLocalAABB_Injected",
                        "(RederEngine.Bounds&)", void(System::Object* self, const AABBABI* bounds));

REDER_INTERNAL_CALL_ABI(SpriteRenderer_get_sprite, "RederEngine.SpriteRenderer::get_sprite", "()", System::Object*(System::Object* self));
REDER_INTERNAL_CALL_ABI(SpriteRenderer_set_sprite, "RederEngine.SpriteRenderer::set_sprite", "(RederEngine.Sprite)",
                        void(System::Object* self, System::Object* sprite));
REDER_INTERNAL_CALL_ABI(SpriteRenderer_get_color_Injected, "RederEngine.SpriteRenderer::get_color_Injected", "(RederEngine.Color&)",
                        void(System::Object* self, ColorABI* result));
// A plain store: the next frame draws with it.
REDER_INTERNAL_CALL_ABI(SpriteRenderer_set_color_Injected, "RederEngine.SpriteRenderer::set_color_Injected", "(RederEngine.Color&)",
                        void(System::Object* self, const ColorABI* color));

// Static: the sorting-layer value of a unique layer id (0 when unknown).
REDER_INTERNAL_CALL_ABI(SortingLayer_GetLayerValueFromID, "RederEngine.SortingLayer::GetLayerValueFromID", "(System.Int32)", int32_t(int32_t id));
// Static: one step of the reflection-probe manager's built-in update.
REDER_INTERNAL_CALL_ABI(BuiltinRuntimeReflectionSystem_BuiltinUpdate, "RederEngine.Experimental.Rendering.BuiltinRuntimeReflectionSystem::BuiltinUpdate",
                        "()", bool());

// A negative count logs "LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!" and sets 0.
REDER_INTERNAL_CALL_ABI(LineRenderer_set_positionCount, "RederEngine.LineRenderer::set_positionCount", "(System.Int32)",
                        void(System::Object* self, int32_t count));
// An index outside the points logs "LineRenderer.SetPosition index out of bounds!" and changes nothing.
REDER_INTERNAL_CALL_ABI(LineRenderer_SetPosition_Injected, "RederEngine.LineRenderer::SetPosition_Injected", "(System.Int32,RederEngine.Vector3&)",
                        void(System::Object* self, int32_t index, const Vector3ABI* position));
// Copy on write; with a width multiplier of 0 the width curve keeps its key.
REDER_INTERNAL_CALL_ABI(LineRenderer_set_startWidth, "RederEngine.LineRenderer::set_startWidth", "(System.Single)", void(System::Object* self, float width));
REDER_INTERNAL_CALL_ABI(LineRenderer_set_endWidth, "RederEngine.LineRenderer::set_endWidth", "(System.Single)", void(System::Object* self, float width));

REDER_INTERNAL_CALL_ABI(TrailRenderer_get_time, "RederEngine.TrailRenderer::get_time", "()", float(System::Object* self));
REDER_INTERNAL_CALL_ABI(TrailRenderer_set_time, "RederEngine.TrailRenderer::set_time", "(System.Single)", void(System::Object* self, float time));

// The GUI element of the layer's camera under the screen position, or null.
REDER_INTERNAL_CALL_ABI(GUILayer_HitTest_Injected, "RederEngine.GUILayer::HitTest_Injected", "(RederEngine.Vector2&)",
                        System::Object*(System::Object* self, const Vector2ABI* screenPosition));
} // namespace icall
