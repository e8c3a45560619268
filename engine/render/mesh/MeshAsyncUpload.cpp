#include "engine/render/mesh/MeshAsyncUpload.h"
#include <algorithm>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/threads/AtomicStack.h"
#include "engine/core/threads/CappedSemaphore.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/mesh/Mesh.h"

namespace
{
constexpr int kInitialPoolRecords = 32;

AtomicStack* MeshAsyncUploadPool = nullptr;
std::atomic<int32_t> s_Made{0};
std::atomic<int32_t> s_Pooled{0};
// Any finished record wakes one waiter; a waiter re-checks its own record.
CappedSemaphore s_Finished(1);


MeshAsyncUploadRecord* NewRecord()
{
    MeshAsyncUploadRecord* record = new MeshAsyncUploadRecord();
    record->poolLink.data[0] = record;
    s_Made.fetch_add(1);
    return record;
}

void CreatePool(void*)
{
    if (MeshAsyncUploadPool != nullptr)
        return;
    MeshAsyncUploadPool = CreateAtomicStack();
    for (int i = 0; i < kInitialPoolRecords; ++i)
    {
        MeshAsyncUploadPool->Push(&NewRecord()->poolLink);
        s_Pooled.fetch_add(1);
    }
}

void DestroyPool(void*)
{
    if (MeshAsyncUploadPool == nullptr)
        return;
    while (AtomicNode* node = MeshAsyncUploadPool->Pop())
    {
        delete static_cast<MeshAsyncUploadRecord*>(node->data[0]);
        s_Pooled.fetch_sub(1);
        s_Made.fetch_sub(1);
    }
    DestroyAtomicStack(MeshAsyncUploadPool);
    MeshAsyncUploadPool = nullptr;
}
RuntimeInitializeAndCleanup s_PoolLifetime(CreatePool, DestroyPool);

MeshAsyncUploadRecord* TakeRecord()
{
    if (MeshAsyncUploadPool == nullptr)
        CreatePool(nullptr);
    if (AtomicNode* node = MeshAsyncUploadPool->Pop())
    {
        s_Pooled.fetch_sub(1);
        return static_cast<MeshAsyncUploadRecord*>(node->data[0]);
    }
    return NewRecord();
}

void ResetRecord(MeshAsyncUploadRecord& record)
{
    record.offset = record.size = 0;
    record.path.clear();
    record.storedLayout.Deallocate();
    record.convertedLayout.Deallocate();
    record.needsConversion = false;
    record.indexData = nullptr;
    record.ownedIndices.clear_and_free();
    record.indexElementSize = 2;
    record.indexCount = 0;
    record.dynamic = false;
    record.handOverIndices = false;
    record.mesh = nullptr;
    record.usageFlags = 0;
    record.name.clear();
    record.readBuffer = record.vertexBytes = nullptr;
    record.readSize = 0;
    for (GfxBuffer*& buffer : record.vertexBuffers)
        buffer = nullptr;
    record.indexBuffer = nullptr;
    record.state.store(kMeshAsyncUploadPending);
    record.handle = AsyncUploadFence();
}

void Finish(MeshAsyncUploadRecord& record, MeshAsyncUploadState state)
{
    record.state.store(state);
    s_Finished.Signal(1);
}

// The file names the path: only relative paths below the mounted archives or the data folder.
bool IsStreamPathAllowed(const core::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 2 && path[1] == ':' && (path[2] == '/' || path[2] == '\\')))
        return false;
    return IsStreamingPathAllowed(path.c_str());
}

void CreateEmptyBuffers(GfxDevice& device, MeshAsyncUploadRecord& record)
{
    const VertexData& layout = record.convertedLayout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = layout.GetStream(s);
        if (stream.channelMask == 0 || layout.GetVertexCount() == 0)
            continue;
        GfxBufferDesc desc;
        desc.size = stream.stride * layout.GetVertexCount();
        desc.target = kGfxBufferTargetVertex;
        desc.usage = record.dynamic ? 1 : 0;
        desc.stride = stream.stride;
        record.vertexBuffers[s] = device.CreateBuffer(desc);
    }
    if (record.indexCount != 0)
    {
        GfxBufferDesc desc;
        desc.size = record.indexCount * record.indexElementSize;
        desc.target = kGfxBufferTargetIndex;
        desc.usage = record.dynamic ? 1 : 0;
        desc.stride = record.indexElementSize;
        record.indexBuffer = device.CreateBuffer(desc);
    }
}

