#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include <vector>
#include "engine/core/kernels/BoneWeights.h"
#include "engine/render/skinning/BlendShapes.h"
#include "engine/render/skinning/CPUSkinning.h"
#include "engine/render/skinning/SkinDeformInfo.h"

namespace
{
struct InfoDeleter
{
    void operator()(SkinDeformInfo* info) const { SkinDeformInfo::Release(info); }
};
using InfoPtr = std::unique_ptr<SkinDeformInfo, InfoDeleter>;

InfoPtr MakeInfo(int bones, int blendShapes, int vertices, int floats, const void* source, void* destination)
{
    InfoPtr info(SkinDeformInfo::Create(bones, blendShapes));
    info->owned = 0;
    info->vertexCount = vertices;
    info->vertexStride = floats * int(sizeof(float));
    info->skinNormals = floats >= 6;
    info->skinTangents = floats >= 10;
    info->source = source;
    info->destination = destination;
    return info;
}

MeshBlendShapeChannel BlendChannel(int32_t frameIndex, int32_t frameCount)
{
    MeshBlendShapeChannel channel;
    channel.frameIndex = frameIndex;
    channel.frameCount = frameCount;
    return channel;
}

Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}
}

TEST(CPUSkinningTests, TwoHalfWeightedBonesMoveTheOriginHalfway)
{
    const float source[3] = {0, 0, 0};
    BoneWeights2 two = {{0.5f, 0.5f}, {0, 1}};
    BoneWeights4 four = {{0.5f, 0.5f, 0.0f, 0.0f}, {0, 1, 0, 0}};
    for (int bonesPerVertex : {2, 4})
    {
        for (bool generic : {false, true})
        {
            float out[3] = {9, 9, 9};
            InfoPtr info = MakeInfo(2, 0, 1, 3, source, out);
            info->bonesPerVertex = bonesPerVertex;
            info->influences = bonesPerVertex == 2 ? static_cast<const void*>(&two) : &four;
            info->matrices[0] = Translation(2, 0, 0);
            info->matrices[1] = Translation(4, 0, 0);
            if (generic)
                DeformSkinnedMeshGeneric(*info, source);
            else
                DeformSkinnedMesh(*info);
            EXPECT_FLOAT_EQ(out[0], 3.0f) << bonesPerVertex << generic;
            EXPECT_FLOAT_EQ(out[1], 0.0f);
            EXPECT_FLOAT_EQ(out[2], 0.0f);
        }
    }
}

TEST(CPUSkinningTests, ABufferOneVertexLongKeepsItsGuardBytes)
{
    const float source[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    const int32_t bone = 0;
    for (int floats : {3, 6, 10})
    {
        std::vector<uint8_t> buffer(floats * sizeof(float) + 16, 0xCD);
        InfoPtr info = MakeInfo(1, 0, 1, floats, source, buffer.data());
        info->bonesPerVertex = 1;
        info->influences = &bone;
        info->matrices[0] = Translation(1, 1, 1);
        DeformSkinnedMeshGeneric(*info, source);
        for (size_t i = floats * sizeof(float); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xCD) << floats << " " << i;
        float out[10];
        std::memcpy(out, buffer.data(), floats * sizeof(float));
        EXPECT_FLOAT_EQ(out[0], 2.0f);
        if (floats == 10)
        {
            EXPECT_FLOAT_EQ(out[9], -1.0f);
        }
    }
}

TEST(CPUSkinningTests, FastAndGenericPathsAgreeForEveryLayoutAndBoneCount)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const int vertices = 37, bones = 5;
    std::vector<float> source(vertices * 10);
    for (float& f : source)
        f = value(random);
    std::vector<int32_t> one(vertices);
    std::vector<BoneWeights2> two(vertices);
    std::vector<BoneWeights4> four(vertices);
    for (int v = 0; v < vertices; ++v)
    {
        one[v] = v % bones;
        two[v] = {{0.25f, 0.75f}, {v % bones, (v + 1) % bones}};
        four[v] = {{0.1f, 0.2f, 0.3f, 0.4f}, {v % bones, (v + 1) % bones, (v + 2) % bones, (v + 3) % bones}};
    }
    for (int floats : {3, 6, 10})
    {
        for (int bonesPerVertex : {1, 2, 4})
        {
            std::vector<float> fast(vertices * floats + 4, 0.0f), generic(vertices * floats + 4, 0.0f);
            InfoPtr info = MakeInfo(bones, 0, vertices, floats, nullptr, fast.data());
            // Pack the source in this layout.
            std::vector<float> packed(vertices * floats);
            for (int v = 0; v < vertices; ++v)
                std::memcpy(&packed[v * floats], &source[v * 10], floats * sizeof(float));
            info->source = packed.data();
            info->bonesPerVertex = bonesPerVertex;
            info->influences = bonesPerVertex == 1 ? static_cast<const void*>(one.data()) : bonesPerVertex == 2 ? static_cast<const void*>(two.data()) : four.data();
            for (int b = 0; b < bones; ++b)
            {
                Matrix4x4f m;
                m.SetTRS(Vector3f(float(b), 1.0f, -float(b)), Normalize(Quaternionf(0.1f * b, 0.2f, 0.3f, 1.0f)), Vector3f(1.0f + b * 0.1f, 1.0f, 0.5f));
                info->matrices[b] = m;
            }
            DeformSkinnedMesh(*info);
            info->destination = generic.data();
            DeformSkinnedMeshGeneric(*info, packed.data());
            for (size_t i = 0; i < fast.size(); ++i)
                ASSERT_NEAR(fast[i], generic[i], 1e-4f) << floats << " " << bonesPerVertex << " " << i;
        }
    }
}

