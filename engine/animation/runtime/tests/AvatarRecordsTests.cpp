// The run-time avatar records and node results: which poses each holds with and without a human,
// their creation values, and that every destroy gives back all it took.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/animation/runtime/AvatarRecords.h"
#include "engine/animation/runtime/AvatarSteps.h"
#include "engine/animation/runtime/tests/HumanFixture.h"
#include "engine/animation/runtime/tests/RuntimeTestMath.h"

namespace
{
using namespace ravidez;

// Counts the pieces handed out and not yet given back.
class CountingAllocator final : public RuntimeBaseAllocator
{
public:
    void* Allocate(uint64_t size, uint64_t alignment) override
    {
        ++live;
        return heap.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override
    {
        --live;
        heap.Deallocate(pointer);
    }
    int live = 0;

private:
    memory::HeapAllocator heap{kMemAnimation};
};

class AvatarRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        test.Build();
        values = CreateValueArrayConstant(kValuePosition, 2, allocator);
    }
    void TearDown() override
    {
        DestroyValueArrayConstant(values, allocator);
        EXPECT_EQ(allocator.live, 0) << "every piece given back";
    }

    human_fixture::TestHuman test;
    CountingAllocator allocator;
    ValueArrayConstant* values = nullptr;
};

TEST_F(AvatarRecords, AHumanAvatarGetsWorkspacePosesAndHumanOutputs)
{
    AvatarConstant* avatar = CreateAvatarConstant(&test.skeleton, nullptr, nullptr, &test.human, nullptr, -1, math::xformIdentity(), allocator);
    ASSERT_TRUE(HasHumanNodes(*avatar));
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
    EXPECT_NE(workspace->m_BodySkeletonPoseWsB, nullptr);
    EXPECT_EQ(workspace->m_BodySkeletonPoseWs->count, human_fixture::kNodeCount);
    AvatarOutput* full = CreateAvatarOutput(*avatar, false, allocator);
    EXPECT_NE(full->m_SkeletonMatrixOutput, nullptr);
    EXPECT_NE(full->m_HumanPoseAdditiveOutput, nullptr);
    AvatarOutput* lean = CreateAvatarOutput(*avatar, true, allocator);
    EXPECT_NE(lean->m_SkeletonPoseOutput, nullptr);
    EXPECT_EQ(lean->m_SkeletonMatrixOutput, nullptr) << "without human poses only the transform-form pose";
    EXPECT_EQ(full->m_DynamicValues, nullptr) << "values wait for the fill";
    FillAvatarOutputValues(*full, *values, allocator);
    EXPECT_EQ(full->m_DynamicValues->m_PositionCount, 2u);
    EXPECT_EQ(full->m_MotionOutput->deltaRotation, math::quatIdentity());
    DestroyAvatarOutput(full, allocator);
    DestroyAvatarOutput(lean, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarConstant(avatar, allocator);
}

TEST_F(AvatarRecords, TheEmptyAvatarBuildsRecordsWithoutPoses)
{
    AvatarConstant* avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    AvatarInput* input = CreateAvatarInput(*avatar, allocator);
    EXPECT_EQ(input->m_TargetIndex, -1);
    EXPECT_EQ(input->m_TargetTime, 1.0f);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, allocator);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    UpdateAvatarFirstFrameFlag(*memory, 0.0f);
    EXPECT_EQ(memory->m_FirstEval, 1) << "a zero step keeps the first frame";
    UpdateAvatarFirstFrameFlag(*memory, 0.02f);
    UpdateAvatarFirstFrameFlag(*memory, 0.0f);
    EXPECT_EQ(memory->m_FirstEval, 0);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
    EXPECT_EQ(workspace->m_BodySkeletonPoseWs, nullptr);
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, allocator);
    EXPECT_EQ(output->m_SkeletonPoseOutput, nullptr);
    EXPECT_EQ(output->m_HumanPoseOutput, nullptr);
    FillAvatarOutputValues(*output, *values, allocator);
    ReleaseAvatarOutputValues(*output, allocator);
    EXPECT_EQ(output->m_DynamicValues, nullptr);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarInput(input, allocator);
    DestroyAvatarConstant(avatar, allocator);
    DestroyAvatarOutput(nullptr, allocator);
    DestroyAvatarWorkspace(nullptr, allocator);
}

