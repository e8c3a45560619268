// The skinned strip mesh: a flat textured band built straight along +y in bind space, one segment
// per bone, so that a skinned renderer bends it with its bones. Each segment has a low vertex pair
// at a quarter and a high pair at three quarters of its length, weighted 0.8 to its own bone and
// 0.2 to its neighbour; the band's two ends are stretched to the chain's ends.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"

namespace StripMesh
{
using SegmentLength = System::FuncOf<int32_t, float>;

// Builds into the renderer's shared mesh (cleared and reused; a new one without); the total length.
// w width, T texture length, c first-segment length (it sets the end stretch), h the U at the
// band's middle, side the width axis (its y plays no part), t0 the offset across, k the V tiling,
// vs the V at the start.
float BuildStripMesh(Ref<RederEngine::SkinnedMeshRenderer> renderer, int32_t n, Ref<SegmentLength> lengthOf, bool vertexColors, float w, float T, float c,
                     float h, RederEngine::Vector3 side, float t0, float k, float vs, RederEngine::Color colour);
// Every segment s long.
float BuildUniformStripMesh(Ref<RederEngine::SkinnedMeshRenderer> renderer, int32_t n, bool vertexColors, float w, float T, float c, float s, float h,
                            RederEngine::Vector3 side, float t0, float k, float vs, RederEngine::Color colour);
// One segment per bone of the renderer over a total length Lt: U runs from u0 to u0 + w / T and V
// ends at 1 - topInset at the far end.
float BuildStripMeshOverBones(Ref<RederEngine::SkinnedMeshRenderer> renderer, bool vertexColors, float w, float Lt, float T, float u0, float topInset,
                              RederEngine::Color colour);
void SetMeshColors(Ref<RederEngine::Mesh> mesh, RederEngine::Color colour);
} // namespace StripMesh
