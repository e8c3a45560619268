#include "engine/render/renderer/RendererBindings.h"

#include <cstring>
#include "engine/materials/Material.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/Transform.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScripting.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/RendererABI.h"

namespace
{
static_assert(sizeof(icall::AABBABI) == sizeof(AABB));
static_assert(sizeof(icall::ColorABI) == sizeof(ColorRGBAf));

// A new managed array of the core module's class, one element per referenced object (null for
// missing ones).
template<class Reference, class Resolve>
System::ArrayBase* ObjectArrayToManaged(const char* className, const dynamic_array<Reference>& references, Resolve resolve)
{
    ManagedClass* elementClass = FindCoreModuleClass("RederEngine", className);
    if (elementClass == nullptr)
        ThrowManagedException(MakeArgumentException("Cannot unmarshal. No scripting class type for element!"));
    System::ArrayBase* array = NewManagedArray(elementClass, uint32_t(references.size()));
    for (size_t i = 0; i < references.size(); ++i)
        ManagedArraySetElement(array, int32_t(i), ToManaged(resolve(references[i])));
    return array;
}

void RendererGetBounds(System::Object* self, icall::AABBABI* result)
{
    const AABB bounds = RendererScripting::GetBounds(GetNativeSelf<Renderer>(self));
    std::memcpy(result, &bounds, sizeof(*result));
}

System::Object* RendererGetMaterial(System::Object* self)
{
    return ToManaged(RendererScripting::GetMaterial(GetNativeSelf<Renderer>(self)));
}

System::Object* RendererGetSharedMaterial(System::Object* self)
{
    return ToManaged(RendererScripting::GetSharedMaterial(GetNativeSelf<Renderer>(self)));
}

void RendererSetMaterial(System::Object* self, System::Object* material)
{
    Renderer& renderer = GetNativeSelf<Renderer>(self);
    RendererScripting::SetMaterial(renderer, OptionalNative<Material>(material));
}

void RendererSetMaterialArray(System::Object* self, System::ArrayBase* m)
{
    Renderer& renderer = GetNativeSelf<Renderer>(self);
    RequireArgument(m, "m");
    ManagedArrayView<System::Object*> elements(m);
    dynamic_array<Material*> materials(kMemTempAlloc);
    materials.reserve(elements.size());
    for (System::Object* element : elements)
        materials.push_back(OptionalNative<Material>(element));
    RendererScripting::SetMaterialArray(renderer, materials.data(), int(materials.size()));
}

void RendererSetPropertyBlock(System::Object* self, System::Object* properties)
{
    Renderer& renderer = GetNativeSelf<Renderer>(self);
    RendererScripting::SetPropertyBlock(renderer, static_cast<ShaderPropertySheet*>(GetCachedPtr(properties)));
}

void RendererGetPropertyBlock(System::Object* self, System::Object* dest)
{
    Renderer& renderer = GetNativeSelf<Renderer>(self);
    ShaderPropertySheet* block = static_cast<ShaderPropertySheet*>(GetCachedPtr(dest));
    RequireArgument(block, "dest");
    RendererScripting::GetPropertyBlock(renderer, *block);
}

bool RendererGetEnabled(System::Object* self)
{
    return GetNativeSelf<Renderer>(self).GetEnabled();
}

void RendererSetEnabled(System::Object* self, bool enabled)
{
    GetNativeSelf<Renderer>(self).SetEnabled(enabled);
}

bool RendererGetIsVisible(System::Object* self)
{
    return GetNativeSelf<Renderer>(self).IsVisible();
}

int32_t RendererGetSortingLayerID(System::Object* self)
{
    return GetNativeSelf<Renderer>(self).GetSortingLayerID();
}

void RendererSetSortingLayerID(System::Object* self, int32_t id)
{
    GetNativeSelf<Renderer>(self).SetSortingLayerID(id);
}

int32_t RendererGetSortingOrder(System::Object* self)
{
    return GetNativeSelf<Renderer>(self).GetSortingOrder();
}

void RendererSetSortingOrder(System::Object* self, int32_t order)
{
    GetNativeSelf<Renderer>(self).SetSortingOrder(int16_t(uint16_t(uint32_t(order))));
}

System::ArrayBase* RendererGetSharedMaterialArray(System::Object* self)
{
    const dynamic_array<InstanceID>& materials = GetNativeSelf<Renderer>(self).GetMaterialIDs();
    return ObjectArrayToManaged("Material", materials, [](InstanceID id) { return InstanceIDToObject(id); });
}

void SkinnedSetQuality(System::Object* self, int32_t quality)
{
    GetNativeSelf<SkinnedMeshRenderer>(self).SetQuality(quality);
}

void SkinnedSetRootBone(System::Object* self, System::Object* rootBone)
{
    SkinnedMeshRenderer& renderer = GetNativeSelf<SkinnedMeshRenderer>(self);
    renderer.SetRootBone(OptionalNative<Transform>(rootBone));
}

System::ArrayBase* SkinnedGetBones(System::Object* self)
{
    const dynamic_array<PPtr<Transform>>& bones = GetNativeSelf<SkinnedMeshRenderer>(self).GetBones();
    return ObjectArrayToManaged("Transform", bones, [](const PPtr<Transform>& bone) { return static_cast<Object*>(bone.Resolve()); });
}

void SkinnedSetBones(System::Object* self, System::ArrayBase* bones)
{
    SkinnedMeshRenderer& renderer = GetNativeSelf<SkinnedMeshRenderer>(self);
    ManagedArrayView<System::Object*> elements(bones);
    dynamic_array<PPtr<Transform>> references(kMemTempAlloc);
    references.reserve(elements.size());
    for (System::Object* element : elements)
        references.push_back(PPtr<Transform>::FromInstanceID(InstanceIDOfManagedObject(element)));
    renderer.SetBones(references);
}

System::Object* SkinnedGetSharedMesh(System::Object* self)
{
    return ToManaged(GetNativeSelf<SkinnedMeshRenderer>(self).GetMesh());
}

void SkinnedSetSharedMesh(System::Object* self, System::Object* mesh)
{
    SkinnedMeshRenderer& renderer = GetNativeSelf<SkinnedMeshRenderer>(self);
    renderer.SetMesh(OptionalNative<Mesh>(mesh));
}

void SkinnedSetLocalAABB(System::Object* self, const icall::AABBABI* bounds)
{
    SkinnedMeshRenderer& renderer = GetNativeSelf<SkinnedMeshRenderer>(self);
    const AABB box(Vector3f(bounds->center.x, bounds->center.y, bounds->center.z), Vector3f(bounds->extents.x, bounds->extents.y, bounds->extents.z));
    renderer.SetLocalAABB(box);
}

void LineSetPositionCount(System::Object* self, int32_t count)
{
    GetNativeSelf<LineRenderer>(self).SetPositionCount(count);
}

void LineSetPosition(System::Object* self, int32_t index, const icall::Vector3ABI* position)
{
    GetNativeSelf<LineRenderer>(self).SetPosition(index, Vector3f(position->x, position->y, position->z));
}

void LineSetStartWidth(System::Object* self, float width)
{
    GetNativeSelf<LineRenderer>(self).SetStartWidth(width);
}

void LineSetEndWidth(System::Object* self, float width)
{
    GetNativeSelf<LineRenderer>(self).SetEndWidth(width);
}

float TrailGetTime(System::Object* self)
{
    return GetNativeSelf<TrailRenderer>(self).GetTime();
}

void TrailSetTime(System::Object* self, float time)
{
    GetNativeSelf<TrailRenderer>(self).SetTime(time);
}

System::Object* SpriteRendererGetSprite(System::Object* self)
{
    return ToManaged(InstanceIDToObject(GetNativeSelf<SpriteRenderer>(self).GetSprite()));
}

void SpriteRendererSetSprite(System::Object* self, System::Object* sprite)
{
    SpriteRenderer& renderer = GetNativeSelf<SpriteRenderer>(self);
    renderer.SetSprite(InstanceIDOfManagedObject(sprite));
}

void SpriteRendererGetColor(System::Object* self, icall::ColorABI* result)
{
    const ColorRGBAf& color = GetNativeSelf<SpriteRenderer>(self).GetColor();
    std::memcpy(result, &color, sizeof(*result));
}

void SpriteRendererSetColor(System::Object* self, const icall::ColorABI* color)
{
    GetNativeSelf<SpriteRenderer>(self).SetColor(ColorRGBAf(color->r, color->g, color->b, color->a));
}

int32_t SortingLayerGetLayerValueFromID(int32_t id)
{
    return GetTagManager().GetSortingLayerValueFromUniqueID(uint32_t(id));
}

bool ReflectionSystemBuiltinUpdate()
{
    return GetReflectionProbes().Update();
}
} // namespace

