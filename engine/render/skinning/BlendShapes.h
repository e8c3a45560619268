// Blend-shape data of a mesh and its CPU application. Stands in for the mesh's own blend-shape
// store until meshes carry one: shapes are runs of sparse vertex deltas; a channel blends its
// frames by weight (each frame reaches full effect at its own full weight).
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"

struct BlendShapeVertex
{
    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index = 0;
};

struct BlendShape
{
    uint32_t firstVertex = 0;  // into BlendShapeData::vertices
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct BlendShapeChannel
{
    uint32_t frameIndex = 0;   // first shape of the channel
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<BlendShape> shapes;
    dynamic_array<BlendShapeChannel> channels;
    dynamic_array<float> fullWeights;  // one per shape

    size_t GetChannelCount() const { return channels.size(); }
    bool HasNegativeFrameWeight() const;
};

struct BlendShapeWeight
{
    uint32_t shape;
    float weight;
};

// (shape, weight) pairs for the channel weights, each clamped to [clampMin, clampMax] first.
void GetActiveBlendShapes(const BlendShapeData& data, const float* weights, size_t weightCount, float clampMin, float clampMax,
                          dynamic_array<BlendShapeWeight>& out);

// Copies vertexCount vertices of stride bytes from source to destination and adds the weighted
// deltas; normals follow the position, tangents the normal. Out-of-range vertex indices are skipped.
void ApplyBlendShapes(const void* source, void* destination, size_t vertexCount, size_t stride, bool hasNormals, bool hasTangents,
                      const BlendShapeData& data, const float* weights, size_t weightCount, float clampMin, float clampMax);
