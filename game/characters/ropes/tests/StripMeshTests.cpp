// The skinned strip mesh built on a real skinned renderer.
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/ropes/StripMesh.h"
#include "game/characters/ropes/tests/RopeWorld.h"

namespace RopeTests
{
using RederEngine::Vector3;

class StripMeshTest : public RopeWorldTest
{
protected:
    Ref<RederEngine::SkinnedMeshRenderer> MakeRenderer()
    {
        return New<RederEngine::GameObject>(Str("strip"))->AddComponent<RederEngine::SkinnedMeshRenderer>();
    }
    const RederEngine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
};

TEST_F(StripMeshTest, OneSegmentSpansItsLengthOnItsOwnBone)
{
    Ref<RederEngine::SkinnedMeshRenderer> renderer = MakeRenderer();
    const float total = StripMesh::BuildUniformStripMesh(renderer, 1, false, 1.0f, 1.0f, 2.0f, 2.0f, 0.25f, {1, 0, 0}, 0.0f, 1.0f, 0.0f, white);
    EXPECT_EQ(total, 2.0f);
    Ref<RederEngine::Mesh> mesh = renderer->get_sharedMesh();
    auto vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->get_Length(), 4);
    EXPECT_EQ((*vertices)[0].y, 0.0f);
    EXPECT_EQ((*vertices)[3].y, 2.0f);
    auto triangles = mesh->get_triangles();
    ASSERT_EQ(triangles->get_Length(), 12);
    const int32_t expected[12] = {0, 3, 1, 0, 2, 3, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ((*triangles)[i], expected[i]) << i;
    auto poses = mesh->get_bindposes();
    ASSERT_EQ(poses->get_Length(), 1);
    EXPECT_EQ((*poses)[0].e13, 0.0f);
    EXPECT_EQ((*poses)[0].e00, 1.0f);
    auto weights = mesh->get_boneWeights();
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ((*weights)[i].m_BoneIndex0, 0);
        EXPECT_EQ((*weights)[i].m_BoneIndex1, 0) << "both influences on the one bone";
    }
}

TEST_F(StripMeshTest, TwoSegmentsStretchToTheEndsAndTileV)
{
    Ref<RederEngine::SkinnedMeshRenderer> renderer = MakeRenderer();
    const float total = StripMesh::BuildUniformStripMesh(renderer, 2, true, 1.0f, 1.0f, 1.0f, 1.0f, 0.25f, {1, 0, 0}, 0.0f, 1.0f, 0.0f, white);
    EXPECT_EQ(total, 2.0f);
    Ref<RederEngine::Mesh> mesh = renderer->get_sharedMesh();
    auto vertices = mesh->get_vertices();
    auto uvs = mesh->get_uv();
    const float ys[8] = {0, 0, 0.75f, 0.75f, 1.25f, 1.25f, 2, 2};
    for (int32_t i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ((*vertices)[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ((*uvs)[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ((*uvs)[i].x, i % 2 == 0 ? -0.25f : 0.75f) << i;
        EXPECT_FLOAT_EQ((*vertices)[i].x, i % 2 == 0 ? -0.5f : 0.5f) << i;
    }
    auto poses = mesh->get_bindposes();
    EXPECT_EQ((*poses)[0].e13, 0.0f);
    EXPECT_EQ((*poses)[1].e13, -1.0f);
    auto weights = mesh->get_boneWeights();
    EXPECT_EQ((*weights)[2].m_BoneIndex1, 1) << "segment 0's high pair leans on bone 1";
    EXPECT_EQ((*weights)[4].m_BoneIndex1, 0) << "segment 1's low pair leans on bone 0";
    EXPECT_EQ(mesh->get_colors()->get_Length(), 8);
    auto triangles = mesh->get_triangles();
    EXPECT_EQ((*triangles)[6], 2);
    EXPECT_EQ((*triangles)[7], 5) << "the join between the segments";

    // Rebuilt into the same mesh.
    StripMesh::BuildUniformStripMesh(renderer, 1, false, 1.0f, 1.0f, 1.0f, 1.0f, 0.25f, {1, 0, 0}, 0.0f, 1.0f, 0.0f, white);
    EXPECT_EQ(renderer->get_sharedMesh().Get(), mesh.Get());
    EXPECT_EQ(mesh->get_vertexCount(), 4);
}

TEST_F(StripMeshTest, UnequalSegmentsStretchTheEndsByTheFirstLength)
{
    Ref<RederEngine::SkinnedMeshRenderer> renderer = MakeRenderer();
    auto lengths = StripMesh::SegmentLength::FromLambda([](int32_t i) { return i == 0 ? 1.0f : 2.0f; });
    const float total = StripMesh::BuildStripMesh(renderer, 2, lengths, false, 1.0f, 1.0f, 1.0f, 0.25f, {1, 0, 0}, 0.0f, 1.0f, 0.0f, white);
    EXPECT_EQ(total, 3.0f);
    auto uvs = renderer->get_sharedMesh()->get_uv();
    EXPECT_FLOAT_EQ((*uvs)[4].y, 1.25f) << "the running V";
    EXPECT_FLOAT_EQ((*uvs)[6].y, 2.5f) << "raised by a quarter of the first segment, not of the last";
    EXPECT_FLOAT_EQ((*renderer->get_sharedMesh()->get_vertices())[6].y, 3.0f);
}

TEST_F(StripMeshTest, OverBonesTakesTheBoneCountAndEndsAtTheInset)
{
    Ref<RederEngine::SkinnedMeshRenderer> renderer = MakeRenderer();
    auto bones = System::Array<RederEngine::Transform>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*bones)[i] = New<RederEngine::GameObject>(Str("bone"))->get_transform();
    renderer->set_bones(bones);
    const float total = StripMesh::BuildStripMeshOverBones(renderer, false, 0.5f, 2.0f, 4.0f, 0.1f, 0.2f, white);
    EXPECT_FLOAT_EQ(total, 2.0f);
    auto uvs = renderer->get_sharedMesh()->get_uv();
    ASSERT_EQ(uvs->get_Length(), 16);
    EXPECT_FLOAT_EQ((*uvs)[0].x, 0.1f);
    EXPECT_FLOAT_EQ((*uvs)[1].x, 0.1f + 0.5f / 4.0f);
    EXPECT_FLOAT_EQ((*uvs)[15].y, 0.8f) << "V ends at 1 - inset";
}
} // namespace RopeTests
