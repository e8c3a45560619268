// How meshes reach mesh renderers: the renderers resolve their mesh reference to the Mesh, register
// as its users, and fill their render nodes with the mesh's draw data: the fields batching reads
// and a MeshRenderingData that keeps the geometry and buffers alive until the node is cleared.
#include <new>
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/render/mesh/PhysicsRenderQueriesFill.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/textures/AsyncUploadManager.h"

namespace
{
// A mesh node's draw data: batching reads the first member.
struct MeshNodeDrawData
{
    BatchMeshData batch;
    MeshRenderingData rendering;
};

MeshRendererMeshSource* ResolveMesh(InstanceID id)
{
    return ObjectCast<Mesh>(ResolveInstanceID(id));
}

// The node's property block (a renderer's or a queued draw's) goes to the device with the draw,
// batched or not.
void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const MeshNodeDrawData* data = static_cast<const MeshNodeDrawData*>(node.drawData);
    GfxDevice* device = GetGfxDevice();
    if (data == nullptr || device == nullptr)
        return;
    MeshBuffers buffers;
    MeshDrawRange range;
    // The pass's channels: what the mesh lacks reads the default vertex stream.
    if (!data->rendering.GetDrawBuffers(buffers, channelMask, subsetIndex, range))
        return;
    ApplyRenderNodeProperties(*device, node, subsetIndex);
    DrawMeshBuffers(*device, buffers, range);
}

void ReleaseMeshRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    MeshNodeDrawData* data = static_cast<MeshNodeDrawData*>(queue.nodes[nodeIndex].drawData);
    if (data == nullptr)
        return;
    SharedGfxData::Release(data->batch.shared);
    data->~MeshNodeDrawData();
    queue.nodes[nodeIndex].drawData = nullptr;
}
} // namespace

void Mesh::InitializeClass()
{
    SetMeshRendererMeshResolver(ResolveMesh);
    MeshRendererNodeCallbacks callbacks;
    callbacks.draw = DrawMeshRenderNode;
    callbacks.cleanup = ReleaseMeshRenderNode;
    SetMeshRendererNodeCallbacks(callbacks);
    FillPhysicsRenderQueries();
    SetMeshUploadFenceQuery([](const Object& object) {
        const Mesh* mesh = object.Is<Mesh>() ? static_cast<const Mesh*>(&object) : nullptr;
        return mesh != nullptr ? mesh->GetAsyncUploadHandle() : AsyncUploadFence();
    });
}

void Mesh::CreateGPUBuffersIfDirty()
{
    if (HasPendingDeviceChanges())
        UploadMeshData();
}

void Mesh::AddUser(MeshRenderer& renderer)
{
    AddObjectUser(&renderer);
}

void Mesh::RemoveUser(MeshRenderer& renderer)
{
    RemoveObjectUser(&renderer);
}

void* Mesh::FillRenderData(PagedBuffer& allocator, MeshRendererMeshSource* additionalStreams)
{
    const int32_t subMeshCount = int32_t(m_SharedData->m_SubMeshes.size());
    const int32_t bytes = int32_t(sizeof(MeshNodeDrawData) + sizeof(BatchSubMesh) * size_t(subMeshCount));
    void* memory = allocator.Reserve(bytes);
    if (memory == nullptr)
        return nullptr;
    Mesh* additional = static_cast<Mesh*>(additionalStreams);
    MeshNodeDrawData* data = new (memory) MeshNodeDrawData{BatchMeshData(), MeshRenderingData(*this, additional, nullptr, nullptr)};
    BatchMeshData& batch = data->batch;
    const SharedMeshGeometry& shared = *data->rendering.GetSharedData();
    const VertexData& vertices = shared.m_VertexData;
    bool oneStream = true;
    for (int c = 0; c < kMeshChannelCount; ++c)
    {
        const ChannelInfo& info = vertices.GetChannel(c);
        batch.channels[c] = {info.stream, info.offset, info.format, info.dimension};
        oneStream &= !info.IsValid() || info.stream == 0;
    }
    batch.vertexCount = vertices.GetVertexCount();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        batch.streamStrides[s] = vertices.GetStream(s).stride;
        batch.vertexBuffers[s] = data->rendering.GetGPUData()->GetVertexBuffer(s).buffer;
    }
    batch.packedStream0 = oneStream && vertices.HasPackedStream0Layout();
    batch.vertices = vertices.GetData() != nullptr ? vertices.GetData() + vertices.GetStream(0).offset : nullptr;
    // Dynamic batching reads 16-bit indices only.
    batch.indices = shared.m_IndexFormat == kMeshIndexFormat16 && !shared.m_IndexBuffer.empty()
                        ? reinterpret_cast<const uint16_t*>(shared.m_IndexBuffer.data())
                        : nullptr;
    batch.indexBuffer = data->rendering.GetGPUData()->GetIndexBuffer();
    BatchSubMesh* subMeshes = reinterpret_cast<BatchSubMesh*>(data + 1);
    for (int32_t i = 0; i < subMeshCount; ++i)
    {
        const SubMesh& sub = shared.m_SubMeshes[size_t(i)];
        subMeshes[i] = {sub.firstByte, sub.indexCount, sub.triangleListFirstByte, sub.triangleListIndexCount,
                        sub.topology, int32_t(sub.baseVertex), sub.firstVertex, sub.vertexCount};
    }
    batch.subMeshes = subMeshes;
    batch.subMeshCount = subMeshCount;
    batch.additionalStreams = additional != nullptr;
    // One more reference for batching, which holds it while a dynamic batch reads the bytes.
    m_SharedData->AddRef();
    batch.shared = m_SharedData;
    return &data->batch;
}
