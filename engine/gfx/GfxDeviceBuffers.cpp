// Base behaviour around buffers and draws: the shared quad index buffer, default vertex data for
// missing channels, multi-range writes, the vertex-declaration cache and the buffer list.
#include <cstring>
#include <new>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/ImmediateModeData.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/gfx/SkinPoseData.h"

namespace
{
constexpr int kMaxQuads16 = 0x4000;
constexpr uint32_t kDefaultColorVertex[4] = {0x00FF0000u, 0xFF0000FFu, 0xFFFFFFFFu, 0x00000000u};
constexpr float kDefaultNormalTangentVertex[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};

template<class Index>
GfxBuffer* MakeQuadIndexBuffer(GfxDevice& device, uint32_t quadCount)
{
    const size_t bytes = size_t(quadCount) * 6 * sizeof(Index);
    TempAllocScope scratch(bytes, alignof(Index));
    Index* indices = static_cast<Index*>(scratch.Get());
    for (uint32_t quad = 0; quad < quadCount; ++quad)
    {
        const Index base = Index(quad * 4);
        Index* out = indices + size_t(quad) * 6;
        out[0] = base;
        out[1] = Index(base + 1);
        out[2] = Index(base + 2);
        out[3] = base;
        out[4] = Index(base + 2);
        out[5] = Index(base + 3);
    }
    GfxBufferDesc desc;
    desc.size = uint32_t(bytes);
    desc.target = kGfxBufferTargetIndex;
    desc.stride = sizeof(Index);
    GfxBuffer* buffer = device.CreateBuffer(desc);
    if (buffer != nullptr)
        device.InitBuffer(buffer, indices, 0);
    return buffer;
}

// 0 when the power of two does not fit 32 bits.
uint32_t NextPowerOfTwo(uint32_t n)
{
    uint64_t p = 1;
    while (p < n)
        p <<= 1;
    return p > 0xFFFFFFFFull ? 0 : uint32_t(p);
}
} // namespace

GfxBuffer* GfxDevice::GetQuadIndexBuffer(int quadCount)
{
    if (quadCount <= kMaxQuads16)
    {
        if (m_QuadIndexBuffer16 == nullptr)
            m_QuadIndexBuffer16 = MakeQuadIndexBuffer<uint16_t>(*this, kMaxQuads16);
        return m_QuadIndexBuffer16;
    }
    if (!GetGraphicsCaps().has32BitIndexBuffer)
        return nullptr;
    if (m_QuadIndexBuffer32 != nullptr && m_QuadIndexBuffer32Quads >= quadCount)
        return m_QuadIndexBuffer32;
    // 24 bytes a quad: a count whose byte size does not fit 32 bits is refused, not wrapped.
    if (uint64_t(quadCount) * 24 > 0xFFFFFFFFull)
    {
        ErrorString(FormatString("GetQuadIndexBuffer: %d quads need more than 4 GB of indices", quadCount).c_str());
        return nullptr;
    }
    if (m_QuadIndexBuffer32 != nullptr)
        DeleteBuffer(m_QuadIndexBuffer32);
    m_QuadIndexBuffer32 = MakeQuadIndexBuffer<uint32_t>(*this, uint32_t(quadCount));
    m_QuadIndexBuffer32Quads = m_QuadIndexBuffer32 != nullptr ? quadCount : 0;
    return m_QuadIndexBuffer32;
}

int GfxDevice::GetDefaultVertexStreamStride(int kind)
{
    return (GetGraphicsCaps().vertexDataCaps & 1) ? 0 : GetDefaultVertexStride(kind);
}

void GfxDevice::CreateDefaultVertexBuffers()
{
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_DefaultVertexBuffers[kind] == nullptr)
            RebuildDefaultVertexBuffer(kind, 1);
    }
}

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount)
{
    if (kind != 0 && kind != 1)
        return nullptr;
    GfxBuffer*& stored = m_DefaultVertexBuffers[kind];
    if (stored != nullptr && (GetGraphicsCaps().vertexDataCaps & 1))
        return stored;
    const uint32_t n = vertexCount > 1 ? uint32_t(vertexCount) : 1u;
    if (stored != nullptr && uint64_t(m_DefaultVertexCapacity[kind]) >= n)
        return stored;
    return RebuildDefaultVertexBuffer(kind, n);
}