void RegisterRendererInternalCalls()
{
    RegisterInternalCall<icall::Renderer_get_bounds_Injected>(&RendererGetBounds);
    RegisterInternalCall<icall::Renderer_GetMaterial>(&RendererGetMaterial);
    RegisterInternalCall<icall::Renderer_GetSharedMaterial>(&RendererGetSharedMaterial);
    RegisterInternalCall<icall::Renderer_SetMaterial>(&RendererSetMaterial);
    RegisterInternalCall<icall::Renderer_SetMaterialArray>(&RendererSetMaterialArray);
    RegisterInternalCall<icall::Renderer_Internal_SetPropertyBlock>(&RendererSetPropertyBlock);
    RegisterInternalCall<icall::Renderer_Internal_GetPropertyBlock>(&RendererGetPropertyBlock);
    RegisterInternalCall<icall::Renderer_get_enabled>(&RendererGetEnabled);
    RegisterInternalCall<icall::Renderer_set_enabled>(&RendererSetEnabled);
    RegisterInternalCall<icall::Renderer_get_isVisible>(&RendererGetIsVisible);
    RegisterInternalCall<icall::Renderer_get_sortingLayerID>(&RendererGetSortingLayerID);
    RegisterInternalCall<icall::Renderer_set_sortingLayerID>(&RendererSetSortingLayerID);
    RegisterInternalCall<icall::Renderer_get_sortingOrder>(&RendererGetSortingOrder);
    RegisterInternalCall<icall::Renderer_set_sortingOrder>(&RendererSetSortingOrder);
    RegisterInternalCall<icall::Renderer_GetSharedMaterialArray>(&RendererGetSharedMaterialArray);
}

