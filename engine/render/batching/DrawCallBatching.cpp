#include "engine/render/batching/DrawCallBatching.h"
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
constexpr int kHullStage = 3;
constexpr int kDomainStage = 4;
constexpr int kDynamicBatchDeclarationCache = 1;

int BatchChannelDimension(const BatchVertexChannel& channel)
{
    return channel.dimension & 15;
}

const BatchSubMesh& ClampedSubMesh(const BatchMeshData& mesh, uint32_t subMesh)
{
    return mesh.subMeshes[std::min<uint32_t>(subMesh, uint32_t(mesh.subMeshCount - 1))];
}

// The node's mesh render data when it has sub-meshes to draw, else null.
const BatchMeshData* NodeBatchDrawData(const RenderNode& node)
{
    const BatchMeshData* mesh = GetNodeMeshData(node);
    return mesh != nullptr && mesh->subMeshCount > 0 && mesh->subMeshes != nullptr ? mesh : nullptr;
}

// The dynamic-batching candidate test of one node.
bool IsDynamicBatchCandidate(const RenderNode& node, uint32_t subMeshIndex, uint32_t extendedMask, bool passAllowsBatching)
{
    const BatchMeshData* data = NodeBatchDrawData(node);
    if (data == nullptr || data->additionalStreams || !passAllowsBatching || (node.transformType & 4) != 0)
        return false;
    const BatchMeshData& mesh = *data;
    const BatchSubMesh& subMesh = ClampedSubMesh(mesh, subMeshIndex);
    if (subMesh.topology == 4 || subMesh.indexCount + (subMesh.topology == 1 ? 1u : 0u) >= kMaxDynamicBatchIndices)
        return false;
    return mesh.indices != nullptr && subMesh.vertexCount <= kMaxDynamicBatchVertices && mesh.vertices != nullptr &&
           subMesh.vertexCount * uint32_t(std::popcount(extendedMask)) <= kMaxDynamicBatchChannelVertices && mesh.packedStream0 &&
           subMesh.baseVertex == 0 && mesh.batchExclusion == 0;
}

bool SameBatchChannels(const BatchMeshData& a, const BatchMeshData& b, uint32_t mask)
{
    for (int c = 0; c < kBatchChannelCount; ++c)
    {
        if (((mask >> c) & 1) == 0)
            continue;
        if (a.channels[c].format != b.channels[c].format || BatchChannelDimension(a.channels[c]) != BatchChannelDimension(b.channels[c]))
            return false;
    }
    return true;
}

bool SameStaticLayout(const BatchMeshData& a, const BatchMeshData& b, uint32_t mask)
{
    if (a.indexBuffer != b.indexBuffer || std::memcmp(a.vertexBuffers, b.vertexBuffers, sizeof(a.vertexBuffers)) != 0)
        return false;
    for (int c = 0; c < kBatchChannelCount; ++c)
        if (((mask >> c) & 1) && std::memcmp(&a.channels[c], &b.channels[c], sizeof(BatchVertexChannel)) != 0)
            return false;
    return true;
}

void DrawNodeAlone(GfxDevice& device, const RenderNodeQueue& queue, const BatchNodeEntry& entry, uint32_t channelMask)
{
    const RenderNode& node = queue.nodes[entry.node];
    device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
    if (node.drawCallback != nullptr)
        node.drawCallback(queue, entry.node, channelMask, int(entry.subMesh));
}

// Indices a mesh adds to a dynamic batch: strips are padded to even length and joined.
uint32_t DynamicBatchIndexCount(const BatchSubMesh& subMesh, bool first)
{
    if (subMesh.topology == 1)
        return (subMesh.indexCount + 1) / 2 * 2 + (first ? 0 : 2);
    if (subMesh.topology == 2)
        return subMesh.indexCount / 4 * 6;
    return subMesh.indexCount;
}

// The mesh's values, not pointers into the render-node queue: with a render thread the job runs
// after the queue's pages are gone. Only the vertex and index data, kept by the shared mesh data's
// reference, must live on.
// Each mesh keeps its own channel offsets: the meshes of a batch agree on the channels' formats,
// not on where the channels lie within their vertices.
struct DynamicBatchMesh
{
    Matrix4x4f matrix;
    const uint8_t* vertices;   // stream 0
    const uint16_t* indices;
    uint32_t stride;
    uint8_t channelOffsets[kBatchChannelCount];
    BatchSubMesh subMesh;
};

