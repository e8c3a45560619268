#include "engine/render/skinning/BlendShapes.h"
#include <cstring>

bool HasNegativeFrameWeight(const BlendShapeData& data)
{
    for (float weight : data.fullWeights)
        if (weight < 0.0f)
            return true;
    return false;
}

void GetActiveBlendShapes(const BlendShapeData& data, const float* weights, size_t weightCount, float clampMin, float clampMax,
                          dynamic_array<BlendShapeWeight>& out)
{
    out.clear();
    const size_t count = weightCount < data.channels.size() ? weightCount : data.channels.size();
    for (size_t c = 0; c < count; ++c)
    {
        const MeshBlendShapeChannel& channel = data.channels[c];
        if (channel.frameCount <= 0 || channel.frameIndex < 0 || size_t(channel.frameIndex) + size_t(channel.frameCount) > data.shapes.size() ||
            size_t(channel.frameIndex) + size_t(channel.frameCount) > data.fullWeights.size())
            continue;
        float w = weights[c];
        w = w < clampMin ? clampMin : (w > clampMax ? clampMax : w);
        if (w == 0.0f)
            continue;
        const float* full = &data.fullWeights[channel.frameIndex];
        // Below the first frame's full weight the first frame scales; between frames they blend.
        if (channel.frameCount == 1 || w <= full[0])
        {
            out.push_back({uint32_t(channel.frameIndex), full[0] != 0.0f ? w / full[0] : 0.0f});
            continue;
        }
        int32_t k = 0;
        while (k + 1 < channel.frameCount && w > full[k + 1])
            ++k;
        if (k + 1 == channel.frameCount)
        {
            out.push_back({uint32_t(channel.frameIndex + k), full[k] != 0.0f ? w / full[k] : 0.0f});
            continue;
        }
        const float span = full[k + 1] - full[k];
        const float t = span > 0.0f ? (w - full[k]) / span : 1.0f;
        out.push_back({uint32_t(channel.frameIndex + k), 1.0f - t});
        out.push_back({uint32_t(channel.frameIndex + k + 1), t});
    }
}

void ApplyBlendShapes(const void* source, void* destination, size_t vertexCount, size_t stride, bool hasNormals, bool hasTangents,
                      const BlendShapeData& data, const float* weights, size_t weightCount, float clampMin, float clampMax)
{
    std::memmove(destination, source, vertexCount * stride);
    dynamic_array<BlendShapeWeight> active(kMemTempAlloc);
    GetActiveBlendShapes(data, weights, weightCount, clampMin, clampMax, active);
    uint8_t* bytes = static_cast<uint8_t*>(destination);
    for (const BlendShapeWeight& pair : active)
    {
        const MeshBlendShape& shape = data.shapes[pair.shape];
        if (size_t(shape.firstVertex) + shape.vertexCount > data.vertices.size())
            continue;
        for (uint32_t i = 0; i < shape.vertexCount; ++i)
        {
            const BlendShapeVertex& delta = data.vertices[shape.firstVertex + i];
            if (delta.index >= vertexCount)
                continue;
            float* v = reinterpret_cast<float*>(bytes + size_t(delta.index) * stride);
            for (int a = 0; a < 3; ++a)
                v[a] += delta.vertex[a] * pair.weight;
            if (hasNormals && shape.hasNormals)
                for (int a = 0; a < 3; ++a)
                    v[3 + a] += delta.normal[a] * pair.weight;
            if (hasNormals && hasTangents && shape.hasTangents)
                for (int a = 0; a < 3; ++a)
                    v[6 + a] += delta.tangent[a] * pair.weight;
        }
    }
}