void RegisterSkinnedMeshRendererInternalCalls()
{
    RegisterInternalCall<icall::SkinnedMeshRenderer_set_quality>(&SkinnedSetQuality);
    RegisterInternalCall<icall::SkinnedMeshRenderer_set_rootBone>(&SkinnedSetRootBone);
    RegisterInternalCall<icall::SkinnedMeshRenderer_get_bones>(&SkinnedGetBones);
    RegisterInternalCall<icall::SkinnedMeshRenderer_set_bones>(&SkinnedSetBones);
    RegisterInternalCall<icall::SkinnedMeshRenderer_get_sharedMesh>(&SkinnedGetSharedMesh);
    RegisterInternalCall<icall::SkinnedMeshRenderer_set_sharedMesh>(&SkinnedSetSharedMesh);
    RegisterInternalCall<icall::SkinnedMeshRenderer_SetLocalAABB_Injected>(&SkinnedSetLocalAABB);
}

void RegisterLineRendererInternalCalls()
{
    RegisterInternalCall<icall::LineRenderer_set_positionCount>(&LineSetPositionCount);
    RegisterInternalCall<icall::LineRenderer_SetPosition_Injected>(&LineSetPosition);
    RegisterInternalCall<icall::LineRenderer_set_startWidth>(&LineSetStartWidth);
    RegisterInternalCall<icall::LineRenderer_set_endWidth>(&LineSetEndWidth);
}

void RegisterTrailRendererInternalCalls()
{
    RegisterInternalCall<icall::TrailRenderer_get_time>(&TrailGetTime);
    RegisterInternalCall<icall::TrailRenderer_set_time>(&TrailSetTime);
}

void RegisterSpriteRendererInternalCalls()
{
    RegisterInternalCall<icall::SpriteRenderer_get_sprite>(&SpriteRendererGetSprite);
    RegisterInternalCall<icall::SpriteRenderer_set_sprite>(&SpriteRendererSetSprite);
    RegisterInternalCall<icall::SpriteRenderer_get_color_Injected>(&SpriteRendererGetColor);
    RegisterInternalCall<icall::SpriteRenderer_set_color_Injected>(&SpriteRendererSetColor);
}

void RegisterSortingLayerInternalCalls()
{
    RegisterInternalCall<icall::SortingLayer_GetLayerValueFromID>(&SortingLayerGetLayerValueFromID);
}

void RegisterBuiltinRuntimeReflectionSystemInternalCalls()
{
    RegisterInternalCall<icall::BuiltinRuntimeReflectionSystem_BuiltinUpdate>(&ReflectionSystemBuiltinUpdate);
}
