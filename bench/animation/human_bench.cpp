// One 25-bone humanoid per call: a posed HumanPose retargeted onto its skeleton, then the IK pass
// with look-at and all four goals weighted.
#include <benchmark/benchmark.h>
#include "engine/animation/runtime/HumanIk.h"
#include "engine/animation/runtime/HumanRetarget.h"
#include "engine/animation/runtime/tests/HumanFixture.h"

namespace
{
void BM_HumanPoseToSkeletonAndIk(benchmark::State& state)
{
    human_fixture::TestHuman test;
    test.Build();
    HumanPose pose, work;
    pose.m_RootX = ravidez::HumanCentreOfMass(test.human, test.global);
    for (int32_t m = 0; m < kMuscleCount; ++m)
        pose.m_DoFArray[m] = 0.01f * float(m % 7) - 0.03f;
    pose.m_LookAtPosition = {0.5f, 1.8f, 2.0f, 0.0f};
    pose.m_LookAtWeight = {0.5f, 0.5f, 1.0f, 1.0f};
    for (int32_t goal = 0; goal < kHumanGoalCount; ++goal)
    {
        HumanGoal& g = pose.m_GoalArray[goal];
        g.m_X = {{goal % 2 == 0 ? -0.3f : 0.3f, goal < 2 ? 0.1f : 1.1f, 0.2f, 0.0f}, math::quatIdentity(), math::kUnitScale4};
        g.m_WeightT = g.m_WeightR = 0.8f;
        g.m_HintT = {0.0f, 0.5f, 1.0f, 0.0f};
        g.m_HintWeightT = 0.5f;
    }
    for (auto _ : state)
    {
        ravidez::HumanPoseToSkeleton(test.human, pose, nullptr, math::xformIdentity(), work, test.local, test.global);
        ravidez::SkeletonPoseLocalToGlobal(test.skeleton, test.local, test.global);
        ravidez::HumanIkSolve(test.human, work, test.local, test.global, test.scratch);
        benchmark::DoNotOptimize(test.local.x[5].q.x);
    }
}
BENCHMARK(BM_HumanPoseToSkeletonAndIk)->Unit(benchmark::kMicrosecond);
} // namespace
