// A humanoid Animator evaluating frames of a playable that walks its foot goals: the feet held by
// foot stabilisation at the feet's speed or following at once, solved by the IK pass into the bone
// Transforms, and a generic avatar left alone by the humanoid steps.
#include <gtest/gtest.h>
#include <string>
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/MuscleSpace.h"
#include "engine/animation/runtime/tests/HumanFixture.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"

namespace
{
using math::float4;

// A human pose standing with its centre of mass a metre up and both foot goals where the test
// puts them, moving at the given speed; it asks for foot IK. It plays one clip so that the
// Animator has bindings to evaluate through.
class WalkingFeetPlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationBindingContext&, const AnimationPassInput&, AnimationResultHolder& out) override
    {
        out.result->m_Motion->leftFootSpeed = footSpeed;
        out.result->m_Motion->rightFootSpeed = footSpeed;
        out.result->m_MotionValid = 1;
    }
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput&, AnimationResultHolder& out) override
    {
        if (!context.isHumanoid)
            return;
        HumanPose& pose = *out.result->m_HumanPose;
        ResetHumanPose(pose);
        pose.m_RootX.t = {0.0f, 1.0f, 0.0f, 0.0f};
        pose.m_GoalArray[0].m_X.t = leftGoal;
        pose.m_GoalArray[1].m_X.t = rightGoal;
        if (out.result->m_HumanPoseB != nullptr)
        {
            CopyHumanPose(*out.result->m_HumanPoseB, pose, false);
            out.result->m_HumanPoseB->m_DoFArray[0] = secondMuscle;
        }
        out.result->m_HumanPoseValid = 1;
        out.footIKRequested = 1;
        out.secondRequest = poseCopy;
    }
    void CollectClips(dynamic_array<AnimationClip*>& clips) override { clips.push_back(clip); }

    AnimationClip* clip = nullptr;
    float4 leftGoal{0.0f, 0.3f, 0.1f, 0.0f};
    float4 rightGoal{0.2f, 0.3f, 0.1f, 0.0f};
    float footSpeed = 0.0f;
    // The second pose's first muscle, and whether the first pose is to stand for both.
    float secondMuscle = 0.0f;
    uint8_t poseCopy = 0;
};

