// What sprite node drawing decides before it writes vertices: which following nodes join a
// node's CPU batch, the vertex colour of a renderer colour and the bounds of a pivot sort point.
#pragma once
#include <cstdint>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/render/mesh/VertexData.h"

constexpr uint32_t kSpriteBatchMaxMeshVertices = 300;
constexpr uint32_t kSpriteBatchMaxMeshAttributes = 900;
constexpr uint32_t kSpriteBatchMaxVertices = 65535;
constexpr uint32_t kSpriteBatchMaxIndices = 32000;

// One node as batching sees it.
struct SpriteBatchEntry
{
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t stencilIndex = 0;
    uint32_t channelMask = 0;
    const ChannelInfoArray* channels = nullptr;
    bool deformed = false;
};

// The pass's channels with every colour and UV bit filled in between the lowest and highest set.
uint32_t SpriteBatchChannels(uint32_t passChannels);
// Nodes from start that draw as one batch; 0 when the first must be drawn alone.
uint32_t FindSpriteBatchRun(const SpriteBatchEntry* entries, uint32_t count, uint32_t start, uint32_t passChannels);

// In linear space the colour is first taken from gamma to linear; alpha is kept.
ColorRGBA32 ConvertColorToVertexColor(const ColorRGBAf& color, bool linearSpace);

// A sliced or tiled renderer's local box re-centred on the (flipped) pivot.
AABB CenterSpriteBoundsOnPivot(const AABB& local, Vector2f pivot, bool flipX, bool flipY);