DynamicBatchMesh MakeDynamicBatchMesh(const Matrix4x4f& matrix, const BatchMeshData& mesh, const BatchSubMesh& subMesh)
{
    DynamicBatchMesh entry{matrix, mesh.vertices, mesh.indices, mesh.streamStrides[0], {}, subMesh};
    for (int c = 0; c < kBatchChannelCount; ++c)
        entry.channelOffsets[c] = mesh.channels[c].offset;
    return entry;
}

// One record: at most 64 meshes, filled by one geometry job.
struct DynamicBatch
{
    int32_t topology;
    bool strip;
    DynamicBatchLayout layout;
    uint32_t vertexBase;   // vertices of the job's earlier records
    int32_t meshCount;
    DynamicBatchMesh meshes[kMaxMeshesPerDynamicBatch];
};

void TransformBatchVertices(uint8_t* destination, const DynamicBatchLayout& layout, const DynamicBatchMesh& entry)
{
    const uint32_t sourceStride = entry.stride;
    const uint8_t* source = entry.vertices + size_t(entry.subMesh.firstVertex) * sourceStride;
    for (uint32_t v = 0; v < entry.subMesh.vertexCount; ++v, source += sourceStride, destination += layout.stride)
    {
        for (int c = 0; c < kBatchChannelCount; ++c)
        {
            if (layout.size[c] == 0)
                continue;
            uint8_t* out = destination + layout.channels.channels[c].offset;
            const uint8_t* in = source + entry.channelOffsets[c];
            if (c > 2)
            {
                std::memcpy(out, in, layout.size[c]);
                continue;
            }
            Vector3f value;
            std::memcpy(&value, in, sizeof(value));
            Vector3f moved = c == 0 ? entry.matrix.MultiplyPoint3(value) : entry.matrix.MultiplyVector3(value);
            if (c > 0)
            {
                const float length = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
                if (length > 0.0f)
                    moved = Vector3f(moved.x / length, moved.y / length, moved.z / length);
            }
            std::memcpy(out, &moved, sizeof(moved));
            if (c == 2)
                std::memcpy(out + 12, in + 12, 4);   // the tangent's handedness
        }
    }
}

void RunDynamicBatchJob(GeometryJobDesc* desc)
{
    const DynamicBatch& batch = *reinterpret_cast<const DynamicBatch*>(uintptr_t(desc->userData));
    uint8_t* vertices = static_cast<uint8_t*>(desc->vertexOut);
    uint16_t* indices = static_cast<uint16_t*>(desc->indexOut);
    if (vertices == nullptr || indices == nullptr)
        return;
    uint32_t written = 0;
    for (int m = 0; m < batch.meshCount; ++m)
    {
        const DynamicBatchMesh& entry = batch.meshes[m];
        const BatchSubMesh& subMesh = entry.subMesh;
        const uint16_t* source = entry.indices;
        uint32_t sourceOffset = subMesh.firstIndexByte;
        uint32_t count = subMesh.indexCount;
        uint16_t quads[6 * 256];
        if (subMesh.topology == 2)
        {
            // Quads become two triangles each, a piece at a time.
            const uint16_t* quadSource = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + sourceOffset);
            for (uint32_t q = 0; q < count / 4; q += 256)
            {
                const uint32_t pieceQuads = std::min<uint32_t>(256, count / 4 - q);
                for (uint32_t i = 0; i < pieceQuads; ++i)
                {
                    const uint16_t* quad = quadSource + (q + i) * 4;
                    const uint16_t triangles[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
                    std::memcpy(quads + i * 6, triangles, sizeof(triangles));
                }
                indices += CopyIndicesWithOffset(indices, quads, 0, pieceQuads * 6, int32_t(subMesh.firstVertex),
                                                 int32_t(batch.vertexBase + written), false);
            }
        }
        else
        {
            indices += CopyIndicesWithOffset(indices, source, sourceOffset, count, int32_t(subMesh.firstVertex), int32_t(batch.vertexBase + written),
                                             batch.strip);
        }
        TransformBatchVertices(vertices + size_t(written) * batch.layout.stride, batch.layout, entry);
        written += subMesh.vertexCount;
    }
}

void FreeDynamicBatches(GeometryJobDesc* descs, int count)
{
    for (int i = 0; i < count; ++i)
        REDER_FREE(kMemTempJobAlloc, reinterpret_cast<void*>(uintptr_t(descs[i].userData)));
    REDER_FREE(kMemTempJobAlloc, descs);
}

} // namespace

