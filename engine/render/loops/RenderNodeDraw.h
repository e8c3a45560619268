// Drawing render nodes and meshes from the render loops: a node's property sheet for one
// sub-mesh, the draw callbacks of line and trail nodes (one node, or a batch of nodes sharing a
// chunk of the dynamic vertex buffer), and mesh draws with a given world matrix.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/nodes/RenderNode.h"

class GfxDevice;
class Mesh;
struct ShaderPassContext;

// Line and trail vertices: position, colour, uv0 (24 bytes), or with normal and tangent (52).
inline constexpr uint32_t kLineVertexChannels = 25;
inline constexpr uint32_t kLineVertexChannelsWithNormals = 31;
inline constexpr int kLineVertexStride = 24;
inline constexpr int kLineVertexStrideWithNormals = 52;

// A line or trail renderer's current geometry, copied into each of its nodes (drawData).
struct LineGeometry
{
    ScratchChunk chunk;
    int32_t geometryFence = 0;
    int32_t byteOffset = 0;
    bool hasNormalsAndTangents = false;
    int32_t vertexCount = 0;
};

struct RenderNodeBatchEntry
{
    uint32_t nodeIndex;
    int32_t subMeshIndex;
};

// Nodes that draw a whole batch from one list (particle renderers): callbackKind[0] is this kind,
// callbackKind[1] the owner's batch key (nodes batch only with equal keys), and the batch slot
// holds the list draw.
inline constexpr uint32_t kRenderNodeEntryListKind = 5;
typedef void (*RenderNodeEntryListCallback)(const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels);
void SetRenderNodeEntryListCallback(RenderNode& node, RenderNodeEntryListCallback callback, uint32_t batchKey);
// Null unless the node was set up by SetRenderNodeEntryListCallback.
RenderNodeEntryListCallback GetRenderNodeEntryListCallback(const RenderNode& node);

// Nodes a provider appends after the prepared ones (projectors): callbackKind[0] is this kind,
// callbackKind[1] the render queue they draw at, and the draw slot holds a draw that is handed the
// drawing job's own copy of the shader properties.
inline constexpr uint32_t kRenderNodeExtraDrawKind = 2;
typedef void (*RenderNodeExtraDrawCallback)(const RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext& properties);
void SetRenderNodeExtraDrawCallback(RenderNode& node, RenderNodeExtraDrawCallback callback, uint32_t renderQueue);
// Null unless the node was set up by SetRenderNodeExtraDrawCallback.
RenderNodeExtraDrawCallback GetRenderNodeExtraDrawCallback(const RenderNode& node);

// The node's sheet for the sub-mesh (per-sub-mesh entries from the node's first static-batch
// sub-mesh); nothing is applied when there is none.
void ApplyRenderNodeProperties(GfxDevice& device, const RenderNode& node, int subMeshIndex);
void DrawLineRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex);
// One strip of line vertices with the device's current world matrix and properties.
void DrawLineGeometry(GfxDevice& device, const LineGeometry& geometry, uint32_t channels);
// Several strips of one chunk and one vertex kind in one device call, with the first's chunk and fence.
void DrawLineGeometries(GfxDevice& device, const LineGeometry* const* geometries, int count, uint32_t channels);
void DrawLineRenderNodesBatched(const RenderNodeQueue& queue, const RenderNodeBatchEntry* batch, int count, uint32_t channels);
// The sub-mesh clamped to the last one; nothing for a mesh without sub-meshes or vertices.
void DrawMeshSubMesh(uint32_t channels, Mesh& mesh, int subMeshIndex);
// Sub-mesh -1 draws every sub-mesh in order; the device's world matrix is put back afterwards.
void DrawMeshWithMatrix(uint32_t channels, Mesh& mesh, int subMeshIndex, const Matrix4x4f& matrix, int transformType = 1);
