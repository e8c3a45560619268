// Full-target quads drawn with a material: the one path for copying, converting and post-processing
// textures. A small cache holds the eight built-in blit materials, made on first use.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"
#include "engine/core/string/CoreString.h"

class Material;
class Texture;
class RenderTexture;
struct ShaderPassContext;

enum BlitMaterialIndex
{
    kBlitCopy = 0,
    kBlitTexArraySlice = 1,
    kBlitCopyDepth = 2,
    kBlitConvertTexture = 3,
    kBlitToDepth = 4,
    kBlitToDepthMSAA = 5,
    kBlitTexArraySliceToDepth = 6,
    kBlitTexArraySliceToDepthMSAA = 7,
    kBuiltinBlitMaterialCount = 8,
};

enum BlitFlags : uint32_t
{
    kBlitSetRenderTarget = 1u << 0,   // bind the destination even when it looks bound
    kBlitSetMainTexture = 1u << 1,    // "_MainTex" from the source, "_MainTex_ST" from scale and offset
    kBlitRenderTargetFlag = 1u << 2,  // passed to the target binding as its bit 0
};

// Null (with an error logged) while the shader is not registered; nothing is cached then, so the
// next call looks again.
Material* GetBlitMaterial(int index);
Material* GetConvertTextureMaterial();
// Empties the cache (run-time clean-up).
void CleanupBlitMaterials();
// Gives the texture library its blits (copies and script-material blits).
void InstallBlitServices();

// A null source copies the current target's area into the destination.
void BlitTexture(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, const Vector2f& scale,
                 const Vector2f& offset, uint32_t flags);
// A faceIndex of 0 or more goes to the blit's own "_faceIndex": the cube face the shader reads.
void BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, Material& material, int pass,
                      uint32_t flags, int cubeFace, const Vector2f& scale, const Vector2f& offset, float faceIndex = -1.0f);
// Pass -1 draws every pass of the first subshader.
void BlitWithShader(ShaderPassContext& context, Texture* source, RenderTexture* destination, int depthSlice, Material& material,
                    const core::string& materialName, int pass, uint32_t flags, int cubeFace, const Vector2f& scale, const Vector2f& offset,
                    float faceIndex = -1.0f);