class HumanoidAnimators : public AnimationComponentsTest
{
protected:
    void SetUp() override
    {
        AnimationComponentsTest::SetUp();
        InitializeSynchronousJobQueues();
        SetClock(&m_Clock);
        m_Time = NewObject<TimeManager>();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        // The clock's first frames run at the default step.
        for (int i = 0; i < 3; ++i)
            Step();
        handle = PlayableGraph::CreateGraph("humanoid");
        graph = PlayableGraph::FromHandle(handle);
        human.Build();
        // The test bones' twist axes do not run along them: sharing twist out would swing them.
        human.human.upperArmTwistShare = human.human.forearmTwistShare = 1.0f;
        human.human.upperLegTwistShare = human.human.lowerLegTwistShare = 1.0f;
        // Knees a little bent, so that the two-bone IK knows which way they fold, and the legs'
        // twist axes along the bones, so that moving twist between them keeps the feet in place.
        for (int32_t side = 0; side < 2; ++side)
        {
            human.reference[human.Node(ravidez::kLeftLowerLeg + side)].t = {0.0f, -0.44f, 0.09f, 0.0f};
            human.reference[human.Node(ravidez::kLeftFoot + side)].t = {0.0f, -0.44f, -0.09f, 0.0f};
            const int32_t bones[3][2] = {{ravidez::kLeftUpperLeg, ravidez::kLeftLowerLeg}, {ravidez::kLeftLowerLeg, ravidez::kLeftFoot},
                                         {ravidez::kLeftFoot, ravidez::kLeftToes}};
            for (const auto& pair : bones)
            {
                const float4 along = human.reference[human.Node(pair[1] + side)].t;
                const float4 frame = ravidez::FromToRotation({1.0f, 0.0f, 0.0f, 0.0f}, along);
                human.axes[pair[0] + side].preRotation = human.axes[pair[0] + side].postRotation = frame;
            }
        }
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        ravidez::DestroyAvatarConstant(avatar, allocator);
        SetGameManagerByIndex(kManagerTimeManager, nullptr);
        SetClock(nullptr);
        AnimationComponentsTest::TearDown();
        ShutdownJobQueues();
    }
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Animator::RegisterClass("Animation");
    }

    void Step()
    {
        m_Clock.Advance(100000000);
        m_Time->Update();
    }

    // The animated object with one Transform per skeleton node below it, each node's ID the hash
    // of its path; the Animator binds through the test human as its avatar, or generically.
    Animator& NewAnimated(bool humanoid, const char* wrapper = nullptr)
    {
        holder = &NewGameObject("walker");
        GameObject* nodes[human_fixture::kNodeCount] = {wrapper != nullptr ? &NewChild(*holder, wrapper) : holder};
        std::string paths[human_fixture::kNodeCount];
        for (int32_t node = 1; node < human_fixture::kNodeCount; ++node)
        {
            const int32_t parent = human.nodes[node].parentIndex;
            const std::string name = "n" + std::to_string(node);
            paths[node] = parent == 0 ? name : paths[parent] + "/" + name;
            human.ids[node] = ComputeCrc32(std::string_view(paths[node]));
            nodes[node] = &NewChild(*nodes[parent], name.c_str());
            const float4& t = human.reference[node].t;
            nodes[node]->QueryComponent<Transform>()->SetLocalPosition(Vector3f(t.x, t.y, t.z));
        }
        human.ids[0] = 0;
        NewChild(*holder, "prop");
        leftFoot = nodes[human.Node(ravidez::kLeftFoot)]->QueryComponent<Transform>();
        Animator& animator = *Add<Animator>(*holder);
        animator.SetupVisibilityCulling();
        animator.SetApplyRootMotion(true);
        if (humanoid)
        {
            avatar = ravidez::CreateAvatarConstant(&human.skeleton, &human.referencePose, &human.referencePose, &human.human, nullptr, -1,
                                                   math::xformIdentity(), allocator);
            animator.SetAvatarConstant(avatar);
        }
        walking = graph->CreatePlayableOfType<WalkingFeetPlayable>();
        walking->clip = &PositionClip("held", "prop", {{0.0f, 0.0f}, {1.0f, 0.0f}});
        walking->clip->SetLegacy(false);
        walking->clip->GenerateMuscleClip();
        AnimationPlayableOutput& output = *AnimationPlayableOutput::Create(graph, "out", &animator);
        output.SetSourcePlayable(walking);
        return animator;
    }
    // One frame of the player loop's two animation passes.
    void Frame(Animator& animator)
    {
        Step();
        AnimatorPasses::UpdateAnimator(animator, true, true);
    }
    static float4 LeftFoot(const Animator& animator) { return animator.GetAvatarMemory()->m_LeftFootX.t; }

    ManualClock m_Clock{1000000000};
    TimeManager* m_Time = nullptr;
    HPlayableGraph handle;
    PlayableGraph* graph = nullptr;
    human_fixture::TestHuman human;
    ravidez::memory::HeapAllocator allocator{kMemAnimation};
    ravidez::AvatarConstant* avatar = nullptr;
    GameObject* holder = nullptr;
    Transform* leftFoot = nullptr;
    WalkingFeetPlayable* walking = nullptr;
};

TEST_F(HumanoidAnimators, ASkeletonUnderAWrapperBindsBelowTheWrapper)
{
    Animator& animator = NewAnimated(true, "Model");
    Frame(animator);
    ASSERT_TRUE(animator.IsHumanoid());
    Transform* root = animator.GetAvatarRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->GetGameObject().GetName()), "Model");
    walking->leftGoal.x += 0.3f;
    Frame(animator);
    // The foot bone below the wrapper is the one posed.
    EXPECT_NEAR(leftFoot->GetPosition().x, LeftFoot(animator).x, 1e-4f);
    EXPECT_NEAR(leftFoot->GetPosition().z, LeftFoot(animator).z, 1e-4f);
}

