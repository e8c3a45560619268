#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>
#include "engine/render/skinning/BlendShapes.h"
#include "engine/render/skinning/SkinDeformInfo.h"

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

struct InfoDeleter
{
    void operator()(SkinDeformInfo* info) const { SkinDeformInfo::Release(info); }
};
using InfoPtr = std::unique_ptr<SkinDeformInfo, InfoDeleter>;

// One channel whose frames start at firstFrame (earlier frames belong to nobody) with the given
// full weights; every frame moves the vertices it lists by +1 in x (normal +1 in y, tangent +1 in z).
BlendShapeData MakeChannel(int32_t firstFrame, const std::vector<float>& fullWeights, const std::vector<uint32_t>& vertices = {0})
{
    BlendShapeData data;
    const int32_t frames = firstFrame + int32_t(fullWeights.size());
    for (int32_t f = 0; f < frames; ++f)
    {
        data.shapes.push_back({uint32_t(data.vertices.size()), uint32_t(vertices.size()), true, true});
        for (uint32_t v : vertices)
            data.vertices.push_back({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), v});
        data.fullWeights.push_back(f < firstFrame ? 1.0f : fullWeights[size_t(f - firstFrame)]);
    }
    MeshBlendShapeChannel channel;
    channel.frameIndex = firstFrame;
    channel.frameCount = int32_t(fullWeights.size());
    data.channels.push_back(channel);
    return data;
}

std::vector<BlendShapeFrameWeight> Collect(const BlendShapeData& data, float weight, float minimum, float maximum)
{
    dynamic_array<BlendShapeFrameWeight> out(kMemTempAlloc);
    BlendShapes::CollectWeightedFrames(out, data, 1, &weight, minimum, maximum);
    return std::vector<BlendShapeFrameWeight>(out.begin(), out.end());
}

InfoPtr MakeInput(const BlendShapeData& data, float weight, int vertices, int floats, const void* source)
{
    InfoPtr info(SkinDeformInfo::Create(0, 1));
    info->owned = 0;
    info->vertexCount = vertices;
    info->vertexStride = floats * int(sizeof(float));
    info->skinNormals = floats >= 6;
    info->skinTangents = floats >= 10;
    info->source = source;
    info->blendShapes = &data;
    info->blendShapeWeights[0] = weight;
    info->blendWeightMin = 0.0f;
    info->blendWeightMax = 1.0f;
    return info;
}
} // namespace

TEST(BlendShapeTests, ChannelWeightsBecomeFramePairs)
{
    const int32_t k = 3;
    struct Case
    {
        const char* name;
        std::vector<float> full;
        float weight, minimum, maximum;
        std::vector<BlendShapeFrameWeight> expected;
    };
    const std::vector<Case> cases = {
        {"one frame, half way", {100}, 50, 0, 1, {{k, 0.5f}}},
        {"one frame, zero weight", {100}, 0, 0, 1, {}},
        {"below the minimum", {100}, -20, 0, 1, {}},
        {"one frame past its full weight is clamped", {100}, 150, 0, 1, {{k, 1.0f}}},
        {"one frame past its full weight, unbounded", {100}, 150, -kInf, kInf, {{k, 1.5f}}},
        {"below the first of two frames", {50, 100}, 25, 0, 1, {{k, 0.5f}}},
        {"between two frames", {50, 100}, 75, 0, 1, {{k, 0.5f}, {k + 1, 0.5f}}},
        {"at the last full weight", {50, 100}, 100, 0, 1, {{k + 1, 1.0f}}},
        {"past the last, unbounded", {50, 100}, 150, -kInf, kInf, {{k + 1, 2.0f}}},
        {"past the last, clamped", {50, 100}, 150, 0, 1, {{k + 1, 1.0f}}},
        {"third segment", {10, 20, 40}, 30, 0, 1, {{k + 1, 0.5f}, {k + 2, 0.5f}}},
        {"a zero full weight is reached by any weight above it", {0}, 5, 0, 1, {{k, 1.0f}}},
        {"two equal full weights count as reached", {50, 50}, 60, 0, 1, {{k + 1, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<BlendShapeFrameWeight> got = Collect(MakeChannel(k, c.full), c.weight, c.minimum, c.maximum);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].frame, c.expected[i].frame);
            EXPECT_FLOAT_EQ(got[i].weight, c.expected[i].weight);
        }
    }
}

