#include "engine/render/sprites/SpriteRenderNodes.h"
#include <cstring>
#include <vector>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/BatchTransformVertices.h"
#include "engine/render/sprites/SpriteBatching.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// Sprite vertices as drawn: position, normal, tangent, packed colour (each when present), UV.
struct SpriteVertexLayout
{
    uint32_t Words() const { return 3 + (normal ? 3 : 0) + (tangent ? 4 : 0) + (color ? 1 : 0) + 2; }
    bool normal;
    bool tangent;
    bool color;
};

constexpr uint32_t Bit(int channel)
{
    return 1u << channel;
}

// Batches always carry the colour; the constant normal and tangent only when the pass reads them.
SpriteVertexLayout BatchedSpriteLayout(uint32_t passChannels)
{
    return {(passChannels & Bit(kMeshChannelNormal)) != 0, (passChannels & Bit(kMeshChannelTangent)) != 0, true};
}

// From the device's own cache of raw layouts: a declaration belongs to the device that made it.
VertexDeclaration* GetSpriteDeclaration(GfxDevice& device, const SpriteVertexLayout& layout)
{
    VertexChannelsInfo info{};
    uint8_t offset = 0;
    info.channels[kMeshChannelPosition] = {0, offset, kVertexFmtFloat32, 3};
    offset += 12;
    if (layout.normal)
    {
        info.channels[kMeshChannelNormal] = {0, offset, kVertexFmtFloat32, 3};
        offset += 12;
    }
    if (layout.tangent)
    {
        info.channels[kMeshChannelTangent] = {0, offset, kVertexFmtFloat32, 4};
        offset += 16;
    }
    if (layout.color)
    {
        info.channels[kMeshChannelColor] = {0, offset, kVertexFmtColor8, 4};
        offset += 4;
    }
    info.channels[kMeshChannelUV0] = {0, offset, kVertexFmtFloat32, 2};
    return device.GetCachedVertexDeclaration(1, info);
}

// The transform reads a source normal and tangent right after the position in its stream.
bool IsFloatChannelAfterPosition(const VertexData& vertexData, int channel, uint32_t components, uint32_t offset)
{
    const ChannelInfo& info = vertexData.GetChannel(channel);
    const ChannelInfo& position = vertexData.GetChannel(kMeshChannelPosition);
    return info.IsValid() && info.stream == position.stream && info.format == kVertexFmtFloat32 && info.GetComponents() == components &&
           info.offset == position.offset + offset;
}

const SpriteRenderNodeData* NodeData(const RenderNodeQueue& queue, uint32_t nodeIndex)
{
    return static_cast<const SpriteRenderNodeData*>(queue.nodes[nodeIndex].drawData);
}

// The node's mesh when it has the one sub-mesh a sprite draws.
const SharedMeshGeometry* DrawableMesh(const SpriteRenderNodeData* data)
{
    const SharedMeshGeometry* mesh = data != nullptr ? data->mesh : nullptr;
    return mesh != nullptr && mesh->m_SubMeshes.size() == 1 && mesh->GetVertexCount() != 0 ? mesh : nullptr;
}

void ApplyNodeProperties(GfxDevice& device, const RenderNode& node)
{
    if (node.customProperties.GetCount() == 0)
        return;
    const auto* sheet = static_cast<const ShaderPropertySheet*>(node.customProperties.GetEntries()[0].pointer);
    if (sheet != nullptr)
        device.SetShaderPropertiesCopied(*sheet);
}

void SetColorAndFlip(GfxDevice& device, const Vector4f& color, const Vector4f& flip)
{
    static const int32_t rendererColor = GetShaderPropertyID("_RendererColor");
    static const int32_t flipName = GetShaderPropertyID("_Flip");
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetVector(rendererColor, color);
    sheet.SetVector(flipName, flip);
    device.SetShaderPropertiesCopied(sheet);
}

uint32_t PackedNodeColor(const SpriteRenderNodeData& data)
{
    const ColorRGBA32 color =
        ConvertColorToVertexColor(ColorRGBAf{data.color[0], data.color[1], data.color[2], data.color[3]}, GetActiveColorSpace() == 1);
    uint32_t packed;
    std::memcpy(&packed, &color, 4);
    return packed;
}

