#include "api/core/Renderer.h"

#include "api/core/Mesh.h"
#include "api/core/Sprite.h"
#include "api/core/Transform.h"
#include "engine/scripting/bindings/RendererABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
static_assert(sizeof(Vector3) == sizeof(icall::Vector3ABI));
static_assert(sizeof(Bounds) == sizeof(icall::AABBABI));
static_assert(sizeof(Color) == sizeof(icall::ColorABI));

Bounds Renderer::get_bounds()
{
    Bounds bounds{};
    InternalCall<icall::Renderer_get_bounds_Injected>()(this, reinterpret_cast<icall::AABBABI*>(&bounds));
    return bounds;
}

Ref<Material> Renderer::get_material() { return static_cast<Material*>(InternalCall<icall::Renderer_GetMaterial>()(this)); }
void Renderer::set_material(Ref<Material> material) { InternalCall<icall::Renderer_SetMaterial>()(this, material.Get()); }
Ref<Material> Renderer::get_sharedMaterial() { return static_cast<Material*>(InternalCall<icall::Renderer_GetSharedMaterial>()(this)); }
Ref<System::Array<Material>> Renderer::get_sharedMaterials()
{
    return Cast<System::Array<Material>>(Ref<System::ArrayBase>(InternalCall<icall::Renderer_GetSharedMaterialArray>()(this)));
}
void Renderer::set_sharedMaterials(Ref<System::Array<Material>> materials) { InternalCall<icall::Renderer_SetMaterialArray>()(this, materials.Get()); }
void Renderer::SetPropertyBlock(Ref<MaterialPropertyBlock> properties)
{
    InternalCall<icall::Renderer_Internal_SetPropertyBlock>()(this, properties.Get());
}
void Renderer::GetPropertyBlock(Ref<MaterialPropertyBlock> dest) { InternalCall<icall::Renderer_Internal_GetPropertyBlock>()(this, dest.Get()); }
bool Renderer::get_enabled() { return InternalCall<icall::Renderer_get_enabled>()(this); }
void Renderer::set_enabled(bool value) { InternalCall<icall::Renderer_set_enabled>()(this, value); }
bool Renderer::get_isVisible() { return InternalCall<icall::Renderer_get_isVisible>()(this); }
int32_t Renderer::get_sortingLayerID() { return InternalCall<icall::Renderer_get_sortingLayerID>()(this); }
void Renderer::set_sortingLayerID(int32_t value) { InternalCall<icall::Renderer_set_sortingLayerID>()(this, value); }
int32_t Renderer::get_sortingOrder() { return InternalCall<icall::Renderer_get_sortingOrder>()(this); }
void Renderer::set_sortingOrder(int32_t value) { InternalCall<icall::Renderer_set_sortingOrder>()(this, value); }

void SkinnedMeshRenderer::set_quality(int32_t value) { InternalCall<icall::SkinnedMeshRenderer_set_quality>()(this, value); }
void SkinnedMeshRenderer::set_rootBone(Ref<Transform> value) { InternalCall<icall::SkinnedMeshRenderer_set_rootBone>()(this, value.Get()); }
Ref<System::Array<Transform>> SkinnedMeshRenderer::get_bones()
{
    return Cast<System::Array<Transform>>(Ref<System::ArrayBase>(InternalCall<icall::SkinnedMeshRenderer_get_bones>()(this)));
}
void SkinnedMeshRenderer::set_bones(Ref<System::Array<Transform>> value) { InternalCall<icall::SkinnedMeshRenderer_set_bones>()(this, value.Get()); }
Ref<Mesh> SkinnedMeshRenderer::get_sharedMesh() { return static_cast<Mesh*>(InternalCall<icall::SkinnedMeshRenderer_get_sharedMesh>()(this)); }
void SkinnedMeshRenderer::set_sharedMesh(Ref<Mesh> value) { InternalCall<icall::SkinnedMeshRenderer_set_sharedMesh>()(this, value.Get()); }
void SkinnedMeshRenderer::SetLocalAABB(Bounds bounds)
{
    InternalCall<icall::SkinnedMeshRenderer_SetLocalAABB_Injected>()(this, reinterpret_cast<const icall::AABBABI*>(&bounds));
}

Ref<Sprite> SpriteRenderer::get_sprite() { return static_cast<Sprite*>(InternalCall<icall::SpriteRenderer_get_sprite>()(this)); }
void SpriteRenderer::set_sprite(Ref<Sprite> value) { InternalCall<icall::SpriteRenderer_set_sprite>()(this, value.Get()); }
Color SpriteRenderer::get_color()
{
    Color color{};
    InternalCall<icall::SpriteRenderer_get_color_Injected>()(this, reinterpret_cast<icall::ColorABI*>(&color));
    return color;
}
void SpriteRenderer::set_color(Color value)
{
    InternalCall<icall::SpriteRenderer_set_color_Injected>()(this, reinterpret_cast<const icall::ColorABI*>(&value));
}