uint32_t BatchChannelSize(const BatchVertexChannel& channel)
{
    // float32, float16, colour, unorm8, snorm8, unorm16, snorm16, uint8, sint8, uint16, sint16,
    // uint32, sint32
    static const uint8_t kSizes[] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return channel.format < std::size(kSizes) ? uint32_t(kSizes[channel.format]) * uint32_t(channel.dimension & 15) : 0u;
}

DynamicBatchLayout MakeDynamicBatchLayout(const BatchMeshData& mesh, uint32_t mask)
{
    DynamicBatchLayout layout;
    for (int c = 0; c < kBatchChannelCount; ++c)
    {
        const BatchVertexChannel& channel = mesh.channels[c];
        if (((mask >> c) & 1) == 0 || BatchChannelDimension(channel) == 0)
            continue;
        layout.channels.channels[c] = {0, uint8_t(layout.stride), channel.format, channel.dimension};
        layout.size[c] = uint8_t(BatchChannelSize(channel));
        layout.stride += layout.size[c];
    }
    return layout;
}

bool HasPackedStream0Layout(const BatchVertexChannel* channels)
{
    uint32_t offset = 0;
    for (int c = 0; c < 3; ++c)
    {
        const BatchVertexChannel& channel = channels[c];
        if (BatchChannelDimension(channel) == 0)
            continue;
        if (channel.stream != 0 || channel.format != 0 || BatchChannelDimension(channel) != (c == 2 ? 4 : 3) || channel.offset != offset)
            return false;
        offset += 4 * uint32_t(BatchChannelDimension(channel));
    }
    int highest = 2;
    for (int c = 3; c <= 11; ++c)
        if (BatchChannelDimension(channels[c]) != 0)
            highest = c;
    bool first = true;
    uint32_t end = 0, total = 0;
    for (int c = 3; c <= highest; ++c)
    {
        const BatchVertexChannel& channel = channels[c];
        if (BatchChannelDimension(channel) == 0)
            continue;
        if (channel.stream != 0 || (!first && channel.offset != end))
            return false;
        const uint32_t size = BatchChannelSize(channel);
        if (size == 0)
            return false;   // an unknown format
        end = channel.offset + size;
        total += size;
        first = false;
    }
    return total % 4 == 0;
}

uint32_t ExtendBatchChannelMask(uint32_t channelMask)
{
    const uint32_t others = channelMask & 0xFF8u;
    if (others == 0)
        return channelMask;
    const int low = std::countr_zero(others);
    const int high = 31 - std::countl_zero(others);
    return channelMask | (((2u << high) - 1) & ~((1u << low) - 1));
}

uint32_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* source, uint32_t sourceByteOffset, uint32_t count, int32_t sourceBase,
                               int32_t destinationBase, bool strip)
{
    const uint16_t* from = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + sourceByteOffset);
    const int32_t delta = destinationBase - sourceBase;
    uint16_t* out = destination;
    if (destinationBase != 0 && strip && count != 0)
    {
        out[0] = destination[-1];
        out[1] = uint16_t(from[0] + delta);
        out += 2;
    }
    for (uint32_t i = 0; i < count; ++i)
        *out++ = uint16_t(from[i] + delta);
    if (strip && (count & 1))
    {
        *out = out[-1];
        ++out;
    }
    return uint32_t(out - destination);
}

