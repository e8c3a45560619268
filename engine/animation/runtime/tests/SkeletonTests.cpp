// Skeleton poses: creation, the local/global conversions, node lookups and maps.
#include <gtest/gtest.h>
#include "engine/animation/runtime/tests/RuntimeTestMath.h"
#include <cmath>
#include "engine/animation/runtime/Skeleton.h"

namespace
{
using math::float4;
using math::xform;
using namespace ravidez;

// A chain root - a - b with IDs 10, 20, 30 (the last given twice when asked).
struct Chain
{
    explicit Chain(bool duplicateId = false)
    {
        skeleton.nodeCount = 3;
        skeleton.nodes = nodes;
        ids[2] = duplicateId ? 20 : 30;
        skeleton.nodeIds = ids;
    }
    SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    uint32_t ids[3] = {10, 20, 30};
    Skeleton skeleton;
};

TEST(SkeletonPoses, AZeroNodeSkeletonGivesAHeaderOnlyPose)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    Skeleton empty;
    SkeletonPose* pose = CreateSkeletonPose(empty, allocator);
    EXPECT_EQ(pose->count, 0);
    EXPECT_TRUE(pose->x.IsNull());
    EXPECT_EQ(SkeletonPoseRequiredSize(&empty, 4), 20u) << "up to 8, then the 16-byte header";
    Chain chain;
    EXPECT_EQ(SkeletonPoseRequiredSize(&chain.skeleton, 0), 16u + 3u * 48u);
    DestroySkeletonPose(pose, allocator);
}

TEST(SkeletonPoses, LocalToGlobalAndBackRoundTripsAChain)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    Chain chain;
    SkeletonPose& local = *CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonPose& global = *CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonPose& back = *CreateSkeletonPose(chain.skeleton, allocator);
    const float half = std::sqrt(0.5f);
    local.x[0] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, half, 0.0f, half}, {2.0f, 2.0f, 2.0f, 1.0f}};
    local.x[1] = {{0.0f, 0.0f, 1.0f, 0.0f}, {half, 0.0f, 0.0f, half}, {1.0f, 0.5f, 1.0f, 1.0f}};
    local.x[2] = {{0.0f, 3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    SkeletonPoseLocalToGlobal(chain.skeleton, local, global);
    EXPECT_TRUE(Near(global.x[1].t, {3.0f, 0.0f, 0.0f, 0.0f}, 1e-5f));
    SkeletonChainGlobalToLocal(chain.skeleton, global, back, 2, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Near(back.x[i].t, local.x[i].t, 1e-5f));
        EXPECT_TRUE(Near(back.x[i].q, local.x[i].q, 1e-5f));
        EXPECT_TRUE(Near(back.x[i].s, local.x[i].s, 1e-5f));
    }
    SkeletonPose& chainGlobal = *CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonChainLocalToGlobal(chain.skeleton, local, chainGlobal, 2, 0);
    EXPECT_TRUE(Near(chainGlobal.x[2].t, global.x[2].t, 1e-5f));
}