TEST_F(HumanoidAnimators, AStabilisedFootFollowsItsAnimatedGoalAtTheFeetSpeedAndAFreeOneAtOnce)
{
    for (bool stabilize : {true, false})
    {
        Animator& animator = NewAnimated(true);
        animator.SetStabilizeFeet(stabilize);
        walking->footSpeed = 0.5f;
        Frame(animator);
        ASSERT_TRUE(animator.IsHumanoid());
        ASSERT_FLOAT_EQ(animator.GetAvatarInput()->m_DeltaTime, 0.1f);
        // The foot goal lies a foot's length behind the animated ankle.
        const float4 start = LeftFoot(animator);
        EXPECT_NEAR(start.x, -0.1f, 1e-5f) << "the first frame takes the animated goal";
        EXPECT_NEAR(start.z, 0.1f, 1e-5f);

        walking->leftGoal.x += 0.3f;
        for (int frame = 1; frame <= 3; ++frame)
        {
            Frame(animator);
            const float moved = LeftFoot(animator).x - start.x;
            EXPECT_NEAR(moved, stabilize ? 0.05f * float(frame) : 0.3f, 1e-4f) << (stabilize ? "at 0.5 a second" : "at once") << ", frame " << frame;
            // The IK pass put the foot bone on its goal.
            const Vector3f bone = leftFoot->GetPosition();
            EXPECT_NEAR(bone.x, LeftFoot(animator).x, 1e-4f);
            EXPECT_NEAR(bone.y, LeftFoot(animator).y, 1e-4f);
            EXPECT_NEAR(bone.z, LeftFoot(animator).z, 1e-4f);
        }
        EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseAdditiveOutput->m_GoalArray[0].m_WeightT, 0.0f) << "the IK pass clears the weights";
        DestroyObjectHighLevel(holder);
        ravidez::DestroyAvatarConstant(avatar, allocator);
        avatar = nullptr;
    }
}

TEST_F(HumanoidAnimators, SlowFeetAreHeldAndFastOnesCatchUpAtTwiceTheirSpeed)
{
    struct Case
    {
        float speed, moved;
    };
    for (const Case& c : {Case{0.1f, 0.0f}, Case{0.5f, 0.05f}, Case{1.0f, 0.1f}, Case{1.5f, 0.3f}})
    {
        Animator& animator = NewAnimated(true);
        animator.SetStabilizeFeet(true);
        walking->footSpeed = c.speed;
        Frame(animator);
        const float start = LeftFoot(animator).x;
        walking->leftGoal.x += 1.0f;
        Frame(animator);
        EXPECT_NEAR(LeftFoot(animator).x - start, c.moved, 1e-4f) << "speed " << c.speed;
        DestroyObjectHighLevel(holder);
        ravidez::DestroyAvatarConstant(avatar, allocator);
        avatar = nullptr;
    }
}

TEST_F(HumanoidAnimators, TheFirstFrameSetsTheFeetApartByTheirSpacing)
{
    human.human.feetSpacing = 0.05f;
    Animator& animator = NewAnimated(true);
    animator.SetStabilizeFeet(true);
    Frame(animator);
    EXPECT_NEAR(LeftFoot(animator).z, 0.1f - 0.05f, 1e-5f) << "the left foot goes left";
    EXPECT_NEAR(animator.GetAvatarMemory()->m_RightFootX.t.z, 0.1f + 0.05f, 1e-5f);
}

// Once an evaluation asked for the first pose to stand for both, the avatar's input keeps the
// outputs' second poses out from the next evaluation on.
TEST_F(HumanoidAnimators, APoseCopyRequestKeepsTheSecondPosesOutFromTheNextFrameOn)
{
    Animator& animator = NewAnimated(true);
    walking->secondMuscle = 0.5f;
    Frame(animator);
    EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseOutput->m_DoFArray[0], 0.5f) << "the second pose kept apart";
    EXPECT_EQ(animator.GetAvatarInput()->m_PoseCopy, 0);
    walking->poseCopy = 1;
    Frame(animator);
    EXPECT_EQ(animator.GetAvatarInput()->m_PoseCopy, 1);
    EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseOutput->m_DoFArray[0], 0.5f) << "asked for during this frame";
    Frame(animator);
    EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseOutput->m_DoFArray[0], 0.0f) << "the first pose stands for both";
    EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseBaseOutput->m_DoFArray[0], 0.0f);
}

TEST_F(HumanoidAnimators, AGenericAvatarIsLeftToItsBindings)
{
    Animator& animator = NewAnimated(false);
    animator.SetStabilizeFeet(true);
    const Vector3f bone = leftFoot->GetLocalPosition();
    for (int frame = 0; frame < 2; ++frame)
        Frame(animator);
    EXPECT_FALSE(animator.IsHumanoid());
    EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseAdditiveOutput, nullptr) << "no human poses";
    EXPECT_EQ(LeftFoot(animator).x, 0.0f) << "no foot was stored";
    EXPECT_EQ(animator.GetAvatarMemory()->m_FirstEval, 0) << "the updates ran";
    EXPECT_EQ(leftFoot->GetLocalPosition(), bone) << "the bones keep their pose";
}
} // namespace
