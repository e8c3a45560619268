// Skinned meshes find the Animator above them; without an avatar pose their skin matrices are the
// identity, with the failure logged.
#include <gtest/gtest.h>
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorSkinning.h"
#include "engine/animation/components/RavidezAnimation.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/GameObject.h"

namespace
{
class AnimatorSkinningTest : public AnimationComponentsTest
{
protected:
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
    }
    AnimatorSkinning skinning;
};

TEST_F(AnimatorSkinningTest, ARendererFindsTheNearestAnimatorAbove)
{
    GameObject& holder = NewGameObject("rig");
    Animator& animator = *Add<Animator>(holder);
    GameObject& mesh = NewChild(NewChild(holder, "hips"), "mesh");
    GameObject* found = nullptr;
    EXPECT_EQ(skinning.FindAnimator(mesh, found), &animator);
    EXPECT_EQ(found, &holder);
    GameObject& loose = NewGameObject("loose");
    EXPECT_EQ(skinning.FindAnimator(loose, found), nullptr);
    EXPECT_EQ(found, nullptr);
    uint16_t index = 7;
    EXPECT_FALSE(skinning.GetSkeletonIndex(&animator, 0, index)) << "no avatar skeleton";
    EXPECT_EQ(index, 7);
}

// Bones map into the avatar's skeleton only for an Animator over an optimised hierarchy; one over
// its Transforms has none to map, even for no bones.
TEST_F(AnimatorSkinningTest, BonesMapOnlyBelowAnOptimisedHierarchy)
{
    Animator& animator = *Add<Animator>(NewGameObject("rig"));
    uint16_t out[1] = {7};
    EXPECT_FALSE(skinning.GetSkeletonIndices(&animator, nullptr, 0, out));
    EXPECT_EQ(out[0], 7);
}

// The skinning job's fence goes to the Animator, which waits for it before its bindings go.
TEST_F(AnimatorSkinningTest, TheAnimatorKeepsTheSkinningJobsFenceAndWaitsForIt)
{
    InitializeSynchronousJobQueues();
    CreateAnimationModule();
    Animator& animator = *Add<Animator>(NewGameObject("rig"));
    JobFence fence;
    ScheduleJob(fence, [](void*) {}, nullptr);
    skinning.SetAnimatorFence(&animator, fence);
    EXPECT_EQ(animator.GetSkinningJobFence(), fence);
    animator.ClearBindings();
    EXPECT_EQ(animator.GetSkinningJobFence().group, nullptr) << "waited for";
    DestroyAnimationModule();
    ShutdownJobQueues();
}

TEST_F(AnimatorSkinningTest, WithoutAPoseTheMatricesAreTheIdentity)
{
    Animator& animator = *Add<Animator>(NewGameObject("rig"));
    alignas(16) Matrix4x4f out[2];
    out[0].SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    const uint16_t bones[2] = {0, 1};
    SkinMatricesRequest request;
    request.animator = &animator;
    request.boneIndices = bones;
    request.count = 2;
    request.out = out;
    LogCapture capture;
    skinning.AnimatorSkinningJob(request);
    EXPECT_TRUE(capture.HasMessage("no animated pose. thread failure."));
    EXPECT_EQ(capture.Count(), 1u) << "aligned output";
    for (const Matrix4x4f& matrix : out)
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(matrix.m_Data[k], Matrix4x4f::identity.m_Data[k]);
}
} // namespace