void RenderBatchedMeshes(GfxDevice& device, const BatchRun& run)
{
    if (run.count <= 0)
        return;
    if (run.instancing != nullptr && run.instancing->HasInstancedData())
    {
        InstancedNodeDraw draw = run.instancedDraw;
        draw.nodes = run.queue->nodes.data();
        draw.queue = run.queue;
        DrawInstancedNodes(device, *run.instancing, draw);
        return;
    }
    const RenderNode* nodes = run.queue->nodes.data();
    uint32_t layoutHash = 0;
    if (const ShaderPropertySheet* sheet = GetNodePropertySheet(nodes[run.entries[0].node], run.entries[0].subMesh, layoutHash))
        device.SetShaderPropertiesShared(*sheet);

    const uint32_t extended = ExtendBatchChannelMask(run.channelMask);
    int i = 0;
    while (i < run.count)
    {
        const BatchNodeEntry& entry = run.entries[i];
        const RenderNode& node = nodes[entry.node];
        const BatchMeshData* mesh = NodeBatchDrawData(node);
        const int32_t staticBatch = node.staticBatchID;
        if (staticBatch != 0 && mesh != nullptr)
        {
            const BatchSubMesh& head = ClampedSubMesh(*mesh, entry.subMesh);
            uint32_t indices = head.indexCount + (head.topology == 1 ? 1u : 0u);
            int end = i + 1;
            while (end < run.count)
            {
                const RenderNode& next = nodes[run.entries[end].node];
                const BatchMeshData* nextMesh = NodeBatchDrawData(next);
                if (next.staticBatchID != staticBatch || next.geometryID != node.geometryID || nextMesh == nullptr ||
                    !SameStaticLayout(*nextMesh, *mesh, run.channelMask))
                    break;
                const BatchSubMesh& sub = ClampedSubMesh(*nextMesh, run.entries[end].subMesh);
                const uint32_t added = sub.indexCount + (sub.topology == 1 ? 3u : 0u);
                if (sub.topology != head.topology || indices + added > kMaxStaticBatchIndices)
                    break;
                indices += added;
                ++end;
            }
            DrawStaticBatch(device, node.worldMatrix, nodes, run.entries + i, end - i, run.channelMask);
            i = end;
            continue;
        }
        if (!IsDynamicBatchCandidate(node, entry.subMesh, extended, run.passAllowsBatching))
        {
            DrawNodeAlone(device, *run.queue, entry, run.channelMask);
            ++i;
            continue;
        }
        const BatchSubMesh& head = ClampedSubMesh(*mesh, entry.subMesh);
        uint32_t vertices = head.vertexCount;
        uint32_t indices = DynamicBatchIndexCount(head, true);
        int end = i + 1;
        while (end < run.count)
        {
            const BatchNodeEntry& nextEntry = run.entries[end];
            const RenderNode& next = nodes[nextEntry.node];
            if (next.GetRendererKind() != kRendererMesh || next.staticBatchID != 0 ||
                !IsDynamicBatchCandidate(next, nextEntry.subMesh, extended, run.passAllowsBatching))
                break;
            const BatchMeshData& nextMesh = *GetNodeMeshData(next);
            const BatchSubMesh& sub = ClampedSubMesh(nextMesh, nextEntry.subMesh);
            const uint32_t addedIndices = DynamicBatchIndexCount(sub, false);
            if (sub.topology != head.topology || vertices + sub.vertexCount > kMaxDynamicBatchTotalVertices || indices + addedIndices > kMaxDynamicBatchIndices ||
                !SameBatchChannels(nextMesh, *mesh, extended))
                break;
            vertices += sub.vertexCount;
            indices += addedIndices;
            ++end;
        }
        if (end - i >= 2)
            DrawDynamicBatch(device, nodes, run.entries + i, end - i, extended, head.topology);
        else
            DrawNodeAlone(device, *run.queue, entry, run.channelMask);
        i = end;
    }
}

void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& world, const RenderNode* nodes, const BatchNodeEntry* entries, int count, uint32_t channelMask)
{
    device.SetWorldMatrixAndType(world, 0);
    const bool tessellation = device.IsShaderActive(kHullStage) || device.IsShaderActive(kDomainStage);
    dynamic_array<DrawBuffersRange> ranges{kMemTempAlloc};
    const BatchMeshData& mesh = *GetNodeMeshData(nodes[entries[0].node]);
    for (int e = 0; e < count; ++e)
    {
        const BatchSubMesh& sub = ClampedSubMesh(*GetNodeMeshData(nodes[entries[e].node]), entries[e].subMesh);
        int32_t topology = sub.topology;
        uint32_t first = sub.firstIndexByte, indexCount = sub.indexCount;
        if ((!tessellation && topology == 2) || (tessellation && topology == 1))
        {
            topology = 0;
            first = sub.triangulatedFirstIndexByte;
            indexCount = sub.triangulatedIndexCount;
        }
        if (!ranges.empty())
        {
            DrawBuffersRange& previous = ranges.back();
            if (previous.firstIndexByte + previous.indexCount * 2 == first && previous.topology == topology && (topology == 0 || topology == 2))
            {
                const uint32_t endVertex = std::max(previous.firstVertex + previous.vertexCount, sub.firstVertex + sub.vertexCount);
                previous.indexCount += indexCount;
                previous.firstVertex = std::min(previous.firstVertex, sub.firstVertex);
                previous.vertexCount = endVertex - previous.firstVertex;
                continue;
            }
        }
        ranges.push_back({topology, first, indexCount, sub.baseVertex, sub.firstVertex, sub.vertexCount, 0, 0});
    }
    VertexChannelsInfo channels{};
    for (int c = 0; c < kBatchChannelCount; ++c)
        if ((channelMask >> c) & 1)
            std::memcpy(&channels.channels[c], &mesh.channels[c], sizeof(BatchVertexChannel));
    const int strides[4] = {int(mesh.streamStrides[0]), int(mesh.streamStrides[1]), int(mesh.streamStrides[2]), int(mesh.streamStrides[3])};
    device.DrawBuffers(mesh.indexBuffer, 2, mesh.vertexBuffers, strides, 4, ranges.data(), int(ranges.size()), device.GetVertexDeclaration(channels));
}