TEST(BlendShapeTests, ChannelsWithoutWeightsOrWithFramesOutsideTheDataAreSkipped)
{
    BlendShapeData data = MakeChannel(0, {100});
    MeshBlendShapeChannel broken;
    broken.frameIndex = 5;
    broken.frameCount = 2;
    data.channels.push_back(broken);
    const float weights[2] = {100, 100};
    dynamic_array<BlendShapeFrameWeight> out(kMemTempAlloc);
    BlendShapes::CollectWeightedFrames(out, data, 2, weights, 0, 1);
    ASSERT_EQ(out.size(), 1u);
    // Only as many channels as the renderer has weights.
    out.clear();
    BlendShapes::CollectWeightedFrames(out, data, 0, weights, 0, 1);
    EXPECT_TRUE(out.empty());
}

TEST(BlendShapeTests, NormalsFollowTheDestinationAndTangentsOnlyWithNormals)
{
    const BlendShapeData data = MakeChannel(0, {100}, {1});
    struct Case
    {
        int floats;
        float normalY, tangentZ;
    };
    // Layouts: position only; position and normal; position, normal and tangent.
    for (const Case& c : {Case{3, 0, 0}, Case{6, 0.5f, 0}, Case{10, 0.5f, 0.5f}})
    {
        SCOPED_TRACE(c.floats);
        std::vector<float> source(size_t(2 * c.floats), 0.0f), out(source.size(), -9.0f);
        source[size_t(c.floats) + 0] = 7.0f;
        InfoPtr input = MakeInput(data, 50, 2, c.floats, source.data());
        BlendShapes::AddFrameDeltasToVertexBuffer(*input, out.data());
        EXPECT_FLOAT_EQ(out[0], 0.0f);   // vertex 0 copied untouched
        EXPECT_FLOAT_EQ(out[size_t(c.floats)], 7.5f);
        if (c.floats >= 6)
        {
            EXPECT_FLOAT_EQ(out[size_t(c.floats) + 4], c.normalY);
        }
        if (c.floats >= 10)
        {
            EXPECT_FLOAT_EQ(out[size_t(c.floats) + 8], c.tangentZ);
            EXPECT_FLOAT_EQ(out[size_t(c.floats) + 9], 0.0f);   // tangent w untouched
        }
    }
}

TEST(BlendShapeTests, ADeltaPastTheVertexCountIsSkipped)
{
    const BlendShapeData data = MakeChannel(0, {1}, {0, 2});
    float source[6] = {}, out[6 + 3] = {};
    InfoPtr input = MakeInput(data, 1, 2, 3, source);
    BlendShapes::AddFrameDeltasToVertexBuffer(*input, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[6], 0.0f);   // nothing written past the buffer
}

TEST(BlendShapeTests, FourChosenVerticesGetTheirDeltasAndAnAbsentOneStays)
{
    const BlendShapeData data = MakeChannel(0, {100}, {2, 4, 9, 11});
    InfoPtr input = MakeInput(data, 50, 12, 6, nullptr);
    const int32_t chosen[4] = {4, 7, 11, 2};
    float positions[3][4] = {{10, 20, 30, 40}, {}, {}};
    float normals[3][4] = {};
    BlendShapes::AddFrameDeltasToFourVertices(*input, chosen, positions, normals);
    EXPECT_FLOAT_EQ(positions[0][0], 10.5f);
    EXPECT_FLOAT_EQ(positions[0][1], 20.0f);
    EXPECT_FLOAT_EQ(positions[0][2], 30.5f);
    EXPECT_FLOAT_EQ(positions[0][3], 40.5f);
    EXPECT_FLOAT_EQ(normals[1][0], 0.5f);
    EXPECT_FLOAT_EQ(normals[1][1], 0.0f);
    BlendShapes::AddFrameDeltasToFourVertices(*input, chosen, positions, nullptr);
    EXPECT_FLOAT_EQ(positions[0][0], 11.0f);
}

TEST(BlendShapeTests, ClearEmptiesTheFourArraysAndFreesTheirStorage)
{
    BlendShapeData data = MakeChannel(0, {50, 100}, {0, 1});
    data.Clear();
    EXPECT_TRUE(data.vertices.empty() && data.shapes.empty() && data.channels.empty() && data.fullWeights.empty());
    EXPECT_EQ(data.vertices.capacity() + data.shapes.capacity() + data.channels.capacity() + data.fullWeights.capacity(), 0u);
}
