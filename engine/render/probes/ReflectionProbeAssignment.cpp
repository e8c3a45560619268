#include "engine/render/probes/ReflectionProbeAssignment.h"
#include <cstring>
#include "engine/render/nodes/RenderNode.h"

namespace
{
uint32_t ProbeUsage(const RenderNode& node)
{
    return (node.rendererData.m_RendererFlags >> kRendererReflectionProbeUsageShift) & 3u;
}

void WriteDefaultSlot(const DefaultProbeData& slot, float* out)
{
    const Vector3f centre = slot.bounds.GetCenter();
    const Vector3f extent = slot.bounds.GetExtent();
    float values[kProbeBlendBlockFloats] = {centre.x, centre.y, centre.z, extent.x, extent.y, extent.z, 0.0f,
                                            slot.hdrDecodeValues.x, slot.hdrDecodeValues.y, slot.hdrDecodeValues.z, slot.hdrDecodeValues.w,
                                            0.0f, 0.0f, 0.0f, 0.0f};
    // The texture ID travels as its bits, as the blend writes a probe's.
    std::memcpy(&values[6], &slot.textureID, sizeof(slot.textureID));
    std::memcpy(out, values, sizeof(values));
}
} // namespace

void CopyReflectionProbeData(ReflectionProbeSnapshot& snapshot)
{
    ReflectionProbes* manager = FindReflectionProbes();
    if (manager == nullptr)
        return;
    ProbeDataSet& data = manager->GetProbeData();
    Mutex::AutoLock lock(data.mutex);
    snapshot.gpu.assign(data.gpu.begin(), data.gpu.end());
    snapshot.bounds.assign(data.bounds.begin(), data.bounds.end());
    snapshot.defaults[0] = manager->GetDefaultProbeData(0);
    snapshot.defaults[1] = manager->GetDefaultProbeData(1);
}

void FillDefaultReflectionBlock(const DefaultProbeData defaults[2], float* out)
{
    WriteDefaultSlot(defaults[0], out);
    WriteDefaultSlot(defaults[1], out + kProbeBlendBlockFloats);
    out[kProbeBlendFloats - 1] = 1.0f;
}

void AssignReflectionProbes(const RenderNodeQueue& queue, const dynamic_array<VisibleReflectionProbe>& visible, ReflectionProbeAssignments& out)
{
    out.ranges.resize_initialized(queue.nodes.size(), ReflectionProbeAssignments::Range());
    out.candidates.clear();
    for (size_t n = 0; n < queue.nodes.size(); ++n)
    {
        const RenderNode& node = queue.nodes[n];
        if (ProbeUsage(node) == 0)
            continue;
        ReflectionProbeAssignments::Range& range = out.ranges[n];
        range.first = uint32_t(out.candidates.size());
        if (node.reflectionProbeIndex >= 0)
        {
            // The anchored probe is taken alone whether or not the camera sees it.
            out.candidates.push_back({uint64_t(node.reflectionProbeIndex), 1.0f, node.reflectionProbeImportance});
        }
        else
        {
            for (const VisibleReflectionProbe& probe : visible)
            {
                const float weight = ReflectionProbeBlend::OverlapVolume(node.reflectionProbeBox, probe.bounds);
                if (weight > 0.0f)
                    out.candidates.push_back({probe.index, weight, probe.probe.importance});
            }
        }
        range.count = uint32_t(out.candidates.size()) - range.first;
    }
}

void GetNodeReflectionData(const float* defaults, const ReflectionProbeSnapshot& probes, const ReflectionProbeAssignments& assignments,
                           const RenderNode& node, uint32_t nodeIndex, float* out)
{
    const uint32_t usage = ProbeUsage(node);
    if (usage == 0 || nodeIndex >= assignments.ranges.size())
    {
        std::memcpy(out, defaults, kProbeBlendFloats * sizeof(float));
        return;
    }
    const ReflectionProbeAssignments::Range& range = assignments.ranges[nodeIndex];
    const ReflectionProbeCandidate* candidates = assignments.candidates.data() + range.first;
    // Candidates name the snapshot's probe data; one past it (a probe removed since) is dropped.
    for (uint32_t i = 0; i < range.count; ++i)
    {
        if (candidates[i].index >= probes.gpu.size())
        {
            std::memcpy(out, defaults, kProbeBlendFloats * sizeof(float));
            return;
        }
    }
    ReflectionProbeBlendRenderer renderer;
    renderer.bounds = node.reflectionProbeBox;
    renderer.usage = int32_t(usage);
    if (node.reflectionProbeIndex >= 0 && range.count > 0)
        renderer.overrideWord = uint32_t(uint16_t(node.reflectionProbeIndex)) | (uint32_t(uint16_t(node.reflectionProbeImportance)) << 16);
    ReflectionProbeBlend::Choose(defaults, probes.gpu.data(), probes.bounds.data(), renderer, candidates, range.count, out);
}
