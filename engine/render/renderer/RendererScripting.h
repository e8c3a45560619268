// The native side of the script API of renderers: materials, bounds and the property block.
#pragma once
#include <cstdint>
#include "engine/core/math/AABB.h"

class Material;
class Renderer;
class ShaderPropertySheet;

namespace RendererScripting
{
AABB GetBounds(Renderer& renderer);
// Material 0 made unique to the renderer, created when missing.
Material* GetMaterial(Renderer& renderer);
// Null when the renderer has no materials.
Material* GetSharedMaterial(Renderer& renderer);
// Grows an empty list to one; a longer list keeps its length.
void SetMaterial(Renderer& renderer, Material* material);
void SetMaterialArray(Renderer& renderer, Material* const* materials, int count);
// Null clears the renderer's block.
void SetPropertyBlock(Renderer& renderer, ShaderPropertySheet* block);
// Empties the caller's block when the renderer has none.
void GetPropertyBlock(Renderer& renderer, ShaderPropertySheet& block);
} // namespace RendererScripting
