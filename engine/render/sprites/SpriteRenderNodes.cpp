#include "engine/render/sprites/SpriteRenderNodes.h"
#include <mutex>
#include <unordered_map>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"

namespace
{
// Live sprites' views: a node may hold a sliced renderer's own record, a test double's or, once its
// sprite is gone, a stale address; only registered views are followed.
std::mutex s_ViewsMutex;
std::unordered_map<const SpriteRendererRenderData*, Sprite*> s_Views;
} // namespace

void RegisterSpriteRendererView(SpriteRendererView& view)
{
    std::lock_guard<std::mutex> lock(s_ViewsMutex);
    s_Views[&view.view] = view.owner;
}

void UnregisterSpriteRendererView(SpriteRendererView& view)
{
    std::lock_guard<std::mutex> lock(s_ViewsMutex);
    s_Views.erase(&view.view);
}

Sprite* GetSpriteOfRenderData(const SpriteRendererRenderData* data)
{
    std::lock_guard<std::mutex> lock(s_ViewsMutex);
    auto found = s_Views.find(data);
    return found != s_Views.end() ? found->second : nullptr;
}

void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int /*subsetIndex*/)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const auto* nodeData = static_cast<const SpriteRendererNodeData*>(node.drawData);
    GfxDevice* device = GetGfxDevice();
    Sprite* sprite = nodeData != nullptr ? GetSpriteOfRenderData(nodeData->renderData) : nullptr;
    if (sprite == nullptr || device == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetSpriteRenderData();
    const SharedMeshGeometry* mesh = data.GetMesh();
    const MeshGPUData* gpu = data.GetGPUData();
    if (mesh == nullptr || gpu == nullptr || mesh->m_SubMeshes.size() != 1)
    {
        ErrorStringObject("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", sprite->GetInstanceID());
        return;
    }
    if (gpu->GetIndexBuffer() == nullptr || gpu->GetVertexFormat() == nullptr)
        return;
    GfxBuffer* streams[kMaxVertexStreams] = {};
    int strides[kMaxVertexStreams] = {};
    int streamCount = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (gpu->GetVertexBuffer(s).buffer != nullptr)
        {
            streams[streamCount] = gpu->GetVertexBuffer(s).buffer;
            strides[streamCount++] = int(gpu->GetVertexBuffer(s).stride);
        }
    const SubMesh& subMesh = mesh->m_SubMeshes[0];
    DrawBuffersRange range;
    range.topology = 0;
    range.firstIndexByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.baseVertex = int32_t(subMesh.baseVertex);
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    VertexDeclaration* declaration = gpu->GetVertexFormat()->GetVertexDeclaration(*device, channelMask, nullptr);
    device->DrawBuffers(gpu->GetIndexBuffer(), streams, strides, streamCount, &range, 1, declaration);
}

void InstallSpriteNodeCallbacks()
{
    SpriteRendererNodeCallbacks callbacks;
    callbacks.draw = DrawSpriteRenderNode;
    SetSpriteRendererNodeCallbacks(callbacks);
}
