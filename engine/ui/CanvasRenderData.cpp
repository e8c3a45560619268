#include "engine/ui/CanvasRenderData.h"
#include <algorithm>
#include <cmath>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace UI
{
void MinMaxBox::Encapsulate(const Vector3f& p)
{
    min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}

void MinMaxBox::Encapsulate(const MinMaxBox& other)
{
    if (other.IsEmpty())
        return;
    Encapsulate(other.min);
    Encapsulate(other.max);
}

MinMaxBox TransformMinMax(const MinMaxBox& box, const Matrix4x4f& matrix)
{
    MinMaxBox result;
    if (box.IsEmpty())
        return result;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y, (corner & 4) ? box.max.z : box.min.z);
        result.Encapsulate(matrix.MultiplyPoint3(p));
    }
    return result;
}

void RenderData::UpdateCanvasBounds()
{
    m_CanvasBounds = TransformMinMax(m_LocalBounds, m_Transform);
    const Vector3f& lo = m_CanvasBounds.min;
    const Vector3f& hi = m_CanvasBounds.max;
    m_RectMinNegMax = Vector4f(lo.x, lo.y, -hi.x, -hi.y);
    m_RectMaxNegMin = Vector4f(hi.x, hi.y, -lo.x, -lo.y);
    m_Coplanar = std::fabs(lo.z) <= 0.001f && std::fabs(hi.z) <= 0.001f ? 1 : 0;
}

void RenderData::SetSharedMesh(SharedMeshGeometry* mesh)
{
    if (mesh != nullptr)
        mesh->AddRef();
    SharedGfxData::Release(m_SharedMesh);
    m_SharedMesh = mesh;
}

void CanvasRenderList::Register(RenderRegistration& registration)
{
    registration.m_RegistrationIndex = int32_t(m_Registrations.size());
    registration.m_RenderDataIndex = int32_t(m_RenderData.size());
    registration.m_List = this;
    m_RenderData.push_back(RenderData());
    m_Registrations.push_back(&registration);
    m_DirtyFlags |= kListRebatch | kListRecollect;
}

void CanvasRenderList::WaitForBatchJob()
{
    if (m_BatchFence != nullptr)
        SyncFence(*m_BatchFence);
}

void CanvasRenderList::Release(RenderRegistration& registration)
{
    WaitForBatchJob();
    if (registration.m_List == this)
    {
        RecordOf(registration).SetSharedMesh(nullptr);
        m_Registrations[size_t(registration.m_RegistrationIndex)] = nullptr;
        registration = RenderRegistration();
    }
    m_DirtyFlags |= kListRebatch | kListRecollect;
}

void CanvasRenderList::Clear()
{
    WaitForBatchJob();
    for (RenderRegistration* registration : m_Registrations)
        if (registration != nullptr)
            *registration = RenderRegistration();
    for (RenderData& record : m_RenderData)
        if (record.m_IsCanvasMarker == 0)
            record.SetSharedMesh(nullptr);
    m_Registrations.clear();
    m_RenderData.clear();
    m_VertexCount = m_IndexCount = 0;
    m_DirtyFlags = 0;
}

void CanvasGeometryBuffers::Release(CanvasGeometryBuffers* buffers)
{
    if (buffers == nullptr || buffers->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (GfxDevice* device = GetGfxDevice())
    {
        if (buffers->vertexBuffer != nullptr)
            device->DeleteBuffer(buffers->vertexBuffer);
        if (buffers->indexBuffer != nullptr)
            device->DeleteBuffer(buffers->indexBuffer);
    }
    delete buffers;
}

uint32_t CanvasVertexStride(uint32_t flags)
{
    uint32_t stride = 24;
    if (flags & 8)
        stride += 12;
    if (flags & 16)
        stride += 16;
    for (uint32_t bit : {1u, 2u, 4u})
        if (flags & bit)
            stride += 8;
    return stride;
}

uint32_t CanvasChannelMask(uint32_t flags)
{
    uint32_t mask = 1u | 8u | 16u;
    if (flags & 8)
        mask |= 2u;
    if (flags & 16)
        mask |= 4u;
    if (flags & 1)
        mask |= 32u;
    if (flags & 2)
        mask |= 64u;
    if (flags & 4)
        mask |= 128u;
    return mask;
}

void CanvasBatchOutput::EnsureGeometryBuffers(uint32_t vertexCount, uint32_t indexCount, uint32_t channelFlags)
{
    m_ChannelMask = CanvasChannelMask(channelFlags);
    const uint64_t vertexBytes = uint64_t(CanvasVertexStride(channelFlags)) * vertexCount;
    const uint64_t indexBytes = 2ull * indexCount;
    CanvasGeometryBuffers* current = m_GeometryBuffers;
    if (current != nullptr && current->refCount.load(std::memory_order_acquire) == 1 && current->vertexBytes >= vertexBytes &&
        current->indexBytes >= indexBytes)
        return;
    CanvasGeometryBuffers::Release(current);
    m_GeometryBuffers = nullptr;
    GfxDevice* device = GetGfxDevice();
    if ((vertexCount == 0 && indexCount == 0) || device == nullptr || vertexBytes > 0xFFFFFFFFull || indexBytes > 0xFFFFFFFFull)
        return;
    CanvasGeometryBuffers* buffers = new CanvasGeometryBuffers();
    buffers->vertexBytes = uint32_t(std::max<uint64_t>(vertexBytes, 1));
    buffers->indexBytes = uint32_t(std::max<uint64_t>(indexBytes, 1));
    GfxBufferDesc vertexDesc;
    vertexDesc.size = buffers->vertexBytes;
    vertexDesc.target = kGfxBufferTargetVertex;
    vertexDesc.stride = CanvasVertexStride(channelFlags);
    vertexDesc.usage = 1;
    GfxBufferDesc indexDesc;
    indexDesc.size = buffers->indexBytes;
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    indexDesc.usage = 1;
    buffers->vertexBuffer = device->CreateBuffer(vertexDesc);
    buffers->indexBuffer = device->CreateBuffer(indexDesc);
    if (buffers->vertexBuffer != nullptr)
        device->InitBuffer(buffers->vertexBuffer, nullptr, 0);
    if (buffers->indexBuffer != nullptr)
        device->InitBuffer(buffers->indexBuffer, nullptr, 0);
    m_GeometryBuffers = buffers;
}

void CanvasBatchOutput::Release()
{
    SyncFence(m_BatchFence);
    for (CanvasDrawCall& drawCall : m_DrawCalls)
    {
        if (drawCall.sheet != nullptr)
            drawCall.sheet->Release();
        drawCall.sheet = nullptr;
    }
    if (m_GeometryJobFence != -1)
        if (GfxDevice* device = GetGfxDevice())
            device->EndGeometryJob(&m_GeometryJobFence);
    m_GeometryJobFence = -1;
    CanvasGeometryBuffers::Release(m_GeometryBuffers);
    m_GeometryBuffers = nullptr;
    m_Batches.clear();
    m_DrawCalls.clear();
    m_UsedDrawCalls = 0;
    m_ChannelMask = 0;
    m_Bounds = MinMaxBox();
}
} // namespace UI