void DrawDynamicBatch(GfxDevice& device, const RenderNode* nodes, const BatchNodeEntry* entries, int count, uint32_t channelMask, int topology)
{
    const DynamicBatchLayout layout = MakeDynamicBatchLayout(*GetNodeMeshData(nodes[entries[0].node]), channelMask);
    VertexDeclaration* declaration = device.GetCachedVertexDeclaration(kDynamicBatchDeclarationCache, layout.channels);
    const bool strip = topology == 1;
    const uint32_t recordBudget = strip ? kMaxDynamicBatchIndices : std::max<uint32_t>(4000, kMaxDynamicBatchIndices / uint32_t(std::max(1, GetJobQueueWorkerCount())));
    for (int e = 0; e < count; ++e)
        if (GetNodeMeshData(nodes[entries[e].node])->shared != nullptr)
            GetNodeMeshData(nodes[entries[e].node])->shared->AddRef();

    int i = 0;
    while (i < count)
    {
        // One job: records of at most 64 meshes, at most 88 nodes and fewer than 32,000 indices.
        const int jobEnd = std::min(count, i + kMaxNodesPerBatchJob);
        GeometryJobDesc* descs = static_cast<GeometryJobDesc*>(REDER_MALLOC(kMemTempJobAlloc, sizeof(GeometryJobDesc) * size_t(kMaxNodesPerBatchJob)));
        int records = 0;
        uint32_t jobVertices = 0, jobIndices = 0;
        DynamicBatch* batch = nullptr;
        while (i < jobEnd)
        {
            const RenderNode& node = nodes[entries[i].node];
            const BatchMeshData* mesh = GetNodeMeshData(node);
            const BatchSubMesh& sub = ClampedSubMesh(*mesh, entries[i].subMesh);
            const bool firstInRecord = batch == nullptr || batch->meshCount == kMaxMeshesPerDynamicBatch || descs[records - 1].indexCount >= recordBudget;
            // A strip's join repeats the index written before it, which another record's job may
            // not have written yet: a strip job keeps to one record.
            if (strip && batch != nullptr && firstInRecord)
                break;
            const uint32_t added = DynamicBatchIndexCount(sub, firstInRecord);
            if (jobIndices + added >= kMaxDynamicBatchIndices && records > 0)
                break;
            if (firstInRecord)
            {
                batch = static_cast<DynamicBatch*>(REDER_MALLOC(kMemTempJobAlloc, sizeof(DynamicBatch)));
                batch->topology = topology;
                batch->strip = strip;
                batch->layout = layout;
                batch->vertexBase = jobVertices;
                batch->meshCount = 0;
                descs[records] = GeometryJobDesc();
                descs[records].vertexStride = layout.stride;
                descs[records].indexStride = 2;
                descs[records].userData = uint64_t(reinterpret_cast<uintptr_t>(batch));
                ++records;
            }
            batch->meshes[batch->meshCount++] = MakeDynamicBatchMesh(node.worldMatrix, *mesh, sub);
            descs[records - 1].vertexCount += sub.vertexCount;
            descs[records - 1].indexCount += added;
            jobVertices += sub.vertexCount;
            jobIndices += added;
            ++i;
        }
        // Chunks of the scratch buffers of the thread that runs the jobs and the draw.
        ScratchChunk vertexChunk = GetScratchChunkRecord(device, kScratchVertex, jobVertices, layout.stride);
        ScratchChunk indexChunk = GetScratchChunkRecord(device, kScratchIndex, jobIndices, 2);
        int fence = AllocGeometryJobFence(true);
        device.ScheduleGeometryJobs(fence, RunDynamicBatchJob, FreeDynamicBatches, nullptr, descs, records, &vertexChunk, &indexChunk);
        device.SetWorldMatrixAndType(Matrix4x4f(), 0);
        const DrawBuffersRange range{topology == 2 ? 0 : topology, 0, jobIndices, 0, 0, jobVertices, 0, 0};
        device.DrawBuffersWithOffsets(&vertexChunk, int(layout.stride), &indexChunk, 2, fence, &range, 1, declaration);
    }
    for (int e = 0; e < count; ++e)
        if (GetNodeMeshData(nodes[entries[e].node])->shared != nullptr)
            device.ReleaseSharedMeshData(GetNodeMeshData(nodes[entries[e].node])->shared);
}

