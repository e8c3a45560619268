// Drawing sprite renderers' nodes. Plain sprites are written through the device's DynamicVBO with
// their colour and flips baked into the vertices (with a constant normal and tangent where the pass
// reads them), alone or many to one CPU batch; deformed sprites draw their own buffers and get
// colour and flips as the "_RendererColor" and "_Flip" properties.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/mesh/MeshGPUData.h"
#include "engine/render/nodes/RenderNode.h"

struct SpriteRenderNodeData;
struct DeviceStencilState;

// The device already holds the node's world matrix.
void DrawSpriteRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex);
void DrawSpriteRenderNodeDeformed(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, int subsetIndex);
// One CPU batch of a run of nodes: each sprite's vertices transformed by its node's matrix with its
// flips and colour. False for an empty run or when no chunk could be had.
bool DrawSpriteRenderNodeBatch(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t channelMask);
// The list form of a node's batch slot: with dynamic batching runs of nodes batched, the rest drawn
// alone.
void DrawSpriteRenderNodeList(const RenderNodeQueue& queue, const uint32_t* nodeIndices, uint32_t count, uint32_t channelMask, bool dynamicBatching);

// A node's buffers and draw range for instanced drawing.
struct SpriteDrawBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    GfxBuffer* streams[kMaxVertexStreams] = {};
    int strides[kMaxVertexStreams] = {};
    int streamCount = 0;
    DrawBuffersRange range;
    VertexDeclaration* declaration = nullptr;
};
// False when the record has no vertex format or buffers, the mesh no vertices, or no stream is needed.
bool GetSpriteDrawBuffers(const SpriteRenderNodeData& data, uint32_t channelMask, SpriteDrawBuffers& out);
// The same for a node of the queue: the per-node buffers of an instanced sprite list.
bool GetSpriteNodeDrawBuffers(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, SpriteDrawBuffers& out);
typedef bool (*RenderNodeDrawBuffersCallback)(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channelMask, SpriteDrawBuffers& out);

// Mask interaction 0 none, 1 visible inside the mask, 2 outside; other values have no state.
const DeviceStencilState* CreateSpriteMaskStencilState(GfxDevice& device, int32_t interaction);
// Sets the state of a non-zero interaction with reference 1; interaction 0 leaves the stencil alone.
void SetSpriteMaskStencilState(GfxDevice& device, int32_t interaction);
// Installs the node callbacks sprite renderers hand to their nodes.
void InstallSpriteNodeCallbacks();
