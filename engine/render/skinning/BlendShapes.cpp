#include "engine/render/skinning/BlendShapes.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/render/skinning/SkinDeformInfo.h"

bool HasNegativeFrameWeight(const BlendShapeData& data)
{
    for (float weight : data.fullWeights)
        if (weight < 0.0f)
            return true;
    return false;
}

namespace
{
// Frames outside the stored arrays are bad data: such a channel or frame contributes nothing.
bool ChannelFits(const BlendShapeData& data, const MeshBlendShapeChannel& channel)
{
    if (channel.frameCount <= 0 || channel.frameIndex < 0)
        return false;
    const size_t end = size_t(channel.frameIndex) + size_t(channel.frameCount);
    return end <= data.shapes.size() && end <= data.fullWeights.size();
}

bool FrameFits(const BlendShapeData& data, int32_t frame)
{
    if (frame < 0 || size_t(frame) >= data.shapes.size())
        return false;
    const MeshBlendShape& shape = data.shapes[size_t(frame)];
    return size_t(shape.firstVertex) + shape.vertexCount <= data.vertices.size();
}

// Fraction of the way from full weight a to b; a zero-length step counts as reached.
float StepFraction(float w, float a, float b)
{
    const float span = b - a;
    return span != 0.0f ? (w - a) / span : 1.0f;
}
} // namespace

namespace BlendShapes
{
void CollectWeightedFrames(dynamic_array<BlendShapeFrameWeight>& out, const BlendShapeData& data, int channelCount, const float* channelWeights,
                           float minimum, float maximum)
{
    const int count = std::min(channelCount, int(data.channels.size()));
    out.reserve(out.size() + std::min(data.shapes.size(), size_t(std::max(count, 0))));
    for (int i = 0; i < count; ++i)
    {
        const MeshBlendShapeChannel& channel = data.channels[size_t(i)];
        if (!ChannelFits(data, channel))
            continue;
        const int32_t k = channel.frameIndex;
        const int32_t n = channel.frameCount;
        const float* full = &data.fullWeights[size_t(k)];
        const float w = std::max(channelWeights[i], minimum);
        if (w < full[0] || n == 1)
        {
            // A zero full weight is reached by any weight above it.
            const float scaled = full[0] != 0.0f ? w / full[0] : (w > 0.0f ? 1.0f : 0.0f);
            const float clamped = std::min(std::max(scaled, minimum), maximum);
            if (std::fabs(clamped) > 1e-6f)
                out.push_back({k, clamped});
            continue;
        }
        int32_t j = 0;
        while (j + 1 < n - 1 && full[j + 1] < w)
            ++j;
        const float t = StepFraction(w, full[j], full[j + 1]);
        if (t < 0.999999f)
            out.push_back({k + j, 1.0f - t});
        if (t > 1e-6f)
            out.push_back({k + j + 1, std::min(t, maximum)});
    }
}

void AddFrameDeltas(int32_t frame, const BlendShapeData& data, const SkinDeformInfo& input, void* destination, float weight)
{
    if (!FrameFits(data, frame))
        return;
    const MeshBlendShape& shape = data.shapes[size_t(frame)];
    const bool normals = input.skinNormals != 0 && shape.hasNormals;
    const bool tangents = normals && input.skinTangents != 0 && shape.hasTangents;
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (uint32_t d = 0; d < shape.vertexCount; ++d)
    {
        const BlendShapeVertex& delta = data.vertices[shape.firstVertex + d];
        if (delta.index >= uint32_t(input.vertexCount))
            continue;
        float* v = reinterpret_cast<float*>(bytes + size_t(delta.index) * size_t(input.vertexStride));
        for (int a = 0; a < 3; ++a)
            v[a] += weight * delta.vertex[a];
        if (normals)
            for (int a = 0; a < 3; ++a)
                v[3 + a] += weight * delta.normal[a];
        if (tangents)
            for (int a = 0; a < 3; ++a)
                v[6 + a] += weight * delta.tangent[a];
    }
}

void AddFrameDeltasToVertexBuffer(const SkinDeformInfo& input, void* destination)
{
    std::memmove(destination, input.source, size_t(input.vertexCount) * size_t(input.vertexStride));
    if (input.blendShapes == nullptr)
        return;
    dynamic_array<BlendShapeFrameWeight> frames(kMemTempAlloc);
    CollectWeightedFrames(frames, *input.blendShapes, input.blendShapeCount, input.blendShapeWeights, input.blendWeightMin, input.blendWeightMax);
    for (const BlendShapeFrameWeight& frame : frames)
        AddFrameDeltas(frame.frame, *input.blendShapes, input, destination, frame.weight);
}

void AddFrameDeltasToFourVertices(const SkinDeformInfo& input, const int32_t vertexIndices[4], float positions[3][4], float (*normals)[4])
{
    if (input.blendShapes == nullptr)
        return;
    const BlendShapeData& data = *input.blendShapes;
    dynamic_array<BlendShapeFrameWeight> frames(kMemTempAlloc);
    CollectWeightedFrames(frames, data, input.blendShapeCount, input.blendShapeWeights, input.blendWeightMin, input.blendWeightMax);
    for (const BlendShapeFrameWeight& frame : frames)
    {
        if (!FrameFits(data, frame.frame))
            continue;
        const MeshBlendShape& shape = data.shapes[size_t(frame.frame)];
        const BlendShapeVertex* first = data.vertices.data() + shape.firstVertex;
        const BlendShapeVertex* last = first + shape.vertexCount;
        for (int c = 0; c < 4; ++c)
        {
            const uint32_t wanted = uint32_t(vertexIndices[c]);
            const BlendShapeVertex* found =
                std::lower_bound(first, last, wanted, [](const BlendShapeVertex& delta, uint32_t index) { return delta.index < index; });
            if (found == last || found->index != wanted)
                continue;
            for (int a = 0; a < 3; ++a)
                positions[a][c] += frame.weight * found->vertex[a];
            if (normals != nullptr && shape.hasNormals)
                for (int a = 0; a < 3; ++a)
                    normals[a][c] += frame.weight * found->normal[a];
        }
    }
}
} // namespace BlendShapes
