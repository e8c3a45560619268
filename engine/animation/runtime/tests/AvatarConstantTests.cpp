// The avatar constant an Animator builds: node maps between the human and avatar skeletons.
#include <gtest/gtest.h>
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/tests/HumanFixture.h"

namespace
{
using namespace ravidez;

TEST(AvatarConstants, HumanNodesMapToAvatarNodesByIdAndBack)
{
    human_fixture::TestHuman test;
    test.Build();
    // The avatar skeleton: the human's nodes 0-2 and one extra, with the human's node 2 left out.
    SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {0, -1}};
    uint32_t ids[3] = {test.ids[0], test.ids[1], 999};
    Skeleton avatar;
    avatar.nodeCount = 3;
    avatar.nodes = nodes;
    avatar.nodeIds = ids;
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    AvatarConstant* constant = CreateAvatarConstant(&avatar, nullptr, nullptr, &test.human, nullptr, -1, math::xformIdentity(), allocator);
    ASSERT_EQ(constant->m_HumanSkeletonIndexCount, uint32_t(human_fixture::kNodeCount));
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[0], 0);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[1], 1);
    EXPECT_EQ(constant->m_HumanSkeletonIndexArray[2], -1) << "its ID is not in the avatar";
    ASSERT_EQ(constant->m_HumanSkeletonReverseIndexCount, 3u);
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[1], 1);
    EXPECT_EQ(constant->m_HumanSkeletonReverseIndexArray[2], -1);
    DestroyAvatarConstant(constant, allocator);

    AvatarConstant* empty = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    EXPECT_EQ(empty->m_HumanSkeletonIndexCount, 0u);
    EXPECT_TRUE(empty->m_RootMotionSkeletonIndexArray.IsNull()) << "no root-motion bone, no arrays";
    EXPECT_EQ(empty->m_RootMotionBoneX.q, math::quatIdentity());
    DestroyAvatarConstant(empty, allocator);
    DestroyAvatarConstant(nullptr, allocator);
}
} // namespace
