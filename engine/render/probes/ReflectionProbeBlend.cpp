#include "engine/render/probes/ReflectionProbeBlend.h"
#include <algorithm>
#include <cstring>
#include "engine/render/probes/ReflectionProbes.h"

namespace
{
constexpr float kMinimumVolume = 0.00001f;

bool IsInside(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.CalculateMin(), innerMax = inner.CalculateMax();
    const Vector3f outerMin = outer.CalculateMin(), outerMax = outer.CalculateMax();
    return innerMin.x >= outerMin.x && innerMin.y >= outerMin.y && innerMin.z >= outerMin.z && innerMax.x <= outerMax.x &&
           innerMax.y <= outerMax.y && innerMax.z <= outerMax.z;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    const Vector3f d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Box projection samples from anywhere on the renderer, so the box must hold it.
AABB GrowToContain(const AABB& box, const AABB& renderer)
{
    Vector3f lo = box.CalculateMin(), hi = box.CalculateMax();
    for (const Vector3f& corner : {renderer.CalculateMin(), renderer.CalculateMax()})
    {
        lo = Vector3f(std::min(lo.x, corner.x), std::min(lo.y, corner.y), std::min(lo.z, corner.z));
        hi = Vector3f(std::max(hi.x, corner.x), std::max(hi.y, corner.y), std::max(hi.z, corner.z));
    }
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

void FillProbeBlock(const ProbeGPUData& probe, const AABB& bounds, float* out)
{
    const Vector3f& center = bounds.GetCenter();
    const Vector3f& extent = bounds.GetExtent();
    out[0] = center.x, out[1] = center.y, out[2] = center.z;
    out[3] = extent.x, out[4] = extent.y, out[5] = extent.z;
    // The shaders read the texture ID back bit for bit.
    std::memcpy(&out[6], &probe.textureID, sizeof(float));
    out[7] = probe.hdrDecodeValues.x, out[8] = probe.hdrDecodeValues.y, out[9] = probe.hdrDecodeValues.z, out[10] = probe.hdrDecodeValues.w;
    const Matrix4x4f& m = probe.probeToWorld;
    out[11] = m.Get(0, 3), out[12] = m.Get(1, 3), out[13] = m.Get(2, 3);
    out[14] = probe.boxProjection != 0 ? 1.0f : 0.0f;
}

AABB BlockBox(const float* block)
{
    return AABB(Vector3f(block[0], block[1], block[2]), Vector3f(block[3], block[4], block[5]));
}

void StoreBlockBox(const AABB& box, float* block)
{
    block[0] = box.m_Center.x, block[1] = box.m_Center.y, block[2] = box.m_Center.z;
    block[3] = box.m_Extent.x, block[4] = box.m_Extent.y, block[5] = box.m_Extent.z;
}
} // namespace

namespace ReflectionProbeBlend
{
float OverlapVolume(const AABB& a, const AABB& b)
{
    const Vector3f aMin = a.CalculateMin(), aMax = a.CalculateMax();
    const Vector3f bMin = b.CalculateMin(), bMax = b.CalculateMax();
    const float dx = std::min(aMax.x, bMax.x) - std::max(aMin.x, bMin.x);
    const float dy = std::min(aMax.y, bMax.y) - std::max(aMin.y, bMin.y);
    const float dz = std::min(aMax.z, bMax.z) - std::max(aMin.z, bMin.z);
    if (dx < 0.0f || dy < 0.0f || dz < 0.0f)
        return -1.0f;
    return std::max(dx * dy * dz, kMinimumVolume);
}

float BlendFactor(int32_t importance0, const AABB& box0, int32_t importance1, const AABB& box1, const AABB& rendererBox, int32_t usage,
                  float weight0, float weight1)
{
    const Vector3f& e = rendererBox.GetExtent();
    const float volume = std::max(8.0f * e.x * e.y * e.z, kMinimumVolume);
    if (weight1 > 0.0f)
    {
        if (importance1 < importance0)
            return weight0 / volume;
        if (importance1 == importance0)
        {
            if (IsInside(box0, box1))
                return weight0 / volume;
            if (!IsInside(box1, box0))
                return weight0 / (weight0 + weight1);
        }
        return 1.0f - weight1 / volume;
    }
    if (usage == kProbeUsageBlendProbesAndSkybox)
        return std::clamp(weight0 / volume, 0.0f, 1.0f);
    return 1.0f;
}

void Choose(const float* defaults, const ProbeGPUData* probes, const AABB* probeBounds, const ReflectionProbeBlendRenderer& renderer,
            const ReflectionProbeCandidate* candidates, size_t count, float* out)
{
    if (count == 0)
    {
        std::memcpy(out, defaults, kProbeBlendFloats * sizeof(float));
        return;
    }
    ReflectionProbeCandidate entries[2];
    size_t entryCount = 0;
    int32_t usage = renderer.usage;
    const int16_t overrideIndex = int16_t(renderer.overrideWord & 0xFFFFu);
    if (overrideIndex != -1)
    {
        entries[0] = {uint64_t(uint16_t(overrideIndex)), 1.0f, int32_t(int16_t(renderer.overrideWord >> 16))};
        entryCount = 1;
        usage = kProbeUsageSimple;
    }
    else
    {
        // Only the best two are ever used: keep them as a running top two.
        auto before = [&](const ReflectionProbeCandidate& a, const ReflectionProbeCandidate& b) {
            if (a.importance != b.importance)
                return a.importance > b.importance;
            const float d = a.weight - b.weight;
            if (d * d > 0.00001f)
                return a.weight > b.weight;
            const Vector3f& center = renderer.bounds.GetCenter();
            return SquaredDistance(probeBounds[a.index].GetCenter(), center) < SquaredDistance(probeBounds[b.index].GetCenter(), center);
        };
        for (size_t i = 0; i < count; ++i)
        {
            ReflectionProbeCandidate entry = candidates[i];
            entry.weight = OverlapVolume(renderer.bounds, probeBounds[entry.index]);
            if (!(entry.weight > 0.0f))
                continue;
            if (entryCount < 2)
                entries[entryCount++] = entry;
            else if (before(entry, entries[1]))
                entries[1] = entry;
            if (entryCount == 2 && before(entries[1], entries[0]))
                std::swap(entries[0], entries[1]);
        }
        if (entryCount == 0)
        {
            std::memcpy(out, defaults, kProbeBlendFloats * sizeof(float));
            return;
        }
    }

    std::memcpy(out, defaults, kProbeBlendFloats * sizeof(float));
    for (size_t i = 0; i < entryCount; ++i)
        FillProbeBlock(probes[entries[i].index], probeBounds[entries[i].index], out + i * kProbeBlendBlockFloats);

    if (usage == kProbeUsageSimple)
        out[30] = 1.0f;
    else
    {
        const AABB empty(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
        const bool second = entryCount > 1;
        out[30] = BlendFactor(entries[0].importance, probeBounds[entries[0].index], second ? entries[1].importance : -1,
                              second ? probeBounds[entries[1].index] : empty, renderer.bounds, usage, entries[0].weight,
                              second ? entries[1].weight : 0.0f);
    }
    for (size_t i = 0; i < entryCount; ++i)
    {
        float* block = out + i * kProbeBlendBlockFloats;
        if (block[14] != 0.0f)
            StoreBlockBox(GrowToContain(BlockBox(block), renderer.bounds), block);
    }
}

const ReflectionProbeSetRecord* FindByKey(const ReflectionProbeSetRecord* records, size_t count, const int32_t key[4])
{
    for (size_t i = 0; i < count; ++i)
        if (std::memcmp(records[i].key, key, sizeof(records[i].key)) == 0)
            return &records[i];
    return nullptr;
}

int32_t TotalCount(const ReflectionProbeSetRecord* records, size_t count)
{
    int32_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += records[i].count;
    return total;
}
} // namespace ReflectionProbeBlend
