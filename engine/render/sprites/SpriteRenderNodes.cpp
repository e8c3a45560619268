#include "engine/render/sprites/SpriteRenderNodes.h"
#include <mutex>
#include <unordered_map>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/BatchTransformVertices.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteBatching.h"
#include "engine/gfx/DynamicVBO.h"
#include <cstring>
#include <vector>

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

namespace
{
// Batched vertices: position, packed colour, UV.
struct BatchedSpriteVertex
{
    float position[3];
    uint32_t color;
    float uv[2];
};

MeshVertexFormat* GetBatchedSpriteFormat()
{
    ChannelInfoArray layout{};
    layout[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    layout[kShaderChannelColor] = {0, 12, kVertexFormatColor, 4};
    layout[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat, 2};
    return GetMeshVertexFormatManager().GetVertexFormat(layout);
}

const SharedMeshGeometry* MeshOfNode(const RenderNodeQueue& queue, uint32_t nodeIndex, const SpriteRendererNodeData*& nodeData)
{
    nodeData = static_cast<const SpriteRendererNodeData*>(queue.nodes[nodeIndex].drawData);
    Sprite* sprite = nodeData != nullptr ? GetSpriteOfRenderData(nodeData->renderData) : nullptr;
    const SharedMeshGeometry* mesh = sprite != nullptr ? sprite->GetSpriteRenderData().GetMesh() : nullptr;
    return mesh != nullptr && mesh->m_SubMeshes.size() == 1 ? mesh : nullptr;
}
} // namespace

bool DrawSpriteRenderNodeBatch(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, bool linearColorSpace)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count == 0)
        return false;
    uint32_t vertexCount = 0, indexCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const SpriteRendererNodeData* nodeData = nullptr;
        if (const SharedMeshGeometry* mesh = MeshOfNode(queue, nodeIndices[i], nodeData))
        {
            vertexCount += mesh->GetVertexCount();
            indexCount += mesh->GetIndexCount();
        }
    }
    if (vertexCount == 0 || indexCount == 0 || vertexCount > kSpriteBatchMaxVertices)
        return false;
    DynamicVBO& vbo = device->GetDynamicVBO();
    void* vertexOut = nullptr;
    void* indexOut = nullptr;
    if (!vbo.AcquireChunk(sizeof(BatchedSpriteVertex), vertexCount, 2, indexCount, 0, &vertexOut, &indexOut))
        return false;
    uint32_t* vertices = static_cast<uint32_t*>(vertexOut);
    uint16_t* indices = static_cast<uint16_t*>(indexOut);
    uint32_t base = 0, written = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const SpriteRendererNodeData* nodeData = nullptr;
        const SharedMeshGeometry* mesh = MeshOfNode(queue, nodeIndices[i], nodeData);
        if (mesh == nullptr)
            continue;
        const VertexData& data = mesh->m_VertexData;
        uint32_t positionStride = 0, uvStride = 0;
        const uint8_t* positions = data.GetChannelData(kShaderChannelVertex, 0, positionStride);
        const uint8_t* uvs = data.GetChannelData(kShaderChannelTexCoord0, 0, uvStride);
        if (positions == nullptr || uvs == nullptr)
            continue;
        const ColorRGBA32 color =
            ConvertColorToVertexColor(ColorRGBAf{nodeData->color[0], nodeData->color[1], nodeData->color[2], nodeData->color[3]}, linearColorSpace);
        uint32_t packed;
        std::memcpy(&packed, &color, 4);
        const uint32_t flags = kBatchWriteColor | kBatchNegateConstants | (nodeData->flipX ? kBatchMirrorX : 0u) | (nodeData->flipY ? kBatchMirrorY : 0u);
        BatchTransformVertices(vertices + size_t(base) * (sizeof(BatchedSpriteVertex) / 4), queue.nodes[nodeIndices[i]].worldMatrix,
                               data.GetVertexCount(), positions, positionStride, uvs, uvStride, 8, flags, packed);
        // A stored index past the sprite's vertices would read another sprite's, or past the chunk.
        for (uint32_t j = 0; j < mesh->GetIndexCount(); ++j)
        {
            const uint32_t index = mesh->GetIndexAt(j * 2);
            indices[written++] = uint16_t(base + (index < data.GetVertexCount() ? index : 0));
        }
        base += data.GetVertexCount();
    }
    vbo.CommitChunk(base, written);
    VertexDeclaration* declaration = GetBatchedSpriteFormat()->GetVertexDeclaration(*device, 0x19, nullptr);
    vbo.DrawCommittedChunk(declaration);
    return true;
}

uint32_t DrawSpriteRenderNodeList(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t passChannels,
                                  bool linearColorSpace)
{
    std::vector<SpriteBatchEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const SpriteRendererNodeData* nodeData = nullptr;
        if (const SharedMeshGeometry* mesh = MeshOfNode(queue, nodeIndices[i], nodeData))
        {
            entries[i].vertexCount = mesh->GetVertexCount();
            entries[i].indexCount = mesh->GetIndexCount();
            entries[i].channelMask = mesh->m_VertexData.GetChannelMask();
            entries[i].channels = &mesh->m_VertexData.GetChannels();
        }
        entries[i].stencilIndex = nodeData != nullptr ? nodeData->maskInteraction : 0;
        entries[i].deformed = nodeData != nullptr && nodeData->externalVertexBuffer != nullptr;
    }
    uint32_t draws = 0;
    for (uint32_t start = 0; start < count;)
    {
        const uint32_t run = FindSpriteBatchRun(entries.data(), count, start, passChannels);
        if (run == 0)
        {
            DrawSpriteRenderNode(queue, nodeIndices[start], passChannels, 0);
            ++start;
        }
        else
        {
            DrawSpriteRenderNodeBatch(queue, nodeIndices + start, run, linearColorSpace);
            start += run;
        }
        ++draws;
    }
    return draws;
}

void InstallSpriteNodeCallbacks()
{
    SpriteRendererNodeCallbacks callbacks;
    callbacks.draw = DrawSpriteRenderNode;
    SetSpriteRendererNodeCallbacks(callbacks);
}