TEST_F(AvatarRecords, TheRootAdvancesInItsOwnFrameAndAHumanoidsInHumanScale)
{
    AvatarConstant* generic = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    AvatarMemory* memory = CreateAvatarMemory(*generic, allocator);
    const float half = std::sqrt(0.5f);
    memory->m_AvatarX.q = {0.0f, half, 0.0f, half}; // 90 degrees about y
    math::xform delta = math::xformIdentity();
    delta.t = {1.0f, 0.0f, 0.0f, 0.0f};
    AdvanceAvatarRoot(*generic, delta, *memory);
    EXPECT_NEAR(memory->m_AvatarX.t.x, 0.0f, 1e-6f);
    EXPECT_NEAR(memory->m_AvatarX.t.z, -1.0f, 1e-6f);

    test.human.scale = 2.0f;
    AvatarConstant* humanoid = CreateAvatarConstant(&test.skeleton, nullptr, nullptr, &test.human, nullptr, -1, math::xformIdentity(), allocator);
    AvatarMemory* human = CreateAvatarMemory(*humanoid, allocator);
    AdvanceAvatarRoot(*humanoid, delta, *human);
    EXPECT_EQ(human->m_AvatarX.t.x, 2.0f);
    DestroyAvatarMemory(human, allocator);
    DestroyAvatarConstant(humanoid, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarConstant(generic, allocator);
}

TEST_F(AvatarRecords, TheFeetPivotKeepsThePlantedFootWhereItStood)
{
    test.human.scale = 2.0f;
    AvatarConstant* avatar = CreateAvatarConstant(&test.skeleton, nullptr, nullptr, &test.human, nullptr, -1, math::xformIdentity(), allocator);
    AvatarInput* input = CreateAvatarInput(*avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, allocator);
    FillAvatarOutputValues(*output, *values, allocator);
    RootMotionResult& motion = *output->m_MotionOutput;
    motion.horizontalWeight = 1.0f;
    motion.leftFootX.t = {-0.1f, 0.0f, 0.0f, 0.0f};
    motion.rightFootX.t = {0.1f, 0.0f, 0.0f, 0.0f};

    // The pivot leans towards the foot that moved further; a frame without time keeps it, feet
    // that do not move put it between them.
    struct Case
    {
        float deltaTime, leftMoved, rightMoved, weight;
    };
    for (const Case& c : {Case{0.1f, 0.3f, 0.1f, 0.75f}, Case{0.0f, 0.3f, 0.1f, 0.3f}, Case{0.1f, 0.0f, 0.0f, 0.5f}})
    {
        memory->m_PivotWeight = 0.3f;
        motion.deltaTime = c.deltaTime;
        motion.leftFootDeltaX.t = {c.leftMoved, 0.0f, 0.0f, 0.0f};
        motion.rightFootDeltaX.t = {c.rightMoved, 0.0f, 0.0f, 0.0f};
        SetDeltaPosition(motion, {0.5f, 0.0f, 0.0f, 0.0f});
        AvatarRootMotionStep(*avatar, *input, *memory, *workspace, *output);
        EXPECT_FLOAT_EQ(memory->m_PivotWeight, c.weight);
        EXPECT_FLOAT_EQ(memory->m_Pivot.x, -0.1f + 0.2f * c.weight);
        EXPECT_FLOAT_EQ(motion.deltaPosition.x, 0.5f) << "the first frame corrects nothing";
        EXPECT_FLOAT_EQ(workspace->m_AvatarX.t.x, 1.0f) << "the root goes by the delta in human scale";
    }

    // Past the first frame: the body stepping 0.2 off a left foot planted at the pivot is pulled
    // back onto it.
    memory->m_FirstEval = 0;
    memory->m_PivotWeight = 0.0f;
    memory->m_Pivot = {-0.1f, 0.0f, 0.0f, 0.0f};
    motion.deltaTime = 0.1f;
    motion.leftFootDeltaX = motion.rightFootDeltaX = math::xformIdentity();
    SetDeltaPosition(motion, {0.2f, 0.0f, 0.0f, 0.0f});
    AvatarRootMotionStep(*avatar, *input, *memory, *workspace, *output);
    EXPECT_NEAR(motion.deltaPosition.x, 0.0f, 1e-6f);
    EXPECT_NEAR(workspace->m_AvatarX.t.x, 0.0f, 1e-6f);

    // A generic avatar has no feet to pivot on.
    AvatarConstant* generic = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xformIdentity(), allocator);
    SetDeltaPosition(motion, {0.2f, 0.0f, 0.0f, 0.0f});
    AvatarRootMotionStep(*generic, *input, *memory, *workspace, *output);
    EXPECT_EQ(motion.deltaPosition.x, 0.2f);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);

    DestroyAvatarConstant(generic, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarInput(input, allocator);
    DestroyAvatarConstant(avatar, allocator);
}

