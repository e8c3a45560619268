// When a mesh's geometry becomes device buffers, what a draw binds, when the CPU copy is dropped,
// and the life-cycle operations around them: awake, clear and mark dynamic.
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshAsyncUpload.h"
#include "engine/render/mesh/MeshVertexFormat.h"

namespace
{
// The stream the device's blend-shape path may write.
constexpr uint32_t kGfxBufferTargetBlendShapeWritable = 4;
constexpr int32_t kGpuSkinningComputeStreams = 0x10;
constexpr int32_t kGpuSkinningBlendShapes = 0x40;

ChannelInfoArray MakeExtraUV5Layout()
{
    ChannelInfoArray layout{};
    layout[kMeshChannelUV4] = {0, 0, kVertexFmtFloat32, 3};
    return layout;
}

// The layout of the extra vertex buffer a renderer may bind after a mesh's streams.
StaticVertexFormat s_ExtraUV5Format(MakeExtraUV5Layout());

bool HasStripsOrQuads(const SharedMeshGeometry& shared)
{
    for (const SubMesh& sub : shared.m_SubMeshes)
        if (sub.topology == kPrimitiveTriangleStrip || sub.topology == kPrimitiveQuads)
            return true;
    return false;
}

// Sub-meshes that still count indices the CPU copy no longer holds (dropped after upload).
bool IndicesWereDropped(const SharedMeshGeometry& shared)
{
    if (!shared.m_IndexBuffer.empty())
        return false;
    for (const SubMesh& sub : shared.m_SubMeshes)
        if (sub.indexCount != 0)
            return true;
    return false;
}
} // namespace

void Mesh::ClearSkinCaches()
{
    m_CachedBoneBounds.clear();
    m_SharedData->ClearSkinCache();
    m_MaxBoneIndex = -1;
}

GfxBuffer* Mesh::GetBlendShapeBuffer()
{
    GfxDevice* device = GetGfxDevice();
    const dynamic_array<BlendShapeVertex>& vertices = m_Shapes.vertices;
    if (m_BlendShapeBuffer != nullptr || device == nullptr || vertices.empty())
        return m_BlendShapeBuffer;
    static_assert(sizeof(BlendShapeVertex) == 40, "the shaders read 40-byte blend-shape vertices");
    const uint64_t bytes = uint64_t(vertices.size()) * sizeof(BlendShapeVertex);
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = kGfxBufferTargetStructured;
    desc.stride = sizeof(BlendShapeVertex);
    desc.bufferID = device->CreateComputeBufferID();
    m_BlendShapeBuffer = device->CreateBuffer(desc);
    if (m_BlendShapeBuffer == nullptr)
        device->FreeComputeBufferID(desc.bufferID);
    else
        device->InitBuffer(m_BlendShapeBuffer, vertices.data(), 0);
    return m_BlendShapeBuffer;
}

GfxBuffer* Mesh::GetSkinBuffer(int boneCount)
{
    GfxDevice* device = GetGfxDevice();
    const int slot = boneCount == 4 ? 0 : boneCount == 2 ? 1 : boneCount == 1 ? 2 : -1;
    if (device == nullptr || slot < 0)
        return nullptr;
    const void* weights = m_SharedData->GetSkinWeights(boneCount);
    if (weights == nullptr)
        return nullptr;
    if (m_SkinBuffers[slot] != nullptr)
        return m_SkinBuffers[slot];
    static const uint32_t kStrides[3] = {32, 16, 4};
    const uint64_t bytes = uint64_t(kStrides[slot]) * m_SharedData->GetVertexData().GetVertexCount();
    if (bytes == 0)
        return nullptr;
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = kStrides[slot];
    if ((GetGraphicsCaps().gpuSkinningCaps & kGpuSkinningComputeStreams) != 0)
    {
        desc.target |= kGfxBufferTargetStructured;
        desc.bufferID = device->CreateComputeBufferID();
    }
    m_SkinBuffers[slot] = device->CreateBuffer(desc);
    if (m_SkinBuffers[slot] == nullptr && desc.bufferID != 0)
        device->FreeComputeBufferID(desc.bufferID);
    else if (m_SkinBuffers[slot] != nullptr)
        device->InitBuffer(m_SkinBuffers[slot], weights, 0);
    return m_SkinBuffers[slot];
}

