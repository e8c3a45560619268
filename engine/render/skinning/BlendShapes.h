// CPU application of a mesh's blend shapes: frames are runs of sparse vertex deltas; a channel
// blends its frames by weight (each frame reaches full effect at its own full weight).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/mesh/MeshBlendShape.h"

struct SkinDeformInfo;

// Any frame with a negative full weight (blend-shape counting then keeps every weight).
bool HasNegativeFrameWeight(const BlendShapeData& data);

struct BlendShapeFrameWeight
{
    int32_t frame;   // index into the data's frames
    float weight;
};

namespace BlendShapes
{
// Appends the (frame, weight) pairs of the channel weights: below the first full weight the first
// frame scales, between two full weights the pair blends, past the last the last segment
// extrapolates (limited by maximum). Weights below minimum count as minimum.
void CollectWeightedFrames(dynamic_array<BlendShapeFrameWeight>& out, const BlendShapeData& data, int channelCount, const float* channelWeights,
                           float minimum, float maximum);

// Adds one frame's deltas times weight into vertices of the input's stride: position, then the
// normal at byte 12 when the input carries normals, then the tangent at byte 24 when it also
// carries tangents. Deltas past the input's vertex count are skipped.
void AddFrameDeltas(int32_t frame, const BlendShapeData& data, const SkinDeformInfo& input, void* destination, float weight);

// Copies the input's vertices to destination and adds every weighted frame.
void AddFrameDeltasToVertexBuffer(const SkinDeformInfo& input, void* destination);

// Adds every weighted frame to four chosen vertices given as rows (all x, all y, all z);
// normals may be null. A vertex absent from a frame is left alone by it.
void AddFrameDeltasToFourVertices(const SkinDeformInfo& input, const int32_t vertexIndices[4], float positions[3][4], float (*normals)[4]);
} // namespace BlendShapes