TEST_F(AvatarRecords, TheSolvedHumanLandsInTheAvatarSkeletonUnderTheNodeItsRootMapsTo)
{
    // The avatar's skeleton holds the human below an armature node (the human root's ID), turned
    // a quarter about y and set off from the avatar's root.
    constexpr int32_t kAvatarNodes = human_fixture::kNodeCount + 1;
    SkeletonNode nodes[kAvatarNodes];
    uint32_t ids[kAvatarNodes];
    math::xform defaults[kAvatarNodes];
    nodes[0] = {-1, -1};
    ids[0] = 7;
    defaults[0] = math::xformIdentity();
    for (int32_t node = 0; node < human_fixture::kNodeCount; ++node)
    {
        const int32_t parent = test.nodes[node].parentIndex;
        nodes[node + 1] = {parent < 0 ? 0 : parent + 1, -1};
        ids[node + 1] = test.ids[node];
        defaults[node + 1] = test.reference[node];
    }
    defaults[1] = {{0.0f, 0.0f, 0.5f, 0.0f}, AboutY(1.5707964f), math::kUnitScale4};
    Skeleton skeleton;
    skeleton.nodeCount = kAvatarNodes;
    skeleton.nodes = nodes;
    skeleton.nodeIds = ids;
    SkeletonPose defaultPose;
    defaultPose.count = kAvatarNodes;
    defaultPose.x = defaults;

    AvatarConstant* avatar = CreateAvatarConstant(&skeleton, &defaultPose, &defaultPose, &test.human, nullptr, -1, math::xformIdentity(), allocator);
    ASSERT_EQ(avatar->m_HumanSkeletonIndexArray[0], 1);
    AvatarInput* input = CreateAvatarInput(*avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, allocator);
    memory->m_AvatarX.t = {2.0f, 0.0f, 0.0f, 0.0f};

    // A solved human standing at its root in the world, the hips turned.
    SkeletonPose& solved = *workspace->m_BodySkeletonPoseWs;
    CopySkeletonPose(test.referencePose, solved);
    solved.x[0] = {{2.0f, 0.1f, 0.3f, 0.0f}, AboutY(0.4f), math::kUnitScale4};
    solved.x[1].q = AboutY(-0.3f);
    math::xform expected[human_fixture::kNodeCount];
    SkeletonPose world;
    world.count = human_fixture::kNodeCount;
    world.x = expected;
    SkeletonPoseLocalToGlobal(test.skeleton, solved, world);

    AvatarPoseWriteBack(*avatar, *input, *output, *memory, *workspace);
    SkeletonPose& pose = *output->m_SkeletonPoseOutput;
    EXPECT_TRUE(Near(pose.x[0].t, memory->m_AvatarX.t)) << "the avatar's root";
    EXPECT_TRUE(Near(pose.x[1].t, defaults[1].t)) << "the armature keeps its default";
    math::xform placed[kAvatarNodes];
    SkeletonPose global;
    global.count = kAvatarNodes;
    global.x = placed;
    SkeletonPoseLocalToGlobal(skeleton, pose, global);
    // Bones off the limbs keep their world pose; the limbs only share out their twist.
    for (int32_t bone : {kHips, kSpine, kHead})
    {
        const int32_t node = test.Node(bone);
        EXPECT_TRUE(Near(placed[node + 1].t, expected[node].t, 1e-5f)) << "bone " << bone;
        EXPECT_TRUE(Near(math::alignSign(expected[node].q, placed[node + 1].q), expected[node].q, 1e-5f)) << "bone " << bone;
    }

    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarInput(input, allocator);
    DestroyAvatarConstant(avatar, allocator);
}