GfxBuffer* GfxDevice::RebuildDefaultVertexBuffer(int kind, uint32_t n)
{
    GfxBuffer*& stored = m_DefaultVertexBuffers[kind];
    const uint32_t stride = uint32_t(GetDefaultVertexStride(kind));
    const uint32_t count = NextPowerOfTwo(n);
    if (count < n || uint64_t(count) * stride > 0xFFFFFFFFull)
    {
        ErrorString(FormatString("GetDefaultVertexBuffer: %u vertices need more than 4 GB", n).c_str());
        return nullptr;
    }
    if (stored != nullptr)
        DeleteBuffer(stored);
    stored = nullptr;
    m_DefaultVertexCapacity[kind] = 0;

    const size_t bytes = size_t(count) * stride;
    TempAllocScope scratch(bytes, 4);
    uint8_t* data = static_cast<uint8_t*>(scratch.Get());
    const void* vertex = kind == 1 ? static_cast<const void*>(kDefaultNormalTangentVertex) : static_cast<const void*>(kDefaultColorVertex);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(data + size_t(i) * stride, vertex, stride);
    GfxBufferDesc desc;
    desc.size = uint32_t(bytes);
    desc.target = kGfxBufferTargetVertex;
    desc.stride = stride;
    stored = CreateBuffer(desc);
    if (stored != nullptr)
    {
        InitBuffer(stored, data, 0);
        m_DefaultVertexCapacity[kind] = int32_t(count);
    }
    return stored;
}

void GfxDevice::ReleaseBaseResources()
{
    // Transient buffers are pooled by device address: a later device at the same address must
    // not find this one's.
    ReleaseAllScratchBuffers(*this);
    REDER_DELETE(m_ImmediateData, kMemGfxDevice);
    m_ImmediateData = nullptr;
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_DefaultVertexBuffers[kind] != nullptr)
            DeleteBuffer(m_DefaultVertexBuffers[kind]);
        m_DefaultVertexBuffers[kind] = nullptr;
        m_DefaultVertexCapacity[kind] = 0;
    }
    if (m_QuadIndexBuffer16 != nullptr)
        DeleteBuffer(m_QuadIndexBuffer16);
    if (m_QuadIndexBuffer32 != nullptr)
        DeleteBuffer(m_QuadIndexBuffer32);
    m_QuadIndexBuffer16 = nullptr;
    m_QuadIndexBuffer32 = nullptr;
    m_QuadIndexBuffer32Quads = 0;
}

// flags bit 0 says how a render thread receives the ranges; here they are read at once.
void GfxDevice::UpdateBufferRangesMany(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t start, uint32_t end, uint32_t)
{
    if (buffer == nullptr || end < start)
        return;
    const uint32_t window = end - start;
    uint8_t* p = static_cast<uint8_t*>(BeginBufferWrite(buffer, start, window));
    if (p == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const GfxBufferRange& range = ranges[i];
        // Ranges are relative to the window; one reaching outside it is skipped, not written.
        if (range.offset > window || range.size > window - range.offset)
        {
            ErrorString(FormatString("UpdateBufferRangesMany: range %u+%u lies outside the written window of %u bytes", range.offset, range.size, window).c_str());
            continue;
        }
        std::memcpy(p + range.offset, range.data, range.size);
    }
    EndBufferWrite(buffer, window);
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelsInfo&)
{
    return nullptr;
}

void GfxDevice::ExecuteDrawList(const GfxDrawList&)
{
}

void GfxDevice::DrawBuffers(GfxBuffer*, int, GfxBuffer* const*, const int*, int, const DrawBuffersRange*, int, VertexDeclaration*)
{
}

void GfxDevice::DrawBuffers(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                            const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    const int indexStride = indexBuffer != nullptr ? int(indexBuffer->desc.stride) : 2;
    DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
}