// A stored index past the sprite's vertices would read another sprite's, or past the chunk.
uint32_t CopySpriteIndices(const SharedMeshGeometry& mesh, uint32_t base, uint16_t* out)
{
    const uint32_t vertexCount = mesh.m_VertexData.GetVertexCount();
    for (uint32_t j = 0; j < mesh.GetIndexCount(); ++j)
    {
        const uint32_t index = mesh.GetIndexAt(j * 2);
        out[j] = uint16_t(base + (index < vertexCount ? index : 0));
    }
    return mesh.GetIndexCount();
}

// Writes the nodes' vertices, in world space, and indices into one DynamicVBO chunk and draws it.
bool DrawSpriteBatchChunk(GfxDevice& device, const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t passChannels)
{
    const SpriteVertexLayout layout = BatchedSpriteLayout(passChannels);
    const uint32_t layoutFlags = (layout.normal ? kBatchWriteConstantNormal : 0u) | (layout.tangent ? kBatchWriteConstantTangent : 0u);
    uint32_t vertexCount = 0, indexCount = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (const SharedMeshGeometry* mesh = DrawableMesh(NodeData(queue, nodeIndices[i])))
        {
            vertexCount += mesh->GetVertexCount();
            indexCount += mesh->GetIndexCount();
        }
    if (vertexCount == 0 || indexCount == 0 || vertexCount > kSpriteBatchMaxVertices)
        return false;
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunkUInt16(layout.Words() * 4, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return false;
    uint32_t* vertices = static_cast<uint32_t*>(chunk.vertices);
    uint16_t* indices = static_cast<uint16_t*>(chunk.indices);
    uint32_t base = 0, written = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const SpriteRenderNodeData* data = NodeData(queue, nodeIndices[i]);
        const SharedMeshGeometry* mesh = DrawableMesh(data);
        if (mesh == nullptr)
            continue;
        const VertexData& vertexData = mesh->m_VertexData;
        uint32_t positionStride = 0, uvStride = 0;
        const uint8_t* positions = vertexData.GetChannelData(kMeshChannelPosition, 0, positionStride);
        const uint8_t* uvs = vertexData.GetChannelData(kMeshChannelUV0, 0, uvStride);
        if (positions == nullptr || uvs == nullptr)
            continue;
        const uint32_t flags = layoutFlags | kBatchWriteColor | kBatchNegateConstants | (data->flipX ? kBatchMirrorX : 0u) | (data->flipY ? kBatchMirrorY : 0u);
        BatchTransformVertices(vertices + size_t(base) * layout.Words(), queue.nodes[nodeIndices[i]].worldMatrix, vertexData.GetVertexCount(), positions,
                               positionStride, uvs, uvStride, 8, flags, PackedNodeColor(*data));
        written += CopySpriteIndices(*mesh, base, indices + written);
        base += vertexData.GetVertexCount();
    }
    vbo.CommitChunk(base, written);
    // Colour and flips are in the vertices.
    SetColorAndFlip(device, Vector4f(1, 1, 1, 1), Vector4f(1, 1, 0, 0));
    vbo.DrawCommittedChunk(GetSpriteDeclaration(device, layout));
    return true;
}
} // namespace

const DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction)
{
    if (interaction < 0 || interaction > 2)
        return nullptr;
    if (const DeviceStencilState* made = SpriteRenderer::GetMaskStencilState(device, interaction))
        return made;
    return device.CreateStencilState(SpriteRenderer::GetMaskInteractionStencilState(interaction));
}

void SetSpriteMaskStencilState(GfxDevice& device, int32_t interaction)
{
    if (interaction == 0)
        return;
    if (const DeviceStencilState* state = CreateSpriteMaskStencilState(device, interaction))
        device.SetStencilState(state, 1);
}