void AsyncConvertJob(void* data)
{
    MeshAsyncUploadRecord& record = *static_cast<MeshAsyncUploadRecord*>(data);
    if (record.needsConversion)
    {
        const VertexData& from = record.storedLayout;
        const VertexData& to = record.convertedLayout;
        ConvertVertexChannels(from.GetVertexCount(), from.GetChannelMask(), from.GetStreams(), from.GetChannels(), record.readBuffer, to.GetStreams(),
                              to.GetChannels(), record.vertexBytes);
    }
    // The collision meshes the mesh asks for are cooked from the arrived vertices, which the mesh
    // (laid out like them already) reads for that moment only.
    SharedMeshGeometry& shared = record.mesh->GetSharedMeshData();
    if ((record.usageFlags & (BakedCollisionMeshes::kWantsConvex | BakedCollisionMeshes::kWantsTriangles)) != 0)
    {
        shared.m_VertexData.LendData(record.vertexBytes);
        record.mesh->m_CollisionMeshes.CreateFromMesh(*record.mesh, record.usageFlags);
        shared.m_VertexData.LendData(nullptr);
    }
    if (record.handOverIndices)
    {
        record.ownedIndices.swap(shared.m_IndexBuffer);
        record.indexData = record.ownedIndices.data();
    }
    // Empty buffers now; the device fills them in the upload.
    if (GfxDevice* device = GetGfxDevice())
        CreateEmptyBuffers(*device, record);
    Finish(record, kMeshAsyncUploadDone);
}

JobFence OnAsyncReadDone(bool success, const UploadBuffers& buffers)
{
    MeshAsyncUploadRecord& record = *static_cast<MeshAsyncUploadRecord*>(buffers.userData);
    // The file's bytes must hold the stored layout before anything reads them as vertices.
    if (!success || buffers.buffer == nullptr || buffers.size < record.storedLayout.GetDataSize() ||
        (record.needsConversion && buffers.extraSize < record.convertedLayout.GetDataSize()))
    {
        Finish(record, kMeshAsyncUploadFailed);
        if (!success)
            ReleaseMeshAsyncUploadRecord(&record);   // no upload follows a failed read
        return JobFence();
    }
    record.readBuffer = buffers.buffer;
    record.readSize = buffers.size;
    record.vertexBytes = record.needsConversion ? buffers.extraBuffer : buffers.buffer;
    if (GetJobQueue() == nullptr || GetJobQueueWorkerCount() < 1)
    {
        AsyncConvertJob(&record);
        return JobFence();
    }
    return ScheduleJob(&AsyncConvertJob, &record);
}

UploadResult OnAsyncUpload(GfxDevice& device, const UploadBuffers& buffers)
{
    MeshAsyncUploadRecord& record = *static_cast<MeshAsyncUploadRecord*>(buffers.userData);
    if (record.state.load() == kMeshAsyncUploadFailed)
    {
        ReleaseMeshAsyncUploadRecord(&record);
        return kUploadDone;
    }
    const VertexData& layout = record.convertedLayout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        if (GfxBuffer* buffer = record.vertexBuffers[s])
        {
            device.InitBuffer(buffer, record.vertexBytes + layout.GetStream(s).offset, 0);
            device.SetBufferName(buffer, record.name.c_str());
        }
    }
    if (record.indexBuffer != nullptr)
    {
        device.InitBuffer(record.indexBuffer, record.indexData, 0);
        device.SetBufferName(record.indexBuffer, record.name.c_str());
    }
    record.ownedIndices.clear_and_free();
    record.indexData = nullptr;
    ReleaseMeshAsyncUploadRecord(&record);
    return kUploadDone;
}
} // namespace