VertexDeclaration* GfxDevice::GetCachedVertexDeclaration(int cacheIndex, const VertexChannelsInfo& channels)
{
    VertexDeclarationCache& cache = m_VertexDeclarationCache[cacheIndex & 3];
    int used = 0;
    for (; used < 4 && cache.order[used] != 255; ++used)
    {
        const uint8_t entry = cache.order[used];
        if (cache.keys[entry] == channels)
        {
            std::memmove(cache.order + 1, cache.order, size_t(used));
            cache.order[0] = entry;
            return cache.declarations[entry];
        }
    }
    // A free entry, or the least recently used one.
    uint8_t entry = used < 4 ? uint8_t(used) : cache.order[3];
    const int shift = used < 4 ? used : 3;
    std::memmove(cache.order + 1, cache.order, size_t(shift));
    cache.order[0] = entry;
    cache.keys[entry] = channels;
    cache.declarations[entry] = GetVertexDeclaration(channels);
    return cache.declarations[entry];
}

void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    if (m_Buffers == buffer)
        return;
    UnlinkBuffer(buffer);
    buffer->listNext = m_Buffers;
    if (m_Buffers != nullptr)
        m_Buffers->listPrev = buffer;
    m_Buffers = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    if (buffer->listPrev != nullptr)
        buffer->listPrev->listNext = buffer->listNext;
    else if (m_Buffers == buffer)
        m_Buffers = buffer->listNext;
    if (buffer->listNext != nullptr)
        buffer->listNext->listPrev = buffer->listPrev;
    buffer->listPrev = nullptr;
    buffer->listNext = nullptr;
}

void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    SetShaderPropertiesCopied(properties);
}

void GfxDevice::SetConstantBufferData(ConstantBufferHandle, const void*, int)
{
}

void GfxDevice::ChangeConstantBuffers(const ConstantBufferHandle*, const ConstantBufferHandle*, int, int)
{
}

void GfxDevice::AllocConstantBufferScratch(void** out, const size_t* sizes, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = sizes[i] != 0 ? REDER_MALLOC_ALIGNED(kMemTempJobAlloc, sizes[i], 16) : nullptr;
}

void GfxDevice::UpdateConstantBuffersScratch(JobFence& fence, void** data, const ConstantBufferHandle* handles, const int* sizes, int count)
{
    SyncFence(fence);
    for (int i = 0; i < count; ++i)
    {
        if (data[i] == nullptr)
            continue;
        SetConstantBufferData(handles[i], data[i], sizes[i]);
        REDER_FREE(kMemTempJobAlloc, data[i]);
        data[i] = nullptr;
    }
}

// A plain streaming buffer, with no scratch memory behind it.
GfxBuffer* GfxDevice::CreateScratchBuffer(DynamicVBOScratchMemory** out, uint32_t size, uint32_t target, int)
{
    if (out != nullptr)
        *out = nullptr;
    GfxBufferDesc desc;
    desc.size = size;
    desc.target = target;
    desc.usage = 2;   // streaming
    return CreateBuffer(desc);
}

void* GfxDevice::MapScratchBuffer(size_t offset, GfxBuffer* buffer, size_t size)
{
    return BeginBufferWrite(buffer, offset, size);
}

void* GfxDevice::BeginWholeBufferWrite(GfxBuffer* buffer)
{
    return BeginBufferWrite(buffer, 0, 0);
}

void GfxDevice::DrawUserPrimitives(int, int, int, const void*)
{
}

void GfxDevice::DrawBuffersIndirect(GfxBuffer*, GfxBuffer* const*, int, VertexDeclaration*, int, ComputeBufferID, int)
{
}

// The dynamic vertex buffer's chunk allocator, in the calling thread's scratch buffers.
GfxBuffer* GfxDevice::GetScratchChunk(uint32_t kind, uint32_t count, uint32_t stride)
{
    return ReserveScratchChunk(*this, kind, count, stride);
}

namespace
{
GfxBatchingFunctions s_BatchingFunctions;
} // namespace

void SetGfxBatchingFunctions(const GfxBatchingFunctions& functions)
{
    s_BatchingFunctions = functions;
}

const GfxBatchingFunctions& GetGfxBatchingFunctions()
{
    return s_BatchingFunctions;
}

// Without a batcher every mesh is drawn on its own: a batch is never opened.
bool GfxDevice::BeginDynamicBatching(const VertexChannelsInfo& channels, int stride, uint32_t channelMask, int vertexCount, int indexCount, int topology)
{
    if (s_BatchingFunctions.beginDynamicBatching == nullptr)
        return false;
    return s_BatchingFunctions.beginDynamicBatching(*this, channels, stride, channelMask, vertexCount, indexCount, topology);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                 uint32_t indexCount)
{
    if (s_BatchingFunctions.dynamicBatchMesh != nullptr)
        s_BatchingFunctions.dynamicBatchMesh(*this, matrix, vertices, firstVertex, vertexCount, indices, indexCount);
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    if (s_BatchingFunctions.endDynamicBatching != nullptr)
        s_BatchingFunctions.endDynamicBatching(*this, transformType);
}