void Mesh::ReleaseSkinBuffers()
{
    for (GfxBuffer*& buffer : m_SkinBuffers)
    {
        DeleteMeshBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::ReleaseBlendShapeBuffer()
{
    DeleteMeshBuffer(m_BlendShapeBuffer);
    m_BlendShapeBuffer = nullptr;
}

void Mesh::UploadMeshData()
{
    GfxDevice* devicePointer = GetGfxDevice();
    if (devicePointer == nullptr)
        return;
    GfxDevice& device = *devicePointer;

    const Vector3f& center = m_LocalAABB.GetCenter();
    if (!std::isfinite(Dot(center, center)))
    {
        const Vector3f min = m_LocalAABB.CalculateMin(), max = m_LocalAABB.CalculateMax();
        ErrorStringObject(FormatString("Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity or NANs) due to "
                                       "errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, %.2f). Please make sure the mesh is "
                                       "exported without any errors.",
                                       GetName(), min.x, min.y, min.z, max.x, max.y, max.z)
                              .c_str(),
                          GetInstanceID());
        m_LocalAABB = AABB();
        Clear(true);
    }

    dynamic_array<uint8_t> triangleLists(kMemTempAlloc);
    bool hasTriangleLists = false;
    if ((m_StateBits & kIndicesChanged) != 0 && !m_SharedData->m_IndexBuffer.empty() && HasStripsOrQuads(*m_SharedData))
    {
        triangleLists.assign(m_SharedData->m_IndexBuffer.begin(), m_SharedData->m_IndexBuffer.end());
        UnshareMeshData();
        BuildTriangleListCopies(triangleLists);
        hasTriangleLists = true;
    }

    SharedMeshGeometry* shared = AcquireSharedMeshData();
    UnshareGPUData();
    const VertexData& data = shared->m_VertexData;
    const int32_t usage = (m_StateBits & kDynamic) != 0 ? 1 : 0;
    const int32_t skinningCaps = GetGraphicsCaps().gpuSkinningCaps;

    // Vertex bytes dropped after an earlier upload leave the buffers made from them alone.
    const bool verticesDropped = data.GetVertexCount() != 0 && data.GetData() == nullptr;
    if ((m_StateBits & kVerticesChanged) != 0 && !verticesDropped)
    {
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            const StreamInfo& stream = data.GetStream(s);
            const uint64_t bytes = uint64_t(stream.stride) * data.GetVertexCount();
            if (stream.channelMask == 0 || data.GetVertexCount() == 0 || bytes > 0xFFFFFFFFull)
            {
                m_GPUData->ReleaseVertexBuffer(s);
                continue;
            }
            GfxBuffer* old = m_GPUData->GetVertexBuffer(s).buffer;
            GfxBufferDesc desc;
            desc.size = uint32_t(bytes);
            desc.target = kGfxBufferTargetVertex;
            desc.stride = stream.stride;
            desc.usage = usage;
            const bool inheritsID = old != nullptr && old->desc.bufferID != 0;
            if (inheritsID)
            {
                desc.target |= kGfxBufferTargetStructured;
                desc.bufferID = old->desc.bufferID;
            }
            const uint8_t* streamBytes = data.GetData() + stream.offset;
            if (old != nullptr && MeshGPUData::DescEquals(old->desc, desc) && MeshGPUData::IsUpdatableUsage(usage))
            {
                device.UpdateBufferRanges(old, streamBytes, 1);
                continue;
            }
            if (old != nullptr)
                device.DeleteBuffer(old);
            if (!inheritsID && shared->HasBoneIndices() && (skinningCaps & kGpuSkinningComputeStreams) != 0 && (stream.channelMask & (0x7 | kMeshSkinChannels)) != 0)
            {
                desc.target |= kGfxBufferTargetStructured;
                desc.bufferID = device.CreateComputeBufferID();
            }
            if (HasBlendShapes() && (skinningCaps & kGpuSkinningBlendShapes) != 0 && (stream.channelMask & 0x7) != 0)
                desc.target |= kGfxBufferTargetBlendShapeWritable;
            GfxBuffer* buffer = device.CreateBuffer(desc);
            if (buffer != nullptr)
            {
                // Not copied: the reference handed to the device below keeps the bytes alive.
                device.InitBuffer(buffer, streamBytes, 1);
                device.SetBufferName(buffer, GetName());
            }
            else if (desc.bufferID != 0)
                device.FreeComputeBufferID(desc.bufferID); // the empty slot keeps no record of it
            m_GPUData->SetVertexBuffer(s, buffer, stream.stride);
        }
        m_GPUData->SetVertexFormat(GetMeshVertexFormatManager().GetVertexFormat(data.GetChannels()));
    }

    if ((m_StateBits & kIndicesChanged) != 0 && !IndicesWereDropped(*shared))
    {
        const dynamic_array<uint8_t>& indices = hasTriangleLists ? triangleLists : shared->m_IndexBuffer;
        if (!shared->m_IndexBuffer.empty() && indices.size() <= 0xFFFFFFFFull)
        {
            GfxBufferDesc desc;
            desc.size = uint32_t(indices.size());
            desc.target = kGfxBufferTargetIndex;
            desc.stride = shared->GetIndexElementSize();
            desc.usage = usage;
            // The temporary triangle-list copy is copied by the device; the shared bytes are kept.
            m_GPUData->SetIndexBuffer(desc, indices.data(), hasTriangleLists ? 0 : 1);
            if (m_GPUData->GetIndexBuffer() != nullptr)
                device.SetBufferName(m_GPUData->GetIndexBuffer(), GetName());
        }
        else
            m_GPUData->ReleaseIndexBuffer();
    }

    device.ReleaseSharedMeshData(shared);
    m_StateBits &= uint8_t(~(kVerticesChanged | kIndicesChanged));
    DeleteSkinBuffers();
}

bool Mesh::GetMeshBuffers(MeshBuffers& buffers, uint32_t requestedChannels, const Mesh* additionalStreamsMesh, bool appendMode)
{
    if ((m_IsReadable || m_KeepVertices) && (m_StateBits & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadMeshData();
    return FillMeshBuffers(buffers, m_SharedData, additionalStreamsMesh != nullptr ? additionalStreamsMesh->m_SharedData : nullptr, m_GPUData,
                           additionalStreamsMesh != nullptr ? additionalStreamsMesh->m_GPUData : nullptr, requestedChannels, nullptr, appendMode);
}

bool Mesh::FillMeshBuffers(MeshBuffers& buffers, const SharedMeshGeometry* sharedData, const SharedMeshGeometry* additionalSharedData,
                           const MeshGPUData* gpuData, const MeshGPUData* additionalGpuData, uint32_t requestedChannels, GfxBuffer* extraBuffer,
                           bool appendMode)
{
    GfxDevice* device = GetGfxDevice();
    MeshVertexFormat* format = gpuData != nullptr ? gpuData->GetVertexFormat() : nullptr;
    if (device == nullptr || format == nullptr || sharedData == nullptr || sharedData->GetVertexCount() == 0)
    {
        buffers = MeshBuffers();
        return false;
    }
    if (!appendMode)
    {
        buffers.indexBuffer = gpuData->GetIndexBuffer();
        buffers.streamCount = 0;
    }
    const uint32_t firstStream = buffers.streamCount;
    for (int s = 0; s < kMaxVertexStreams && gpuData->GetVertexBuffer(s).buffer != nullptr; ++s)
        buffers.AppendStream(gpuData->GetVertexBuffer(s).buffer, gpuData->GetVertexBuffer(s).stride);

    uint32_t available = format->GetChannelMask();
    const MeshVertexFormat* additionalFormat = nullptr;
    if (additionalSharedData != nullptr && additionalGpuData != nullptr && additionalGpuData->GetVertexBuffer(0).buffer != nullptr &&
        additionalGpuData->GetVertexFormat() != nullptr)
    {
        buffers.streamCount = std::min<uint32_t>(firstStream + format->GetStreamCountForChannels(requestedChannels), kMaxVertexStreams);
        for (int s = 0; s < kMaxVertexStreams && additionalGpuData->GetVertexBuffer(s).buffer != nullptr; ++s)
            buffers.AppendStream(additionalGpuData->GetVertexBuffer(s).buffer, additionalGpuData->GetVertexBuffer(s).stride);
        additionalFormat = additionalGpuData->GetVertexFormat();
        available |= additionalFormat->GetChannelMask();
    }
    if (extraBuffer != nullptr)
    {
        const uint32_t s = firstStream + format->GetStreamCountForChannels(requestedChannels);
        if (s <= 3)
        {
            buffers.streams[s] = {extraBuffer, buffers.streams[firstStream].stride};
            buffers.streamCount = std::max(buffers.streamCount, s + 1);
            const uint32_t uv5 = 1u << kMeshChannelUV4;
            requestedChannels |= uv5;
            available |= uv5;
            additionalFormat = s_ExtraUV5Format.GetVertexFormat() != nullptr ? s_ExtraUV5Format.GetVertexFormat()
                                                                             : GetMeshVertexFormatManager().GetVertexFormat(MakeExtraUV5Layout());
        }
    }
    if (!appendMode)
    {
        MeshVertexFormat::AddDefaultStreamIfNeeded(*device, buffers, sharedData->GetVertexCount(), requestedChannels, available);
        buffers.declaration = format->GetVertexDeclaration(*device, requestedChannels, additionalFormat);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

void Mesh::UploadAfterLoad(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    DeleteSkinBuffers();
    // Channels stored in formats the device cannot read are re-laid in ones it can, once.
    if (m_SharedData->m_VertexData.GetData() != nullptr)
    {
        VertexChannelFormats formats = m_SharedData->m_VertexData.GetChannelFormats();
        uint32_t changed = 0;
        GetDeviceSupportedFormats(GetGraphicsCaps(), m_SharedData->m_VertexData, formats, changed);
        if (changed != 0)
        {
            UnshareMeshData();
            VertexData& vertices = m_SharedData->m_VertexData;
            vertices.Resize(vertices.GetVertexCount(), changed, 0, vertices.GetChannelOrder(), formats);
            m_StateBits |= kVerticesChanged;
        }
    }
    if ((m_StateBits & (kVerticesChanged | kIndicesChanged)) != 0)
        UploadMeshData();
    // Skinned meshes keep their CPU data: skinning reads it.
    if (m_IsReadable || m_SharedData->HasBoneIndices())
        return;
    ReleaseCPUData();
}

void Mesh::ReleaseCPUData()
{
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->m_VertexData.Deallocate();
    if (!m_KeepIndices)
        m_SharedData->m_IndexBuffer.clear_and_free();
}

void Mesh::AwakeAfterThreadedLoad()
{
    Super::AwakeAfterThreadedLoad();
    // Streamed vertices arrive later: their upload job cooks the collision meshes.
    if (m_StreamData.path.empty())
        m_CollisionMeshes.CreateFromMesh(*this, m_MeshUsageFlags);
    else
        StartAsyncUpload();
}

void Mesh::StartAsyncUpload()
{
    if (m_StreamData.path.empty() || m_AsyncUpload != nullptr)
        return;
    m_AsyncUpload = StartMeshAsyncUpload(*this);
}

AsyncUploadFence Mesh::GetAsyncUploadHandle() const
{
    if (m_AsyncUpload == nullptr || m_AsyncUpload->state.load() != kMeshAsyncUploadPending)
        return AsyncUploadFence();
    return m_AsyncUpload->handle;
}

void Mesh::CompleteAsyncUpload()
{
    if (m_AsyncUpload == nullptr)
        return;
    MeshAsyncUploadRecord* record = m_AsyncUpload;
    m_AsyncUpload = nullptr;
    if (WaitForMeshAsyncUpload(*record) == kMeshAsyncUploadDone)
    {
        UnshareGPUData();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            m_GPUData->ReleaseVertexBuffer(s);
            m_GPUData->SetVertexBuffer(s, record->vertexBuffers[s], record->vertexBuffers[s] != nullptr ? record->convertedLayout.GetStream(s).stride : 0);
        }
        m_GPUData->AdoptIndexBuffer(record->indexBuffer);
        m_GPUData->SetVertexFormat(GetMeshVertexFormatManager().GetVertexFormat(m_SharedData->m_VertexData.GetChannels()));
        m_StateBits &= uint8_t(~(kVerticesChanged | kIndicesChanged));
    }
    else
        ErrorStringObject("Failed loading async data for mesh", GetInstanceID());
    ReleaseMeshAsyncUploadRecord(record);
}

void Mesh::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Streamed vertex bytes come through the asynchronous path.
    if (m_StreamData.path.empty())
        UploadAfterLoad(!m_IsReadable);
    else if (mode != kAwakeAfterCreation)
    {
        StartAsyncUpload();
        CompleteAsyncUpload();
    }
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().AllocateIndex();
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    SharedMeshGeometry& shared = *m_SharedData;
    shared.m_SubMeshes.clear();
    shared.m_SubMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    shared.m_IndexBuffer.clear();
    const uint32_t oldMask = GetChannelMask();
    VertexData& data = shared.m_VertexData;
    if (data.GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            data.Resize(0, 0, 0, data.GetChannelOrder(), kDefaultVertexChannelFormats);
        else
        {
            VertexData empty;
            VertexData::Swap(data, empty);
            m_StateBits |= kVerticesChanged;
        }
    }
    ClearSkinCaches();
    DeleteSkinBuffers();
    MarkChannelsChanged(oldMask, true);
}

void Mesh::MarkDynamic()
{
    if ((m_StateBits & kDynamic) != 0)
        return;
    m_StateBits |= kDynamic;
    MarkChannelsChanged(GetChannelMask(), true);
}