MeshAsyncUploadPoolCounts GetMeshAsyncUploadPoolCounts()
{
    return {s_Made.load(), s_Pooled.load()};
}

void ReleaseMeshAsyncUploadRecord(MeshAsyncUploadRecord* record)
{
    if (record == nullptr || record->refCount.fetch_sub(1) != 1)
        return;
    ResetRecord(*record);
    MeshAsyncUploadPool->Push(&record->poolLink);
    s_Pooled.fetch_add(1);
}

MeshAsyncUploadRecord* StartMeshAsyncUpload(Mesh& mesh)
{
    MeshAsyncUploadRecord* record = TakeRecord();
    ResetRecord(*record);
    record->refCount.store(1);
    mesh.UnshareMeshData();
    SharedMeshGeometry& shared = mesh.GetSharedMeshData();
    record->offset = mesh.m_StreamData.offset;
    record->size = mesh.m_StreamData.size;
    record->path = mesh.m_StreamData.path;
    record->dynamic = (mesh.GetStateBits() & Mesh::kDynamic) != 0;
    record->name = mesh.GetName();

    const VertexData& meshLayout = shared.m_VertexData;
    VertexData::CopyLayout(meshLayout, record->storedLayout);
    VertexChannelFormats formats = meshLayout.GetChannelFormats();
    uint32_t changed = 0;
    GetDeviceSupportedFormats(GetGraphicsCaps(), meshLayout, formats, changed);
    record->needsConversion = changed != 0;
    if (record->needsConversion)
        record->convertedLayout.SetLayout(meshLayout.GetVertexCount(), meshLayout.GetChannelMask(), 0, meshLayout.GetChannelOrder(), formats);
    else
        VertexData::CopyLayout(meshLayout, record->convertedLayout);

    record->indexElementSize = shared.GetIndexElementSize();
    record->indexCount = shared.GetIndexCount();
    record->indexData = shared.m_IndexBuffer.data();
    record->handOverIndices = !mesh.m_KeepIndices;
    record->mesh = &mesh;
    record->usageFlags = mesh.m_MeshUsageFlags;
    // The mesh has no vertex bytes yet; it takes the layout its buffers will have.
    shared.m_VertexData.Deallocate();
    VertexData::CopyLayout(record->convertedLayout, shared.m_VertexData);

    if (!IsStreamPathAllowed(record->path))
    {
        record->state.store(kMeshAsyncUploadFailed);
        return record;
    }
    record->refCount.fetch_add(1);
    AsyncUploadCallbacks callbacks;
    callbacks.readCallback = &OnAsyncReadDone;
    callbacks.uploadCallback = &OnAsyncUpload;
    callbacks.userData = record;
    const uint32_t extra = record->needsConversion ? uint32_t(std::min<uint64_t>(record->convertedLayout.GetDataSize(), UINT32_MAX)) : 0;
    record->handle = GetAsyncUploadManager().QueueUploadRequest(record->path.c_str(), record->offset, record->size, extra, callbacks);
    if (record->handle.request == nullptr)
    {
        record->state.store(kMeshAsyncUploadFailed);
        record->refCount.fetch_sub(1);
    }
    return record;
}

MeshAsyncUploadState WaitForMeshAsyncUpload(MeshAsyncUploadRecord& record)
{
    AsyncUploadManager& manager = GetAsyncUploadManager();
    if (record.handle.request != nullptr && !manager.IsUploadComplete(record.handle))
    {
        // Only the device runs uploads: without one the data never arrives.
        GfxDevice* device = GetGfxDevice();
        if (device == nullptr)
            return kMeshAsyncUploadFailed;
        manager.SyncUpload(*device, record.handle, GetCurrentAsyncUploadSettings());
    }
    while (record.state.load() == kMeshAsyncUploadPending)
        s_Finished.WaitForSignal();
    return MeshAsyncUploadState(record.state.load());
}
