// CPU application of a mesh's blend shapes: frames are runs of sparse vertex deltas; a channel
// blends its frames by weight (each frame reaches full effect at its own full weight).
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/mesh/MeshBlendShape.h"

// Any frame with a negative full weight (blend-shape counting then keeps every weight).
bool HasNegativeFrameWeight(const BlendShapeData& data);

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
