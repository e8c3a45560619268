// What batching and instancing read of a render node beyond its own fields: a mesh renderer's node
// carries its mesh render data in the node's draw data, a sprite renderer's node its colour and
// flips. Mesh renderers fill these records until their own node data carry the same fields.
#pragma once
#include <algorithm>
#include <cstdint>
#include "engine/render/nodes/RenderNode.h"

struct GfxBuffer;
class ShaderPropertySheet;
class SharedMeshData;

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
    bool additionalStreams = false;         // the renderer adds vertex streams of its own
    SharedMeshData* shared = nullptr;       // referenced while a dynamic batch reads the mesh
};

// What a sprite renderer's node carries in its draw data.
struct SpriteNodeData
{
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t flipX = 0;
    uint8_t flipY = 0;
};

// The mesh render data of a mesh or skinned mesh renderer's node; null for other kinds.
inline const BatchMeshData* GetNodeMeshData(const RenderNode& node)
{
    const uint32_t kind = node.GetRendererKind();
    return kind == kRendererMesh || kind == kRendererSkinnedMesh ? static_cast<const BatchMeshData*>(node.drawData) : nullptr;
}

inline const SpriteNodeData* GetNodeSpriteData(const RenderNode& node)
{
    return node.GetRendererKind() == kRendererSprite ? static_cast<const SpriteNodeData*>(node.drawData) : nullptr;
}

// The node's property sheet for a sub-mesh: with several, one per material slot from the node's
// first sub-mesh on (a slot past the last gives none).
inline const ShaderPropertySheet* GetNodePropertySheet(const RenderNode& node, uint32_t subMesh, uint32_t& layoutHash)
{
    const RenderNodeCustomProperties& properties = node.customProperties;
    const RenderNodeCustomProperties* entry = &properties;
    if (properties.IsArray())
    {
        const uint32_t slot = subMesh - node.rendererData.staticBatchFirstSubMesh;
        if (slot >= properties.GetCount())
        {
            layoutHash = 0;
            return nullptr;
        }
        entry = properties.GetEntries() + slot;
    }
    layoutHash = entry->layoutHash;
    return static_cast<const ShaderPropertySheet*>(entry->pointer);
}

// Instances of one material slot share this key; different materials break an instanced batch.
inline const void* GetNodeMaterialKey(const RenderNode& node, uint32_t subMesh)
{
    if (node.materials == nullptr || node.materialCount <= 0)
        return nullptr;
    const uint32_t slot = std::min<uint32_t>(subMesh - node.rendererData.staticBatchFirstSubMesh, uint32_t(node.materialCount - 1));
    return node.materials[slot].sharedData;
}
