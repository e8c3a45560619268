#include "engine/render/loops/RenderNodeDraw.h"
#include <algorithm>
#include <vector>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/scenelighting/LightmapBinding.h"

namespace
{
// The two vertex formats of line and trail geometry, registered with the static formats at start-up.
struct LineGeometryFormat
{
    StaticVertexFormat plain{kLineVertexChannels};
    StaticVertexFormat withNormals{kLineVertexChannelsWithNormals};
} s_LineGeometryFormat;
constexpr int kStackBatchRanges = 63;

int LineStride(const LineGeometry& geometry)
{
    return geometry.hasNormalsAndTangents ? kLineVertexStrideWithNormals : kLineVertexStride;
}

VertexDeclaration* LineDeclaration(GfxDevice& device, const LineGeometry& geometry, uint32_t channels)
{
    MeshVertexFormat* format = (geometry.hasNormalsAndTangents ? s_LineGeometryFormat.withNormals : s_LineGeometryFormat.plain).GetVertexFormat();
    return format != nullptr ? format->GetVertexDeclaration(device, channels, nullptr) : nullptr;
}

// A strip from the node's first whole vertex in the chunk.
DrawBuffersRange LineRange(const LineGeometry& geometry, int stride)
{
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    range.firstVertex = uint32_t((geometry.byteOffset + stride - 1) / stride);
    range.vertexCount = uint32_t(geometry.vertexCount);
    return range;
}
} // namespace

void ApplyRenderNodeProperties(GfxDevice& device, const RenderNode& node, int subMeshIndex)
{
    uint32_t layoutHash = 0;
    if (const ShaderPropertySheet* sheet = GetNodePropertySheet(node, uint32_t(subMeshIndex), layoutHash))
        device.SetShaderPropertiesShared(*sheet);
}

void DrawLineRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const LineGeometry* geometry = static_cast<const LineGeometry*>(node.drawData);
    GfxDevice* device = GetGfxDevice();
    if (geometry == nullptr || device == nullptr)
        return;
    device->SetWorldMatrixAndType(Matrix4x4f().SetIdentity(), 0);
    ApplyRenderNodeProperties(*device, node, subMeshIndex);
    DrawLineGeometry(*device, *geometry, channels);
}

void DrawLineGeometry(GfxDevice& device, const LineGeometry& geometry, uint32_t channels)
{
    const int stride = LineStride(geometry);
    const DrawBuffersRange range = LineRange(geometry, stride);
    device.DrawBuffersWithOffsets(&geometry.chunk, stride, nullptr, 0, geometry.geometryFence, &range, 1, LineDeclaration(device, geometry, channels));
}

void DrawLineGeometries(GfxDevice& device, const LineGeometry* const* geometries, int count, uint32_t channels)
{
    if (count <= 0)
        return;
    const LineGeometry& first = *geometries[0];
    const int stride = LineStride(first);
    std::vector<DrawBuffersRange> ranges(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ranges[size_t(i)] = LineRange(*geometries[i], stride);
    device.DrawBuffersWithOffsets(&first.chunk, stride, nullptr, 0, first.geometryFence, ranges.data(), count, LineDeclaration(device, first, channels));
}

void DrawLineRenderNodesBatched(const RenderNodeQueue& queue, const RenderNodeBatchEntry* batch, int count, uint32_t channels)
{
    GfxDevice* device = GetGfxDevice();
    if (count <= 0 || device == nullptr)
        return;
    const LineGeometry* first = static_cast<const LineGeometry*>(queue.nodes[batch[0].nodeIndex].drawData);
    if (first == nullptr)
        return;
    device->SetWorldMatrixAndType(Matrix4x4f().SetIdentity(), 0);
    DrawBuffersRange stackRanges[kStackBatchRanges];
    std::vector<DrawBuffersRange> heapRanges;
    DrawBuffersRange* ranges = stackRanges;
    if (count >= kStackBatchRanges)
    {
        heapRanges.resize(size_t(count));
        ranges = heapRanges.data();
    }
    int stride = LineStride(*first);
    int rangeCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = queue.nodes[batch[i].nodeIndex];
        const LineGeometry* geometry = static_cast<const LineGeometry*>(node.drawData);
        if (geometry == nullptr)
            continue;
        ApplyRenderNodeProperties(*device, node, batch[i].subMeshIndex);
        ranges[rangeCount++] = LineRange(*geometry, stride);
    }
    device->DrawBuffersWithOffsets(&first->chunk, stride, nullptr, 0, first->geometryFence, ranges, rangeCount,
                                   LineDeclaration(*device, *first, channels));
}

void DrawMeshSubMesh(uint32_t channels, Mesh& mesh, int subMeshIndex)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || mesh.GetSubMeshCount() == 0)
        return;
    mesh.CreateGPUBuffersIfDirty();
    MeshRenderingData data(mesh, nullptr, nullptr, nullptr);
    MeshBuffers buffers;
    MeshDrawRange range;
    if (!data.GetDrawBuffers(buffers, channels, std::max(subMeshIndex, 0), range) || range.vertexCount == 0)
        return;
    DrawMeshBuffers(*device, buffers, range);
}

void DrawMeshWithMatrix(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, int transformType)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const Matrix4x4f saved = device->GetWorldMatrix();
    SetDeviceWorldMatrix(matrix, transformType);
    if (subMeshIndex == -1)
    {
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubMesh(channels, mesh, i);
    }
    else
    {
        DrawMeshSubMesh(channels, mesh, subMeshIndex);
    }
    device->SetWorldMatrix(saved);
}

void SetRenderNodeExtraDrawCallback(RenderNode& node, RenderNodeExtraDrawCallback callback, uint32_t renderQueue)
{
    node.callbackKind[0] = kRenderNodeExtraDrawKind;
    node.callbackKind[1] = renderQueue;
    node.drawCallback = reinterpret_cast<RenderNodeDrawCallback>(reinterpret_cast<void (*)()>(callback));
}

RenderNodeExtraDrawCallback GetRenderNodeExtraDrawCallback(const RenderNode& node)
{
    if (node.callbackKind[0] != kRenderNodeExtraDrawKind || node.drawCallback == nullptr)
        return nullptr;
    return reinterpret_cast<RenderNodeExtraDrawCallback>(reinterpret_cast<void (*)()>(node.drawCallback));
}

void SetRenderNodeEntryListCallback(RenderNode& node, RenderNodeEntryListCallback callback, uint32_t batchKey)
{
    node.callbackKind[0] = kRenderNodeEntryListKind;
    node.callbackKind[1] = batchKey;
    node.drawBatchCallback = reinterpret_cast<RenderNodeDrawCallback>(reinterpret_cast<void (*)()>(callback));
}

RenderNodeEntryListCallback GetRenderNodeEntryListCallback(const RenderNode& node)
{
    if (node.callbackKind[0] != kRenderNodeEntryListKind || node.drawBatchCallback == nullptr)
        return nullptr;
    return reinterpret_cast<RenderNodeEntryListCallback>(reinterpret_cast<void (*)()>(node.drawBatchCallback));
}