// The device holds the node's matrix, so the vertices keep the sprite's space. The mesh's own
// normals and tangents are carried over; the pass's other channels get the sprite's constants.
void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int /*subsetIndex*/)
{
    GfxDevice* device = GetGfxDevice();
    const SpriteRenderNodeData* data = NodeData(queue, nodeIndex);
    const SharedMeshGeometry* mesh = DrawableMesh(data);
    if (device == nullptr || mesh == nullptr || mesh->GetIndexCount() == 0)
        return;
    const VertexData& vertexData = mesh->m_VertexData;
    const ChannelInfo& uvChannel = vertexData.GetChannel(kMeshChannelUV0);
    uint32_t positionStride = 0, uvStride = 0;
    const uint8_t* positions = vertexData.GetChannelData(kMeshChannelPosition, 0, positionStride);
    const uint8_t* uvs = vertexData.GetChannelData(kMeshChannelUV0, 0, uvStride);
    // The stream description holds 8-bit strides and the UVs' offset past the positions.
    if (positions == nullptr || uvs == nullptr || uvs < positions || positionStride > 0xFF || uvStride > 0xFF ||
        uvChannel.format != kVertexFmtFloat32 || uvChannel.GetComponents() != 2)
        return;
    const bool sourceNormal = IsFloatChannelAfterPosition(vertexData, kMeshChannelNormal, 3, 12);
    const bool sourceTangent = IsFloatChannelAfterPosition(vertexData, kMeshChannelTangent, 4, sourceNormal ? 24 : 12);
    const bool passNormal = (channelMask & Bit(kMeshChannelNormal)) != 0;
    const bool passTangent = (channelMask & Bit(kMeshChannelTangent)) != 0;
    const SpriteVertexLayout layout{sourceNormal || passNormal, sourceTangent || passTangent, (channelMask & Bit(kMeshChannelColor)) != 0};
    uint32_t flags = kBatchNegateConstants | (data->flipX ? kBatchMirrorX : 0u) | (data->flipY ? kBatchMirrorY : 0u);
    flags |= sourceNormal ? kBatchWriteSourceNormal | kBatchSourceHasNormals : passNormal ? kBatchWriteConstantNormal : 0u;
    flags |= sourceTangent ? kBatchWriteSourceTangent : passTangent ? kBatchWriteConstantTangent : 0u;
    flags |= layout.color ? kBatchWriteColor : 0u;

    const uint32_t vertexCount = vertexData.GetVertexCount();
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    if (!vbo.GetChunkUInt16(layout.Words() * 4, vertexCount, mesh->GetIndexCount(), kPrimitiveTriangles, chunk))
        return;
    const uint32_t indexCount = CopySpriteIndices(*mesh, 0, static_cast<uint16_t*>(chunk.indices));
    const uint64_t streams = (uint64_t(positionStride) << 48) | (uint64_t(uvStride) << 40) | (uint64_t(8) << 32) | uint64_t(uint32_t(uvs - positions));
    BatchTransformVerticesFromStreams(static_cast<uint32_t*>(chunk.vertices), Matrix4x4f::identity, positions, 0, vertexCount, streams, flags,
                                      PackedNodeColor(*data));
    vbo.CommitChunk(vertexCount, indexCount);

    ApplyNodeProperties(*device, queue.nodes[nodeIndex]);
    SetSpriteMaskStencilState(*device, data->maskInteraction);
    // Colour and flips are in the vertices.
    SetColorAndFlip(*device, Vector4f(1, 1, 1, 1), Vector4f(1, 1, 0, 0));
    vbo.DrawCommittedChunk(GetSpriteDeclaration(*device, layout));
}

bool GetSpriteDrawBuffers(const SpriteRenderNodeData& data, uint32_t channelMask, SpriteDrawBuffers& out)
{
    const MeshGPUData* gpu = data.gpuData;
    const SharedMeshGeometry* mesh = DrawableMesh(&data);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || gpu == nullptr || mesh == nullptr || gpu->GetVertexFormat() == nullptr || gpu->GetIndexBuffer() == nullptr)
        return false;
    const uint32_t needed = std::min<uint32_t>(gpu->GetVertexFormat()->GetStreamCountForChannels(channelMask), kMaxVertexStreams);
    out.streamCount = 0;
    for (uint32_t s = 0; s < needed; ++s)
    {
        out.streams[s] = gpu->GetVertexBuffer(int(s)).buffer;
        out.strides[s] = int(gpu->GetVertexBuffer(int(s)).stride);
        out.streamCount = int(s) + 1;
    }
    if (out.streamCount == 0)
        return false;
    // Channels the pass reads and the sprite lacks come from the device's default streams.
    MeshBuffers defaults;
    for (int s = 0; s < out.streamCount; ++s)
        defaults.AppendStream(out.streams[s], uint32_t(out.strides[s]));
    const MeshVertexFormat& format = *gpu->GetVertexFormat();
    AddDefaultStreamsForMissingChannels(*device, defaults, mesh->GetVertexCount(), channelMask, format.GetChannelMask(), false);
    out.declaration = BuildDeclarationWithDefaults(format.GetLayout(), *device, channelMask, out.streamCount, false);
    for (uint32_t s = uint32_t(out.streamCount); s < defaults.streamCount; ++s)
    {
        out.streams[s] = defaults.streams[s].buffer;
        out.strides[s] = int(defaults.streams[s].stride);
    }
    out.streamCount = int(defaults.streamCount);
    const SubMesh& subMesh = mesh->m_SubMeshes[0];
    out.indexBuffer = gpu->GetIndexBuffer();
    out.range = DrawBuffersRange();
    // Quads draw from the triangle-list copy made at upload.
    const bool quads = subMesh.topology == kPrimitiveQuads;
    out.range.topology = quads ? kPrimitiveTriangles : subMesh.topology;
    out.range.firstIndexByte = quads ? subMesh.triangleListFirstByte : subMesh.firstByte;
    out.range.indexCount = quads ? subMesh.triangleListIndexCount : subMesh.indexCount;
    out.range.baseVertex = int32_t(subMesh.baseVertex);
    out.range.firstVertex = subMesh.firstVertex;
    out.range.vertexCount = subMesh.vertexCount;
    return true;
}

