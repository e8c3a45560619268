// The animation module's interface: bone lookups in an avatar skeleton and the registration of
// other modules' bindings.
#include <gtest/gtest.h>
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/logging/LogCapture.h"

namespace
{
class RavidezAnimationModule : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        skeleton.nodeCount = 3;
        skeleton.nodes = nodes;
        skeleton.nodeIds = ids;
        avatar = ravidez::CreateAvatarConstant(&skeleton, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    }

    ravidez::SkeletonNode nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
    uint32_t ids[3] = {0u, 11u, 22u};
    ravidez::Skeleton skeleton;
    ravidez::memory::ChainedAllocator allocator{4096, kMemAnimation};
    ravidez::AvatarConstant* avatar = nullptr;
};

const char kMismatch[] =
    "The input bones do not match the skeleton of the Avatar(NULL).\nPlease check if the Avatar is generated in optimized mode, or if the Avatar "
    "is valid for the attached SkinnedMeshRenderer.";

TEST_F(RavidezAnimationModule, BonesMapToSkeletonNodesUpToTheFirstMiss)
{
    int16_t indices[4] = {7, 7, 7, 7};
    LogCapture capture;
    EXPECT_TRUE(MapBonesToAvatarSkeleton(false, avatar, nullptr, ids, 0, indices)) << "no bones";
    EXPECT_EQ(indices[0], 7);

    const uint32_t bones[4] = {22u, 0u, 33u, 11u};
    EXPECT_FALSE(MapBonesToAvatarSkeleton(false, avatar, nullptr, bones, 4, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(indices[2], -1);
    EXPECT_EQ(indices[3], 7) << "entries after the miss stay";
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.HasMessage(kMismatch));

    // An Animator over its transforms, or an avatar without a skeleton, maps nothing.
    const ravidez::AvatarConstant* empty = ravidez::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    EXPECT_FALSE(MapBonesToAvatarSkeleton(true, avatar, nullptr, ids, 0, indices));
    EXPECT_FALSE(MapBonesToAvatarSkeleton(false, empty, nullptr, ids, 0, indices));
    EXPECT_FALSE(MapBonesToAvatarSkeleton(false, nullptr, nullptr, ids, 0, indices));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST_F(RavidezAnimationModule, TheModuleIsPublishedWhileLoadedAndHandsBindingsToTheCache)
{
    CreateAnimationModule();
    IAnimation* module = GetAnimationModuleInterface();
    ASSERT_NE(module, nullptr);
    LogCapture capture;
    module->RegisterBinding(TypeOf<Transform>(), 3, nullptr);
    EXPECT_TRUE(capture.HasMessage("Custom animation binding 3 cannot be registered"));
    DestroyAnimationModule();
    EXPECT_EQ(GetAnimationModuleInterface(), nullptr);
}
} // namespace
