// The renderer scene's copy of the reflection probes a camera's render reads, and the choice of
// probes per render node: a node takes the visible probes whose boxes touch its probe box (or its
// anchored probe alone), and the render loops blend them into the 31 floats the shaders read.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/lighting/ObjectLightLists.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/probes/ReflectionProbeCulling.h"

struct RenderNodeQueue;
struct RenderNode;

// Probe data and the sky's default slots as the manager held them when the snapshot was taken.
struct ReflectionProbeSnapshot
{
    dynamic_array<ProbeGPUData> gpu;
    dynamic_array<AABB> bounds;
    DefaultProbeData defaults[2];
};

// Per node of the queue, its range in candidates (empty for nodes that use no probes).
struct ReflectionProbeAssignments
{
    struct Range
    {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    dynamic_array<Range> ranges;
    dynamic_array<ReflectionProbeCandidate> candidates;
};

// Copies the manager's probe data under its lock (nothing without a manager).
void CopyReflectionProbeData(ReflectionProbeSnapshot& snapshot);
// The default block: slot 0 and slot 1 of the sky, blend factor 1.
void FillDefaultReflectionBlock(const DefaultProbeData defaults[2], float* out);
// Builds the per-node probe lists over the queue's prepared nodes and the visible probes (a node's
// anchor box stands for its bounds, its anchored probe for its fixed probe), waits for them, and
// makes each listed probe a blend candidate weighted by its overlap.
void AssignReflectionProbes(const RenderNodeQueue& queue, const dynamic_array<VisibleReflectionProbe>& visible, PerObjectProbeIndices& lists,
                            ReflectionProbeAssignments& out);
// The node's kProbeBlendFloats floats: its assigned probes blended, or the default block when it
// uses no probes.
void GetNodeReflectionData(const float* defaults, const ReflectionProbeSnapshot& probes, const ReflectionProbeAssignments& assignments,
                           const RenderNode& node, uint32_t nodeIndex, float* out);