bool GetSpriteNodeDrawBuffers(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, SpriteDrawBuffers& out)
{
    const SpriteRenderNodeData* data = NodeData(queue, nodeIndex);
    return data != nullptr && GetSpriteDrawBuffers(*data, channelMask, out);
}

void DrawSpriteRenderNodeDeformed(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int /*subsetIndex*/)
{
    GfxDevice* device = GetGfxDevice();
    const SpriteRenderNodeData* data = NodeData(queue, nodeIndex);
    SpriteDrawBuffers buffers;
    if (device == nullptr || data == nullptr || !GetSpriteDrawBuffers(*data, channelMask, buffers))
        return;
    if (data->deformBuffer != nullptr)
        buffers.streams[0] = data->deformBuffer;
    ApplyNodeProperties(*device, queue.nodes[nodeIndex]);
    const uint32_t packed = PackedNodeColor(*data);
    uint8_t bytes[4];
    std::memcpy(bytes, &packed, 4);
    SetColorAndFlip(*device, Vector4f(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f),
                    Vector4f(data->flipX ? -1.0f : 1.0f, data->flipY ? -1.0f : 1.0f, 0.0f, 0.0f));
    SetSpriteMaskStencilState(*device, data->maskInteraction);
    device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.strides, buffers.streamCount, &buffers.range, 1, buffers.declaration);
}

bool DrawSpriteRenderNodeBatch(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t channelMask)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count == 0)
        return false;
    // The vertices are already in world space.
    device->SetWorldMatrix(Matrix4x4f::identity);
    return DrawSpriteBatchChunk(*device, queue, nodeIndices, count, channelMask);
}

void DrawSpriteRenderNodeList(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t channelMask, bool dynamicBatching)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count == 0)
        return;
    std::vector<SpriteBatchEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const SpriteRenderNodeData* data = NodeData(queue, nodeIndices[i]);
        if (const SharedMeshGeometry* mesh = DrawableMesh(data))
        {
            entries[i].vertexCount = mesh->GetVertexCount();
            entries[i].indexCount = mesh->GetIndexCount();
            entries[i].channelMask = mesh->m_VertexData.GetChannelMask();
            entries[i].channels = &mesh->m_VertexData.GetChannels();
        }
        entries[i].stencilIndex = data != nullptr ? data->maskInteraction : 0;
        entries[i].deformed = data != nullptr && data->deformBuffer != nullptr;
    }
    ApplyNodeProperties(*device, queue.nodes[nodeIndices[0]]);
    for (uint32_t start = 0; start < count;)
    {
        const uint32_t run = dynamicBatching ? FindSpriteBatchRun(entries.data(), count, start, channelMask) : 0;
        const RenderNode& node = queue.nodes[nodeIndices[start]];
        if (run == 0)
        {
            // Drawn alone, with its own matrix and callback.
            device->SetWorldMatrix(node.worldMatrix);
            if (node.drawCallback != nullptr)
                node.drawCallback(queue, nodeIndices[start], channelMask, 0);
            ++start;
            continue;
        }
        SetSpriteMaskStencilState(*device, entries[start].stencilIndex);
        DrawSpriteRenderNodeBatch(queue, nodeIndices + start, run, channelMask);
        start += run;
    }
}

void InstallSpriteNodeCallbacks()
{
    SpriteRendererNodeCallbacks callbacks;
    callbacks.draw = DrawSpriteRenderNode;
    callbacks.drawDeformed = DrawSpriteRenderNodeDeformed;
    callbacks.drawList = DrawSpriteRenderNodeList;
    SetSpriteRendererNodeCallbacks(callbacks);
}