TEST_F(AvatarRecords, AStabilizedFootFollowsItsGoalOnlyAsFastAsTheBodyMoves)
{
    test.human.feetSpacing = 0.0f;
    AvatarConstant* avatar = CreateAvatarConstant(&test.skeleton, nullptr, nullptr, &test.human, nullptr, -1, math::xformIdentity(), allocator);
    AvatarInput* input = CreateAvatarInput(*avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(*avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(*avatar, false, allocator);
    FillAvatarOutputValues(*output, *values, allocator);
    HumanGoal& goal = output->m_HumanPoseAdditiveOutput->m_GoalArray[0];
    input->m_DeltaTime = 1.0f;
    input->m_StabilizeFeet = 1;
    memory->m_FirstEval = 0;
    // The foot stood at the origin; the animation puts it 4 along x. The body moves the given
    // distance in the second: standing still below 0.1, double speed above 1.
    struct Case
    {
        float body, reached;
    };
    for (const Case& c : {Case{0.1f, 0.0f}, Case{0.5f, 0.5f}, Case{1.0f, 1.0f}, Case{1.5f, 3.0f}, Case{3.0f, 4.0f}})
    {
        workspace->m_AvatarX.t = {c.body, 0.0f, 0.0f, 0.0f};
        goal = HumanGoal();
        goal.m_X.t = {4.0f, 0.0f, 0.0f, 0.0f};
        StabilizeFoot(true, *avatar, *input, *memory, *workspace, *output);
        EXPECT_NEAR(goal.m_X.t.x, c.reached, 1e-5f) << c.body;
        EXPECT_EQ(goal.m_WeightT, 1.0f);
        EXPECT_EQ(goal.m_WeightR, 1.0f);
    }

    // Turning: a quarter turn asked for; the body turns half a radian in the second.
    const float half = std::sqrt(0.5f);
    workspace->m_AvatarX.t = math::kZero4;
    workspace->m_AvatarX.q = {0.0f, std::sin(0.25f), 0.0f, std::cos(0.25f)};
    goal = HumanGoal();
    goal.m_X.q = {0.0f, half, 0.0f, half};
    StabilizeFoot(true, *avatar, *input, *memory, *workspace, *output);
    EXPECT_NEAR(2.0f * std::atan2(goal.m_X.q.y, goal.m_X.q.w), 0.5f, 1e-4f);

    // The first frame only weighs the goal and sets it apart by the feet spacing.
    test.human.feetSpacing = 0.25f;
    memory->m_FirstEval = 1;
    goal = HumanGoal();
    goal.m_X.t = {4.0f, 0.0f, 0.0f, 0.0f};
    StabilizeFoot(true, *avatar, *input, *memory, *workspace, *output);
    EXPECT_EQ(goal.m_X.t.x, 4.0f);
    EXPECT_FLOAT_EQ(goal.m_X.t.z, -0.25f) << "the left foot goes to the left";
    EXPECT_EQ(goal.m_WeightT, 1.0f);

    ReleaseAvatarOutputValues(*output, allocator);
    DestroyAvatarOutput(output, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarMemory(memory, allocator);
    DestroyAvatarInput(input, allocator);
    DestroyAvatarConstant(avatar, allocator);
}

TEST_F(AvatarRecords, NodeResultsHoldOneOrTwoHumanPosesAndCopyTheirContent)
{
    struct Case
    {
        bool withHuman;
        uint32_t flags;
        bool first;
        bool second;
    };
    for (const Case& row : {Case{false, 0, false, false}, Case{true, 0, true, true}, Case{true, kNodeResultSingleHumanPose, true, false}})
    {
        AnimationNodeResult* result = CreateAnimationNodeResult(*values, row.withHuman, row.flags, allocator);
        EXPECT_EQ(result->m_HumanPose != nullptr, row.first);
        EXPECT_EQ(result->m_HumanPoseB != nullptr, row.second);
        EXPECT_EQ(result->m_Values->m_PositionCount, 2u);
        DestroyAnimationNodeResult(result, allocator);
    }
    AnimationNodeResult* source = CreateAnimationNodeResult(*values, true, 0, allocator);
    AnimationNodeResult* destination = CreateAnimationNodeResult(*values, true, kNodeResultSingleHumanPose, allocator);
    source->m_Values->m_PositionValues[1] = math::float4{1.0f, 2.0f, 3.0f, 0.0f};
    source->m_Motion->deltaPosition = math::float4{0.5f, 0.0f, 0.0f, 0.0f};
    source->m_HumanPose->m_DoFArray[3] = 0.25f;
    HumanPoseMask all;
    for (int bit = 0; bit < 83; ++bit)
        all.Set(bit);
    CopyNodeResult(*source, *destination, true, all);
    EXPECT_EQ(destination->m_Values->m_PositionValues[1].y, 2.0f);
    EXPECT_EQ(destination->m_Motion->deltaPosition.x, 0.5f);
    EXPECT_EQ(destination->m_HumanPose->m_DoFArray[3], 0.25f);
    ResetNodeMotion(*destination);
    ResetNodeHumanPoses(*destination);
    EXPECT_EQ(destination->m_Motion->deltaPosition.x, 0.0f);
    EXPECT_EQ(destination->m_HumanPose->m_DoFArray[3], 0.0f);
    DestroyAnimationNodeResult(source, allocator);
    DestroyAnimationNodeResult(destination, allocator);
    DestroyAnimationNodeResult(nullptr, allocator);
}
} // namespace
