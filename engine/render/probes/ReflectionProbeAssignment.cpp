#include "engine/render/probes/ReflectionProbeAssignment.h"
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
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

void AssignReflectionProbes(const RenderNodeQueue& queue, const dynamic_array<VisibleReflectionProbe>& visible, PerObjectProbeIndices& lists,
                            ReflectionProbeAssignments& out)
{
    out.ranges.resize_initialized(queue.nodes.size(), ReflectionProbeAssignments::Range());
    out.candidates.clear();
    SyncFence(lists.fence);
    lists.offsets.clear();
    lists.entries.clear();
    const uint32_t nodeCount = uint32_t(queue.nodes.size());
    std::vector<RendererCullRecord> renderers(nodeCount);
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        RendererCullRecord& record = renderers[n];
        record.worldBox = node.reflectionProbeBox;
        record.probeUsage = uint8_t(ProbeUsage(node));
        record.fixedProbeID = node.reflectionProbeIndex >= 0 ? uint16_t(node.reflectionProbeIndex) : kNoFixedProbe;
    }
    std::vector<ObjectLightListProbe> probes(visible.size());
    for (size_t p = 0; p < visible.size(); ++p)
        probes[p] = {visible[p].bounds, int64_t(visible[p].index)};
    BuildPerObjectReflectionProbeLists(renderers.data(), nodeCount, probes.data(), uint32_t(probes.size()), lists);
    // The records above are this call's: the lists are read here.
    SyncFence(lists.fence);
    if (lists.offsets.size() != size_t(nodeCount) + 1)
        return;
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        ReflectionProbeAssignments::Range& range = out.ranges[n];
        range.first = uint32_t(out.candidates.size());
        for (int32_t e = lists.offsets[n]; e < lists.offsets[n + 1]; ++e)
        {
            const VisibleReflectionProbe& probe = visible[size_t(lists.entries[size_t(e)])];
            const float weight = ReflectionProbeBlend::OverlapVolume(node.reflectionProbeBox, probe.bounds);
            out.candidates.push_back({probe.index, weight, probe.probe.importance});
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
    // Candidates and the anchored probe name the snapshot's probe data; one past it (a probe
    // removed since) is dropped.
    if (node.reflectionProbeIndex >= 0 && range.count > 0 && size_t(node.reflectionProbeIndex) >= probes.gpu.size())
    {
        std::memcpy(out, defaults, kProbeBlendFloats * sizeof(float));
        return;
    }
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
