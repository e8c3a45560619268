#include "engine/render/loops/DepthPasses.h"
#include <algorithm>
#include <cstring>

uint64_t MakeDepthPassSortKey(int32_t subShader, const DepthPassNodeInput& node, int32_t materialInstanceID)
{
    uint32_t depthBits;
    std::memcpy(&depthBits, &node.depth, sizeof(depthBits));
    const uint64_t batchKey = node.staticBatchSubMeshCount != 0 ? (node.instancingKey & 0x3FFFu) : 0x3FFFu;
    return (static_cast<uint64_t>(static_cast<uint8_t>(subShader)) << 56) | (batchKey << 42) | (static_cast<uint64_t>(depthBits >> 22) << 32) |
           (static_cast<uint64_t>((static_cast<uint32_t>(materialInstanceID) >> 1) & 0xFFu) << 24) |
           (static_cast<uint64_t>(node.firstStaticBatchSubMesh & 0xFFu) << 16) | node.instancingKey;
}

void BuildDepthPassRecords(const DepthPassNodeInput* nodes, uint32_t nodeCount, std::vector<DepthPassRecord>& records)
{
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const DepthPassNodeInput& node = nodes[n];
        if (node.castShadows == 3)
            continue;
        for (uint32_t s = 0; s < node.slotCount; ++s)
        {
            const DepthPassSlotInput& slot = node.slots[s];
            const int32_t queue = slot.customQueue >= 0 ? slot.customQueue : slot.shaderQueue;
            // Transparent slots never write depth.
            if (queue > 2500 || slot.subShader < 0)
                continue;
            if (!slot.hasShadowCasterPass && !slot.hasFallbackShadowCasterPass)
                continue;
            records.push_back({MakeDepthPassSortKey(slot.subShader, node, slot.materialInstanceID), static_cast<int32_t>(n), slot.subShader, slot.shader,
                               static_cast<int32_t>(s)});
        }
    }
}

void BuildReplacementPassRecords(const DepthPassNodeInput* nodes, uint32_t nodeCount, const Shader* shader, std::vector<ReplacementPassRecord>& records)
{
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        const DepthPassNodeInput& node = nodes[n];
        for (uint32_t s = 0; s < node.slotCount; ++s)
        {
            const DepthPassSlotInput& slot = node.slots[s];
            if (slot.subShader < 0)
                continue;
            records.push_back({MakeDepthPassSortKey(slot.subShader, node, slot.materialInstanceID), static_cast<int32_t>(n), slot.subShader, shader,
                               static_cast<int32_t>(s), node.lodFade, node.layeringKey, node.sortingGroup, node.tieBreak});
        }
    }
}

void SortDepthPassRecords(std::vector<DepthPassRecord>& records)
{
    std::sort(records.begin(), records.end(), [](const DepthPassRecord& a, const DepthPassRecord& b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.materialSlot < b.materialSlot;
    });
}

void SortReplacementPassRecords(std::vector<ReplacementPassRecord>& records)
{
    std::sort(records.begin(), records.end(), [](const ReplacementPassRecord& a, const ReplacementPassRecord& b) {
        if (a.layeringKey != b.layeringKey)
            return a.layeringKey < b.layeringKey;
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        return a.tieBreak > b.tieBreak;
    });
}

int GetDepthPassJobCount(int recordCount, int deviceJobCount)
{
    return std::max(1, std::min(deviceJobCount, recordCount / 256 + 1));
}

DepthPassJobRange GetDepthPassJobRange(int job, int jobCount, int recordCount)
{
    const int slice = recordCount / jobCount;
    const int first = job * slice;
    return {first, job == jobCount - 1 ? recordCount - first : slice};
}