bool DynamicBatcher::Begin(const BatchMeshData& format, uint32_t channelMask, uint32_t vertexCapacity, uint32_t indexCapacity, int topology)
{
    // A batch left open would keep the dynamic buffer's chunk: it is drawn first.
    End(0);
    m_StartNanoseconds = GetClock().GetNanoseconds();
    m_Layout = MakeDynamicBatchLayout(format, channelMask);
    m_Topology = topology;
    m_VertexCapacity = vertexCapacity;
    m_IndexCapacity = topology == 2 ? indexCapacity / 4 * 6 : indexCapacity;
    m_Vertices = m_Indices = m_Meshes = 0;
    void* vertices = nullptr;
    void* indices = nullptr;
    m_Open = m_Layout.stride != 0 &&
             m_Device.GetDynamicVBO().AcquireChunk(m_Layout.stride, m_VertexCapacity, 2, m_IndexCapacity, topology == 2 ? 0 : topology, &vertices, &indices);
    m_VertexWrite = static_cast<uint8_t*>(vertices);
    m_IndexWrite = static_cast<uint16_t*>(indices);
    return m_Open;
}

void DynamicBatcher::AddMesh(const Matrix4x4f& matrix, const BatchMeshData& mesh, const BatchSubMesh& subMesh)
{
    if (!m_Open || mesh.vertices == nullptr || mesh.indices == nullptr)
        return;
    const uint32_t indices = DynamicBatchIndexCount(subMesh, m_Meshes == 0);
    if (m_Vertices + subMesh.vertexCount > m_VertexCapacity || m_Indices + indices > m_IndexCapacity)
        return;
    const uint16_t* source = mesh.indices;
    uint32_t sourceOffset = subMesh.firstIndexByte;
    uint32_t count = subMesh.indexCount;
    std::vector<uint16_t> triangles;
    if (subMesh.topology == 2)
    {
        const uint16_t* quads = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) + sourceOffset);
        for (uint32_t q = 0; q + 4 <= count; q += 4)
            triangles.insert(triangles.end(), {quads[q], quads[q + 1], quads[q + 2], quads[q], quads[q + 2], quads[q + 3]});
        source = triangles.data();
        sourceOffset = 0;
        count = uint32_t(triangles.size());
    }
    const uint32_t written = CopyIndicesWithOffset(m_IndexWrite, source, sourceOffset, count, int32_t(subMesh.firstVertex), int32_t(m_Vertices), m_Topology == 1);
    TransformBatchVertices(m_VertexWrite, m_Layout, MakeDynamicBatchMesh(matrix, mesh, subMesh));
    m_IndexWrite += written;
    m_VertexWrite += size_t(subMesh.vertexCount) * m_Layout.stride;
    m_Indices += written;
    m_Vertices += subMesh.vertexCount;
    ++m_Meshes;
}

void DynamicBatcher::End(int transformType)
{
    if (!m_Open)
        return;
    m_Open = false;
    DynamicVBO& vbo = m_Device.GetDynamicVBO();
    vbo.CommitChunk(m_Vertices, m_Indices);
    m_Device.SetWorldMatrixAndType(Matrix4x4f(), transformType);
    vbo.DrawCommittedChunk(m_Device.GetCachedVertexDeclaration(kDynamicBatchDeclarationCache, m_Layout.channels));

    uint64_t primitives = 0;
    switch (m_Topology)
    {
    case 0: primitives = m_Indices / 3; break;
    case 1: primitives = m_Indices >= 2 ? m_Indices - 2 : 0; break;
    case 2: primitives = m_Indices / 6 * 2; break;   // quads were written as triangles
    case 3: primitives = m_Indices / 2; break;
    case 4: primitives = m_Indices != 0 ? m_Indices - 1 : 0; break;
    default: primitives = m_Indices; break;
    }
    DeviceFrameStats& stats = m_Device.GetFrameStats();
    ++stats.dynamicBatches;
    stats.dynamicBatchedDraws += int32_t(m_Meshes);
    stats.dynamicBatchTicks += GetClock().GetNanoseconds() - m_StartNanoseconds;
    stats.dynamicBatchedPrimitives += primitives;
    stats.dynamicBatchedVertices += m_Vertices;
}