void GfxDevice::AddBatchStatistics()
{
    ++m_Stats.dynamicBatches;
}

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    SharedGfxData::Release(data);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    SharedGfxData::Release(data);
}

void GfxDevice::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::ArgScratch* header)
{
    SharedGfxData::Release(header);
}

void GfxDevice::ExecuteAsync(int count, GfxAsyncCommandFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                             const GfxDeviceAsyncCommand::Arg* argument, const JobFence& dependsOn)
{
    SyncFenceNoClear(dependsOn);
    for (int i = 0; i < count; ++i)
    {
        GfxDeviceAsyncCommand::ArgScratch* scratch = scratches[i];
        if (scratch == nullptr)
            continue;
        scratch->device = this;
        if (function != nullptr)
            function(scratch, argument);
        scratch->Complete();
    }
}

SkinPoseBuffer* GfxDevice::CreateSkinPoseBuffer()
{
    return nullptr;
}

void GfxDevice::InitSkinPoseBuffer(SkinPoseBuffer*)
{
}

SkinPoseBuffer* GfxDevice::CreateAndInitSkinPoseBuffer()
{
    SkinPoseBuffer* buffer = CreateSkinPoseBuffer();
    InitSkinPoseBuffer(buffer);
    return buffer;
}

void GfxDevice::DeleteSkinPoseBuffer(SkinPoseBuffer*)
{
}

void GfxDevice::UpdateSkinPoseBuffer(SkinPoseBuffer*, SkinPoseData* poses)
{
    SkinPoseData::Release(poses);
}

void GfxDevice::SkinOnGPU(const VertexStreamSource*, int, SkinPoseBuffer*, uint64_t, int, int, GfxBuffer*, uint32_t, bool)
{
}

void GfxDevice::SkinOnGPUWithCompute(const SkinSources& sources, GfxBuffer* boneBuffer, GfxBuffer* destination, int vertexCount, int bonesPerVertex,
                                     uint32_t channelFlags)
{
    if (s_BatchingFunctions.skinOnGPUWithCompute != nullptr)
        s_BatchingFunctions.skinOnGPUWithCompute(sources, boneBuffer, destination, vertexCount, bonesPerVertex, channelFlags);
}

void GfxDevice::ApplyBlendShape(GfxBuffer* vertices, GfxBuffer* shapeVertices, int firstVertex, int vertexCount, uint32_t channelFlags, float weight)
{
    if (s_BatchingFunctions.applyBlendShape != nullptr)
        s_BatchingFunctions.applyBlendShape(vertices, shapeVertices, firstVertex, vertexCount, channelFlags, weight);
}

void GfxDevice::UpdateComputeSkinPoseBuffer(GfxBuffer* buffer, SkinPoseData* poses)
{
    if (poses == nullptr)
        return;
    // The matrices are still being written until the producing job is done.
    SyncFenceNoClear(poses->fence);
    if (buffer != nullptr && poses->matrices != nullptr && poses->boneCount > 0)
        UpdateComputeBuffer(buffer, poses->matrices, size_t(poses->boneCount) * 64, 0);
    SkinPoseData::Release(poses);
}

void GfxDevice::UpdateComputeBuffer(GfxBuffer*, const void*, size_t, size_t)
{
}

void GfxDevice::GetComputeBufferData(GfxBuffer*, void*, size_t, size_t)
{
}

void GfxDevice::SetComputeBufferCounterValue(GfxBuffer*, int)
{
}

void GfxDevice::CopyComputeBufferCount(GfxBuffer*, GfxBuffer*, int)
{
}

void GfxDevice::DrawProcedural(int, int, int)
{
}

void GfxDevice::DrawProceduralIndirect(int, ComputeBufferID, int)
{
}

void GfxDevice::DrawProceduralIndexed(int, GfxBuffer*, int, int, int)
{
}

void GfxDevice::DrawProceduralIndexedIndirect(int, GfxBuffer*, ComputeBufferID, int)
{
}
