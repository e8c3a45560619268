// A humanoid avatar's skeleton bound to the transforms below an Animator's root.
#include <gtest/gtest.h>
#include <string_view>
#include "engine/animation/components/SkeletonBinding.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/hash/Crc32.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"

namespace
{
class SkeletonBindings : public AnimationComponentsTest
{
};

TEST_F(SkeletonBindings, HumanNodesFindTheirTransformsAndTakeTheWrittenPose)
{
    GameObject& root = NewGameObject("Root");
    GameObject& hips = NewChild(root, "Hips");
    GameObject& spine = NewChild(hips, "Spine");
    GameObject& twin = NewChild(root, "Hips");
    hips.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    // Avatar and human share one skeleton: root, Hips, Hips/Spine, and a node no path has.
    ravidez::SkeletonNode nodes[4] = {{-1, -1}, {0, -1}, {1, -1}, {0, -1}};
    uint32_t ids[4] = {0u, ComputeCrc32(std::string_view("Hips")), ComputeCrc32(std::string_view("Hips/Spine")), 12345u};
    ravidez::Skeleton skeleton;
    skeleton.nodeCount = 4;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    ravidez::HumanConstant human;
    human.skeleton = &skeleton;
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    ravidez::AvatarConstant* avatar = ravidez::CreateAvatarConstant(&skeleton, nullptr, nullptr, &human, nullptr, -1, math::xformIdentity(), allocator);
    SkeletonBinding* binding = CreateSkeletonBinding(*root.QueryComponent<Transform>(), *avatar, allocator);
    ASSERT_EQ(binding->nodeCount, 4u);
    EXPECT_EQ(binding->nodeTransforms[0], root.QueryComponent<Transform>());
    EXPECT_EQ(binding->nodeTransforms[1], hips.QueryComponent<Transform>()) << "the first of two Hips wins";
    EXPECT_NE(binding->nodeTransforms[1], twin.QueryComponent<Transform>());
    EXPECT_EQ(binding->nodeTransforms[2], spine.QueryComponent<Transform>());
    EXPECT_EQ(binding->nodeTransforms[3], nullptr);
    EXPECT_EQ(binding->ownerInstanceID, root.GetInstanceID());
    EXPECT_EQ(binding->capturedPose->x[1].t.y, 1.0f) << "the scene's pose at bind time";

    ravidez::SkeletonPose& pose = *ravidez::CreateSkeletonPose(skeleton, allocator);
    pose.x[0].t = {9.0f, 9.0f, 9.0f, 0.0f};
    pose.x[2].t = {0.0f, 0.5f, 0.0f, 0.0f};
    pose.x[2].q = {0.0f, 0.0f, 0.0f, 2.0f};
    WriteSkeletonPose(*binding, pose, 1, 0);
    EXPECT_EQ(root.QueryComponent<Transform>()->GetLocalPosition().x, 0.0f) << "the root node is not written";
    EXPECT_EQ(spine.QueryComponent<Transform>()->GetLocalPosition().y, 0.5f);
    EXPECT_EQ(spine.QueryComponent<Transform>()->GetLocalRotation().w, 1.0f) << "rotations are normalised";
    EXPECT_EQ(hips.QueryComponent<Transform>()->GetLocalPosition().y, 0.0f) << "the pose's hips entry is the identity";

    DestroyObjectHighLevel(&spine);
    EXPECT_EQ(binding->nodeTransforms[2], nullptr) << "a destroyed transform drops out";
    WriteSkeletonPose(*binding, pose, 1, 0);
    ravidez::DestroySkeletonPose(&pose, allocator);
    DestroySkeletonBinding(binding, allocator);
    ravidez::DestroyAvatarConstant(avatar, allocator);
}
} // namespace