void LineRenderer::set_positionCount(int32_t value) { InternalCall<icall::LineRenderer_set_positionCount>()(this, value); }
void LineRenderer::SetPosition(int32_t index, Vector3 position)
{
    InternalCall<icall::LineRenderer_SetPosition_Injected>()(this, index, reinterpret_cast<const icall::Vector3ABI*>(&position));
}
void LineRenderer::set_startWidth(float value) { InternalCall<icall::LineRenderer_set_startWidth>()(this, value); }
void LineRenderer::set_endWidth(float value) { InternalCall<icall::LineRenderer_set_endWidth>()(this, value); }

float TrailRenderer::get_time() { return InternalCall<icall::TrailRenderer_get_time>()(this); }
void TrailRenderer::set_time(float value) { InternalCall<icall::TrailRenderer_set_time>()(this, value); }

REDER_CLASS_BEGIN(Renderer, "RederEngine", "Renderer")
    REDER_METHOD(get_bounds);
    REDER_METHOD(get_material);
    REDER_METHOD(set_material);
    REDER_METHOD(get_sharedMaterial);
    REDER_METHOD(set_sharedMaterial);
    REDER_METHOD(get_sharedMaterials);
    REDER_METHOD(set_sharedMaterials);
    REDER_METHOD(SetPropertyBlock);
    REDER_METHOD(GetPropertyBlock);
    REDER_METHOD(get_enabled);
    REDER_METHOD(set_enabled);
    REDER_METHOD(get_isVisible);
    REDER_METHOD(get_sortingLayerID);
    REDER_METHOD(set_sortingLayerID);
    REDER_METHOD(get_sortingOrder);
    REDER_METHOD(set_sortingOrder);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_get_bounds_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_GetMaterial);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_GetSharedMaterial);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_SetMaterial);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_SetMaterialArray);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_Internal_SetPropertyBlock);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_Internal_GetPropertyBlock);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_get_enabled);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_set_enabled);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_get_isVisible);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_get_sortingLayerID);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_set_sortingLayerID);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_get_sortingOrder);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_set_sortingOrder);
    REDER_INTERNAL_CALL_SITE(icall::Renderer_GetSharedMaterialArray);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LineRenderer, "RederEngine", "LineRenderer")
    REDER_METHOD(set_positionCount);
    REDER_METHOD(SetPointCount);
    REDER_METHOD(SetPosition);
    REDER_METHOD(set_startWidth);
    REDER_METHOD(set_endWidth);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_set_positionCount);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_SetPosition_Injected);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_set_startWidth);
    REDER_INTERNAL_CALL_SITE(icall::LineRenderer_set_endWidth);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrailRenderer, "RederEngine", "TrailRenderer")
    REDER_METHOD(get_time);
    REDER_METHOD(set_time);
    REDER_INTERNAL_CALL_SITE(icall::TrailRenderer_get_time);
    REDER_INTERNAL_CALL_SITE(icall::TrailRenderer_set_time);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MeshRenderer, "RederEngine", "MeshRenderer")
    REDER_METHOD(DontStripMeshRenderer);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SkinnedMeshRenderer, "RederEngine", "SkinnedMeshRenderer")
    REDER_METHOD(set_quality);
    REDER_METHOD(set_rootBone);
    REDER_METHOD(get_bones);
    REDER_METHOD(set_bones);
    REDER_METHOD(get_sharedMesh);
    REDER_METHOD(set_sharedMesh);
    REDER_METHOD(SetLocalAABB);
    REDER_METHOD(set_localBounds);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_set_quality);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_set_rootBone);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_get_bones);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_set_bones);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_get_sharedMesh);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_set_sharedMesh);
    REDER_INTERNAL_CALL_SITE(icall::SkinnedMeshRenderer_SetLocalAABB_Injected);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SpriteRenderer, "RederEngine", "SpriteRenderer")
    REDER_METHOD(get_sprite);
    REDER_METHOD(set_sprite);
    REDER_METHOD(get_color);
    REDER_METHOD(set_color);
    REDER_INTERNAL_CALL_SITE(icall::SpriteRenderer_get_sprite);
    REDER_INTERNAL_CALL_SITE(icall::SpriteRenderer_set_sprite);
    REDER_INTERNAL_CALL_SITE(icall::SpriteRenderer_get_color_Injected);
    REDER_INTERNAL_CALL_SITE(icall::SpriteRenderer_set_color_Injected);
REDER_CLASS_END()
} // namespace RederEngine
