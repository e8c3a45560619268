// The few fields of a render node, its mesh and a sprite renderer's node data that batching and
// instancing read. Renderers fill these until the render nodes of the cameras carry them.
#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"

struct GfxBuffer;
class ShaderPropertySheet;
class SharedMeshData;
struct BatchNode;

// A vertex channel: stream, byte offset within the vertex, format (0 float32) and dimension
// (low four bits). Dimension 0 means the channel is absent.
struct BatchVertexChannel
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;
};

inline constexpr int kBatchChannelCount = 14;

// Topologies: 0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip, 5 points.
struct BatchSubMesh
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t triangulatedFirstIndexByte = 0;   // quads as triangles
    uint32_t triangulatedIndexCount = 0;
    int32_t topology = 0;
    int32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct BatchMeshData
{
    BatchVertexChannel channels[kBatchChannelCount];
    uint32_t vertexCount = 0;
    uint32_t streamStrides[4] = {};
    bool packedStream0 = false;             // HasPackedStream0Layout, kept up to date by the mesh
    const uint8_t* vertices = nullptr;      // stream 0
    const uint16_t* indices = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    GfxBuffer* vertexBuffers[4] = {};
    const BatchSubMesh* subMeshes = nullptr;
    int32_t subMeshCount = 0;
    uint32_t batchExclusion = 0;            // non-zero keeps the mesh out of dynamic batches
    SharedMeshData* shared = nullptr;       // referenced while a dynamic batch reads the mesh
};

// A node's property block: with bit 0 of flags set, sheet points at an array of these, one per
// material slot.
struct BatchPropertyBlock
{
    const void* sheet = nullptr;
    uint32_t flags = 0;
    uint32_t layoutHash = 0;
};

// What a sprite renderer's node carries in its custom data.
struct SpriteNodeData
{
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t flipX = 0;
    uint8_t flipY = 0;
};

enum BatchRendererKind : int32_t
{
    kBatchRendererMesh = 0,
    kBatchRendererSkinned = 1,
    kBatchRendererSprite = 2,
    kBatchRendererOther = 3,
};

// Draws one node alone: (nodes, node index, channel mask, sub-mesh).
typedef void (*BatchNodeDrawFunction)(const BatchNode* nodes, int nodeIndex, uint32_t channels, int subMesh);

struct BatchNode
{
    Matrix4x4f worldMatrix;
    int32_t transformType = 0;              // bit 2: odd negative scale
    int32_t rendererKind = kBatchRendererMesh;
    int32_t rendererInstanceID = 0;
    uint32_t staticBatchID = 0;             // 0: not statically batched
    const BatchMeshData* mesh = nullptr;
    bool hasAdditionalStreams = false;
    BatchNodeDrawFunction draw = nullptr;
    uint32_t renderingLayer = 0;
    float lodFade = 0.0f;
    BatchPropertyBlock propertyBlock;
    uint16_t firstSubMesh = 0;
    uint32_t materialKey = 0;
    const SpriteNodeData* sprite = nullptr;
};

// The sheet of a node's block for a sub-mesh (null when the node has none).
inline const BatchPropertyBlock& GetNodePropertyBlock(const BatchNode& node, uint32_t subMesh)
{
    if ((node.propertyBlock.flags & 1) == 0)
        return node.propertyBlock;
    return static_cast<const BatchPropertyBlock*>(node.propertyBlock.sheet)[subMesh - node.firstSubMesh];
}
