#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/AABB.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBlendShape.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/MeshSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"
#include "engine/render/skinning/SkinningDispatch.h"

namespace
{
// One vertex at the origin (normal up) on bones 0 and 1 at half weight each, in stream 0 alone
// for position and normal; the bone channels in stream 1.
void MakeSkinnedGeometry(SharedMeshGeometry& geometry, int bindPoses)
{
    VertexChannelOrder order{};
    for (int c = 0; c < kMeshChannelCount; ++c)
        order[size_t(c)] = uint8_t(c >= kMeshChannelBoneWeights ? (1 << 4) | c : c);
    const uint32_t channels = (1u << kMeshChannelPosition) | (1u << kMeshChannelNormal) | (1u << kMeshChannelBoneWeights) |
                              (1u << kMeshChannelBoneIndices);
    VertexData& data = geometry.m_VertexData;
    data.SetLayout(1, channels, 0, order, kDefaultVertexChannelFormats);
    data.AllocateData();
    uint32_t stride = 0;
    const float normal[3] = {0, 1, 0};
    std::memcpy(data.GetChannelData(kMeshChannelNormal, 0, stride), normal, sizeof(normal));
    const float weights[4] = {0.5f, 0.5f, 0, 0};
    std::memcpy(data.GetChannelData(kMeshChannelBoneWeights, 0, stride), weights, sizeof(weights));
    const uint32_t indices[4] = {0, 1, 0, 0};
    std::memcpy(data.GetChannelData(kMeshChannelBoneIndices, 0, stride), indices, sizeof(indices));
    geometry.m_SubMeshes.push_back(SubMesh{});
    geometry.m_BindPoses.resize_initialized(size_t(bindPoses));
}

MeshBlendShapeChannel Channel(int32_t frameIndex, int32_t frameCount)
{
    MeshBlendShapeChannel channel;
    channel.frameIndex = frameIndex;
    channel.frameCount = frameCount;
    return channel;
}
}

TEST(MeshSkinningTests, TheMeshsGeometryDeformsByItsBones)
{
    SharedMeshGeometry geometry;
    MakeSkinnedGeometry(geometry, 2);
    Matrix4x4f matrices[2];
    matrices[0].SetTranslate(Vector3f(2, 0, 0));
    matrices[1].SetTranslate(Vector3f(4, 0, 0));
    MeshSkinInputs inputs;
    inputs.shared = &geometry;
    inputs.skinMatrices = matrices;
    for (int bonesPerVertex : {2, 4})
    {
        inputs.bonesPerVertex = bonesPerVertex;
        SkinDeformInfo* info = PrepareMeshSkinInfo(inputs);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->vertexStride, 24);
        EXPECT_EQ(info->skinNormals, 1);
        float out[6] = {};
        info->destination = out;
        DeformSkinnedMesh(*info);
        SkinDeformInfo::Release(info);
        EXPECT_FLOAT_EQ(out[0], 3.0f);
        EXPECT_FLOAT_EQ(out[4], 1.0f);
    }
}

TEST(MeshSkinningTests, BoneIndicesOutsideTheBindPosesAreReportedAtEveryAttempt)
{
    SharedMeshGeometry geometry;
    MakeSkinnedGeometry(geometry, 1);
    Matrix4x4f matrix;
    MeshSkinInputs inputs;
    inputs.shared = &geometry;
    inputs.skinMatrices = &matrix;
    inputs.boneIndicesFit = false;
    inputs.reportTo = 17;
    LogCapture log;
    EXPECT_EQ(PrepareMeshSkinInfo(inputs), nullptr);
    EXPECT_EQ(PrepareMeshSkinInfo(inputs), nullptr);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Messages()[0], "Bone weights do not match bones.");
    EXPECT_EQ(log.Records()[0].instanceID, 17);

    inputs.boneIndicesFit = true;
    inputs.skinMatrices = nullptr; // matrices that could not be computed
    EXPECT_EQ(PrepareMeshSkinInfo(inputs), nullptr);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(MeshSkinningTests, WithoutBonesOrBlendShapesStreamZeroIsCopied)
{
    SharedMeshGeometry geometry;
    MakeSkinnedGeometry(geometry, 0);
    uint32_t stride = 0;
    const float position[3] = {5, 6, 7};
    std::memcpy(geometry.m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride), position, sizeof(position));
    MeshSkinInputs inputs;
    inputs.shared = &geometry;
    SkinDeformInfo* info = PrepareMeshSkinInfo(inputs);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->boneCount, 0);
    float out[6] = {};
    info->destination = out;
    DeformSkinnedMesh(*info);
    SkinDeformInfo::Release(info);
    EXPECT_EQ(out[0], 5.0f);
    EXPECT_EQ(out[2], 7.0f);
    EXPECT_EQ(out[4], 1.0f);

    SharedMeshGeometry empty;
    inputs.shared = &empty;
    EXPECT_EQ(PrepareMeshSkinInfo(inputs), nullptr);
}

