// The choice of at most two reflection probes for a renderer, their order and blend factor, as the
// 31-float block the shaders read: per probe its box (centre, extent), texture ID, HDR decode
// values, position and box-projection flag; then the first probe's blend factor.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/math/AABB.h"

struct ProbeGPUData;

inline constexpr int kProbeBlendBlockFloats = 15;
inline constexpr int kProbeBlendFloats = 31;

enum ReflectionProbeUsage : int32_t
{
    kProbeUsageOff = 0,
    kProbeUsageBlendProbes = 1,
    kProbeUsageBlendProbesAndSkybox = 2,
    kProbeUsageSimple = 3,
};

// A probe whose box touches the renderer.
struct ReflectionProbeCandidate
{
    uint64_t index;
    float weight;
    int32_t importance;
};

// The renderer side of a choice.
struct ReflectionProbeBlendRenderer
{
    AABB bounds;
    int32_t usage = kProbeUsageBlendProbes;
    // Low 16 bits (signed): an override probe index, -1 none; high 16 bits: its importance.
    uint32_t overrideWord = 0xFFFFu;
};

// A record of the renderer scene's probe set: a count and a four-int key among other fields.
struct ReflectionProbeSetRecord
{
    int32_t count = 0;
    int32_t key[4] = {};
};

namespace ReflectionProbeBlend
{
// probes/bounds: the probe data by index. Writes kProbeBlendFloats floats.
void Choose(const float* defaults, const ProbeGPUData* probes, const AABB* probeBounds, const ReflectionProbeBlendRenderer& renderer,
            const ReflectionProbeCandidate* candidates, size_t count, float* out);
// Volume of the intersection, at least 0.00001; -1 when the boxes do not intersect.
float OverlapVolume(const AABB& a, const AABB& b);
float BlendFactor(int32_t importance0, const AABB& box0, int32_t importance1, const AABB& box1, const AABB& rendererBox, int32_t usage,
                  float weight0, float weight1);
const ReflectionProbeSetRecord* FindByKey(const ReflectionProbeSetRecord* records, size_t count, const int32_t key[4]);
int32_t TotalCount(const ReflectionProbeSetRecord* records, size_t count);
} // namespace ReflectionProbeBlend
