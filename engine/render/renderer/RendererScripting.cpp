#include "engine/render/renderer/RendererScripting.h"
#include "engine/materials/Material.h"
#include "engine/render/renderer/Renderer.h"

namespace RendererScripting
{
AABB GetBounds(Renderer& renderer)
{
    return renderer.GetWorldAABB();
}

Material* GetMaterial(Renderer& renderer)
{
    return renderer.GetInstantiatedMaterial(0);
}

Material* GetSharedMaterial(Renderer& renderer)
{
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    return ObjectCast<Material>(ResolveInstanceID(renderer.GetMaterialID(0)));
}

void SetMaterial(Renderer& renderer, Material* material)
{
    if (renderer.GetMaterialCount() == 0)
        renderer.SetMaterialCount(1);
    renderer.SetMaterial(material != nullptr ? material->GetInstanceID() : 0, 0);
}

void SetMaterialArray(Renderer& renderer, Material* const* materials, int count)
{
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
        renderer.SetMaterial(materials[i] != nullptr ? materials[i]->GetInstanceID() : 0, i);
}

void SetPropertyBlock(Renderer& renderer, ShaderPropertySheet* block)
{
    renderer.SetPropertyBlock(block);
}

void GetPropertyBlock(Renderer& renderer, ShaderPropertySheet& block)
{
    renderer.GetPropertyBlock(block);
}
} // namespace RendererScripting