TEST(SkeletonPoses, MatrixPosesAgreeWithTheTransformChain)
{
    ravidez::memory::ChainedAllocator allocator(8192, kMemAnimation);
    Chain chain;
    SkeletonMatrixPose& fresh = *CreateSkeletonMatrixPose(chain.skeleton, allocator);
    ASSERT_EQ(fresh.count, 3);
    EXPECT_EQ(fresh.x[2].columns[0], (float4{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(fresh.x[2].columns[3], (float4{0.0f, 0.0f, 0.0f, 0.0f}));

    SkeletonPose& local = *CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonPose& global = *CreateSkeletonPose(chain.skeleton, allocator);
    const float half = std::sqrt(0.5f);
    // Non-uniform scale only on the leaf, where transforms and matrices cannot disagree by shear.
    local.x[0] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, half, half}, {2.0f, 2.0f, 2.0f, 1.0f}};
    local.x[1] = {{0.0f, 1.0f, 2.0f, 0.0f}, {half, 0.0f, 0.0f, half}, {3.0f, 3.0f, 3.0f, 1.0f}};
    local.x[2] = {{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, half, 0.0f, half}, {1.0f, 2.0f, 0.5f, 1.0f}};

    SkeletonMatrixPose& localMatrices = *CreateSkeletonMatrixPose(chain.skeleton, allocator);
    SkeletonPoseToMatrices(local, localMatrices);
    // A quarter turn about z carries x to y; column 0 holds the scaled x axis.
    EXPECT_TRUE(Near(localMatrices.x[0].columns[0], {0.0f, 2.0f, 0.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(Near(localMatrices.x[0].columns[1], {-2.0f, 0.0f, 0.0f, 0.0f}, 1e-6f));
    EXPECT_EQ(localMatrices.x[1].columns[3], local.x[1].t);

    SkeletonMatrixPose& globalMatrices = *CreateSkeletonMatrixPose(chain.skeleton, allocator);
    SkeletonMatrixPoseLocalToGlobal(chain.skeleton, localMatrices, globalMatrices);
    SkeletonPoseLocalToGlobal(chain.skeleton, local, global);
    SkeletonMatrixPose& expected = *CreateSkeletonMatrixPose(chain.skeleton, allocator);
    SkeletonPoseToMatrices(global, expected);
    for (int node = 0; node < 3; ++node)
        for (int column = 0; column < 4; ++column)
            EXPECT_TRUE(Near(globalMatrices.x[node].columns[column], expected.x[node].columns[column], 1e-5f));

    DestroySkeletonMatrixPose(&globalMatrices, allocator);
    DestroySkeletonMatrixPose(nullptr, allocator);
}

TEST(SkeletonPoses, AZeroParentScaleLaneGivesZeroNotInfinity)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    Chain chain;
    SkeletonPose& global = *CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonPose& local = *CreateSkeletonPose(chain.skeleton, allocator);
    global.x[0].s = {0.0f, 1.0f, 1.0f, 1.0f};
    global.x[1].t = {2.0f, 2.0f, 0.0f, 0.0f};
    SkeletonChainGlobalToLocal(chain.skeleton, global, local, 1, 1);
    EXPECT_EQ(local.x[1].t.x, 0.0f);
    EXPECT_EQ(local.x[1].s.x, 0.0f);
    EXPECT_EQ(local.x[1].t.y, 2.0f);
}

TEST(SkeletonPoses, MirroringFollowsNegativeAncestorScales)
{
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    Chain chain;
    SkeletonPose& local = *CreateSkeletonPose(chain.skeleton, allocator);
    const float half = std::sqrt(0.5f);
    local.x[1].q = {half, 0.0f, 0.0f, half};
    local.x[2].q = {0.0f, 0.0f, half, half};
    const float4 plain = math::quatMul(local.x[0].q, math::quatMul(local.x[1].q, local.x[2].q));
    EXPECT_TRUE(Near(SkeletonGlobalRotationMirrored(chain.skeleton, local, 2), plain, 1e-6f));
    local.x[1].s = {-1.0f, 1.0f, 1.0f, 1.0f};
    const float4 mirrored = SkeletonGlobalRotationMirrored(chain.skeleton, local, 2);
    EXPECT_GT(std::fabs(mirrored.x - plain.x) + std::fabs(mirrored.y - plain.y) + std::fabs(mirrored.z - plain.z), 0.1f);
}

TEST(SkeletonNodes, LookupsFindTheFirstAndMapsLeaveTheRestUnmapped)
{
    Chain chain(true);
    EXPECT_EQ(FindSkeletonNodeById(chain.skeleton, 20), 1) << "the first of a duplicated ID";
    EXPECT_EQ(FindSkeletonNodeById(chain.skeleton, 99), -1);
    Chain other;
    SkeletonNode shortNodes[2] = {{-1, -1}, {0, -1}};
    uint32_t shortIds[2] = {30, 10};
    Skeleton small;
    small.nodeCount = 2;
    small.nodes = shortNodes;
    small.nodeIds = shortIds;
    int32_t map[3], inverse[2];
    BuildSkeletonNodeMap(map, other.skeleton, small);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], -1);
    EXPECT_EQ(map[2], 0);
    int32_t back[3];
    BuildSkeletonNodeMap(inverse, small, other.skeleton);
    InvertSkeletonNodeMap(back, inverse, small, other.skeleton);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], -1) << "no node of the small skeleton maps here";
    EXPECT_EQ(back[2], 0);
}
} // namespace