TEST(CPUSkinningTests, WithoutBonesVerticesAreCopiedBlendedOrRotatedWithoutTranslation)
{
    const float source[12] = {1, 0, 0, 0, 1, 0, /* second vertex */ 0, 2, 0, 1, 0, 0};
    float out[12] = {};

    InfoPtr copy = MakeInfo(0, 0, 2, 6, source, out);
    copy->matrices = nullptr;
    DeformSkinnedMesh(*copy);
    EXPECT_EQ(std::memcmp(out, source, sizeof(out)), 0);

    InfoPtr rotate = MakeInfo(0, 0, 2, 6, source, out);
    Matrix4x4f m;
    m.SetTRS(Vector3f(10, 10, 10), Quaternionf(0, 0, 0.70710678f, 0.70710678f), Vector3f(2, 2, 2));
    rotate->matrices[0] = m;
    DeformSkinnedMesh(*rotate);
    EXPECT_NEAR(out[0], 0.0f, 1e-5f);
    EXPECT_NEAR(out[1], 2.0f, 1e-5f);
    EXPECT_NEAR(out[2], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(out[4], 1.0f); // normals stay as copied
    EXPECT_NEAR(out[6], -4.0f, 1e-5f);

    BlendShapeData shapes;
    shapes.vertices.push_back({Vector3f(0, 0, 1), Vector3f(), Vector3f(), 1});
    shapes.shapes.push_back({0, 1, false, false});
    shapes.channels.push_back(BlendChannel(0, 1));
    shapes.fullWeights.push_back(100.0f);
    InfoPtr blend = MakeInfo(0, 1, 2, 6, source, out);
    blend->blendShapes = &shapes;
    blend->blendShapeWeights[0] = 50.0f;
    blend->blendWeightMax = 1000.0f;
    DeformSkinnedMesh(*blend);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[8], 0.5f);
}

TEST(CPUSkinningTests, BlendShapesApplyBeforeTheBones)
{
    const float source[3] = {0, 0, 0};
    float out[3] = {};
    BlendShapeData shapes;
    shapes.vertices.push_back({Vector3f(1, 0, 0), Vector3f(), Vector3f(), 0});
    shapes.shapes.push_back({0, 1, false, false});
    shapes.channels.push_back(BlendChannel(0, 1));
    shapes.fullWeights.push_back(100.0f);
    const int32_t bone = 0;
    InfoPtr info = MakeInfo(1, 1, 1, 3, source, out);
    info->blendShapes = &shapes;
    info->blendShapeWeights[0] = 100.0f;
    info->blendWeightMax = 100.0f;
    info->bonesPerVertex = 1;
    info->influences = &bone;
    Matrix4x4f scale;
    scale.SetScale(Vector3f(3, 3, 3));
    info->matrices[0] = scale;
    DeformSkinnedMesh(*info);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
}

TEST(CPUSkinningTests, ANullDestinationDoesNothingAndTheJobTakesTheMappedOutput)
{
    const float source[3] = {1, 2, 3};
    InfoPtr nothing = MakeInfo(0, 0, 1, 3, source, nullptr);
    DeformSkinnedMesh(*nothing);

    float mapped[3] = {};
    SkinDeformInfo* owned = SkinDeformInfo::Create(0, 0);
    owned->vertexCount = 1;
    owned->vertexStride = 12;
    owned->source = source;
    owned->matrices = nullptr;
    owned->output.vertexWrite = mapped;
    SkinDeformJob(owned); // owned: freed by the job
    EXPECT_FLOAT_EQ(mapped[2], 3.0f);
}
