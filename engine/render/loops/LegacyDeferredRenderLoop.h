// The legacy light pre-pass path (rendering path 2): the objects' "PREPASSBASE" passes write
// normals into "Deferred NormalsSpec", every light accumulates into a "Light Buffer" with the
// "m_LegacyDeferred" material, and the objects' "PREPASSFINAL" passes draw again reading
// "_LightBuffer". It shares the deferred shading path's sort, stencil marks and light stencils.
#pragma once
#include "engine/render/loops/DeferredRenderLoop.h"

struct CullResults;
class ShaderLabSubShader;

inline constexpr int32_t kPassTypePrepassBase = 6;
inline constexpr int32_t kPassTypePrepassFinal = 7;
inline constexpr int kLegacyDeferredMinimumPasses = 2;

// The deferred order, then the node's tie-break value: the higher one first.
bool CompareLegacyDeferredEntries(const RenderObjectEntry& a, const RenderNode& nodeA, const RenderObjectEntry& b, const RenderNode& nodeB,
                                  bool coarseDistance);
// The light pass: 1 adds into the HDR buffer, 0 multiplies into the LDR one.
inline int LegacyLightPass(bool hdr)
{
    return hdr ? 1 : 0;
}

// Draws the opaque list (sorted in place) with the light pre-pass; only entries without a usable
// subshader are appended to forwardList. Returns false, having drawn nothing, when the camera has
// no texture target to pair its normals target with: the caller then draws the list forward.
bool RenderLegacyDeferredLighting(RenderLoopContext& context, dynamic_array<RenderObjectEntry>& opaque, dynamic_array<RenderObjectEntry>& forwardList,
                                  CullResults& results, DeferredOutputs& outputs);
// Frees the hidden light pre-pass material.
void CleanupLegacyDeferredMaterials();