TEST(MeshSkinningTests, ActiveBlendShapesEndAtTheLastWeightAboveTheThreshold)
{
    BlendShapeData shapes;
    for (int c = 0; c < 3; ++c)
    {
        shapes.channels.push_back(Channel(c, 1));
        shapes.shapes.push_back(MeshBlendShape{});
        shapes.fullWeights.push_back(100.0f);
    }
    struct Case { std::vector<float> weights; int expected; };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0},
        {{0.0001f, -0.0001f, 0.00005f}, 0},
        {{0.0f, 50.0f, 0.0f}, 2},
        {{-1.0f}, 1},
        {{0.0f, 0.0f, 0.0f, 9.0f}, 0}, // weights past the channels do not count
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountActiveBlendShapes(c.weights.data(), c.weights.size(), &shapes), c.expected);
    EXPECT_EQ(CountActiveBlendShapes(cases[2].weights.data(), 3, nullptr), 0);

    shapes.fullWeights[1] = -100.0f; // a negative frame keeps every weight
    const float zeros[3] = {};
    EXPECT_EQ(CountActiveBlendShapes(zeros, 3, &shapes), 3);
}

TEST(MeshSkinningTests, BonesPerVertexFollowQualityAndTheMeshsBoneIndices)
{
    struct Case { int quality; int level; int dimension; int expected; };
    const Case cases[] = {{2, 4, 1, 1}, {0, 2, 4, 2}, {0, 4, 4, 4}, {1, 4, 4, 1}, {4, 1, 4, 4}, {4, 4, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BonesPerVertexFor(c.quality, c.level, c.dimension), c.expected) << c.quality << " " << c.level << " " << c.dimension;
}

TEST(MeshSkinningTests, BlendShapeWeightsReadZeroPastTheStoredOnesAndGrowOnWrite)
{
    dynamic_array<float> weights;
    weights.push_back(0.25f);
    EXPECT_EQ(GetBlendShapeWeightAt(weights, 0, 3), 0.25f);
    EXPECT_EQ(GetBlendShapeWeightAt(weights, 2, 3), 0.0f);
    EXPECT_EQ(GetBlendShapeWeightAt(weights, 0, 0), 0.0f);
    EXPECT_EQ(GetBlendShapeWeightAt(weights, -1, 3), 0.0f);

    LogCapture log;
    EXPECT_TRUE(SetBlendShapeWeightAt(weights, 2, 0.75f, 3, 0));
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_EQ(weights[1], 0.0f);
    EXPECT_EQ(weights[2], 0.75f);
    EXPECT_FALSE(SetBlendShapeWeightAt(weights, 3, 1.0f, 3, 0));
    EXPECT_FALSE(SetBlendShapeWeightAt(weights, 0, 1.0f, 0, 0));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Array index (3) is out of bounds (size=3)", "Array index (0) is out of bounds (size=0)"}));
    EXPECT_EQ(weights.size(), 3u);
}

TEST(MeshSkinningTests, ActiveBlendShapesGoToTheGPUWhenTheDeviceBlendsThem)
{
    EXPECT_TRUE(CanUseGPUSkinning(1, kGPUSkinningBlendShapes, false));
    EXPECT_FALSE(CanUseGPUSkinning(1, kGPUSkinningDevice, true));
    EXPECT_TRUE(CanUseGPUSkinning(0, 0, true));
    EXPECT_FALSE(CanUseGPUSkinning(0, kGPUSkinningBlendShapes, false));
}

TEST(MeshSkinningTests, SkinnedBoundsJoinTheBonesBoxesWhereTheBonesAre)
{
    const float inf = std::numeric_limits<float>::infinity();
    const MinMaxBox boxes[3] = {{Vector3f(-1, -1, -1), Vector3f(1, 1, 1)}, {Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)},
                                {Vector3f(0, 0, 0), Vector3f(2, 0, 0)}};
    Matrix4x4f matrices[3];
    matrices[0].SetTranslate(Vector3f(10, 0, 0));
    matrices[1].SetTranslate(Vector3f(100, 0, 0)); // a bone without vertices adds nothing
    Matrix4x4f rotate;
    rotate.SetTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0.70710678f, 0.70710678f), Vector3f(1, 1, 1));
    matrices[2] = rotate; // the box along x turns to lie along y
    AABB bounds;
    ASSERT_TRUE(ComputeSkinnedBounds(boxes, 3, matrices, 3, bounds));
    EXPECT_NEAR(bounds.CalculateMin().x, -1e-6f, 1e-5f);
    EXPECT_NEAR(bounds.CalculateMax().x, 11.0f, 1e-5f);
    EXPECT_NEAR(bounds.CalculateMin().y, -1.0f, 1e-5f);
    EXPECT_NEAR(bounds.CalculateMax().y, 2.0f, 1e-5f);

    AABB untouched(Vector3f(7, 7, 7), Vector3f(1, 1, 1));
    EXPECT_FALSE(ComputeSkinnedBounds(boxes, 2, matrices, 3, untouched)); // fewer boxes than bones
    EXPECT_FALSE(ComputeSkinnedBounds(boxes + 1, 1, matrices + 1, 1, untouched)); // no bone has vertices
    EXPECT_EQ(untouched.GetCenter().x, 7.0f);
}
