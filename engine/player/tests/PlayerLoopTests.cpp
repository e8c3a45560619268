#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Behaviour.h"
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerLoopCallbacks.h"

namespace
{
std::vector<int> s_Calls;

template<int Step>
void RecordStep()
{
    s_Calls.push_back(Step);
}

template<int... Steps>
void InstallRecorders(std::integer_sequence<int, Steps...>)
{
    PlayerLoopStepTable::NativeStepFunction recorders[] = {RecordStep<Steps>...};
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        GetPlayerLoopStepTable().nativeSteps[step] = recorders[step];
}

std::vector<int> Steps(int first, int last)
{
    std::vector<int> steps;
    for (int step = first; step <= last; ++step)
        steps.push_back(step);
    return steps;
}

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const std::vector<int>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One pass when no fixed step is due: every step but the twelve of FixedUpdate.
constexpr size_t kStepsWithoutFixedUpdate = kPlayerLoopStepCount - 12;

int s_FixedStepsDue = 0;
bool CountDownFixedSteps()
{
    return s_FixedStepsDue-- > 0;
}

class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PlayerLoopStepTable& table = GetPlayerLoopStepTable();
        std::copy(std::begin(table.nativeSteps), std::end(table.nativeSteps), m_Saved);
        s_Calls.clear();
        InstallRecorders(std::make_integer_sequence<int, kPlayerLoopStepCount>());
        SetPlayerLoopFixedStepTest(CountDownFixedSteps);
        s_FixedStepsDue = 0;
    }
    void TearDown() override
    {
        CleanupPlayerLoop();
        SetPlayerLoopFixedStepTest(nullptr);
        PlayerLoopStepTable& table = GetPlayerLoopStepTable();
        std::copy(std::begin(m_Saved), std::end(m_Saved), table.nativeSteps);
    }

    PlayerLoopStepTable::NativeStepFunction m_Saved[kPlayerLoopStepCount];
};

TEST_F(PlayerLoopTest, DefaultLoopHasSevenPhasesOverTheStepSlots)
{
    dynamic_array<PlayerLoopSystemInternal> loop(kMemTempAlloc);
    BuildDefaultPlayerLoop(loop);
    ASSERT_EQ(loop.size(), size_t(kPlayerLoopEntryCount));
    EXPECT_EQ(loop[0].numSubSystems, 119u);
    const uint64_t kPhaseSizes[kPlayerLoopPhaseCount] = {5, 32, 12, 9, 4, 10, 40};
    int step = 0;
    for (int phase = 0; phase < kPlayerLoopPhaseCount; ++phase)
    {
        const PlayerLoopSystemInternal& phaseEntry = loop[size_t(kPlayerLoopPhasePositions[phase])];
        EXPECT_EQ(phaseEntry.numSubSystems, kPhaseSizes[phase]) << phase;
        EXPECT_EQ(phaseEntry.updateFunction, nullptr);
        EXPECT_EQ(phaseEntry.loopCondition != nullptr, phase == 2) << "only FixedUpdate repeats";
        for (uint64_t i = 1; i <= kPhaseSizes[phase]; ++i, ++step)
        {
            const PlayerLoopSystemInternal& stepEntry = loop[size_t(kPlayerLoopPhasePositions[phase]) + i];
            EXPECT_EQ(stepEntry.updateFunction, &GetPlayerLoopStepTable().nativeSteps[step]) << step;
            EXPECT_EQ(stepEntry.numSubSystems, 0u);
        }
    }
    EXPECT_EQ(step, kPlayerLoopStepCount);
    DestroyPlayerLoopSystems(loop);
    EXPECT_TRUE(loop.empty());
}

TEST_F(PlayerLoopTest, FixedUpdateStepsRunOncePerDueFixedStep)
{
    s_FixedStepsDue = 3;
    PlayerLoop();
    std::vector<int> fixed = Steps(37, 48);
    EXPECT_EQ(s_Calls, Concat({Steps(0, 36), fixed, fixed, fixed, Steps(49, 111)}));
    EXPECT_TRUE(IsWorldPlayingThisFrame());

    s_Calls.clear();
    PlayerLoop(); // nothing due
    EXPECT_EQ(s_Calls, Concat({Steps(0, 36), Steps(49, 111)}));
}

TEST_F(PlayerLoopTest, EmptySlotsAreSkippedAndLateInstalledCallbacksRun)
{
    GetPlayerLoopStepTable().nativeSteps[0] = nullptr;
    PlayerLoop();
    EXPECT_EQ(s_Calls.front(), 1);

    GetPlayerLoopStepTable().nativeSteps[0] = RecordStep<0>; // after the loop was built
    s_Calls.clear();
    PlayerLoop();
    EXPECT_EQ(s_Calls.front(), 0);
}

TEST_F(PlayerLoopTest, ACallFromInsideAStepIsRefused)
{
    GetPlayerLoopStepTable().nativeSteps[58] = [] {
        s_Calls.push_back(-1);
        PlayerLoop();
    };
    LogCapture capture;
    PlayerLoop();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_NE(capture.Messages()[0].find("the PlayerLoop internal function has been called recursively"), std::string::npos);
    EXPECT_EQ(capture.Records()[0].type, LogType::Error);
    EXPECT_EQ(s_Calls.size(), kStepsWithoutFixedUpdate) << "the inner call ran nothing";

    s_Calls.clear();
    GetPlayerLoopStepTable().nativeSteps[58] = RecordStep<58>;
    PlayerLoop(); // the flag was cleared on the way out
    EXPECT_EQ(s_Calls.size(), kStepsWithoutFixedUpdate);
}

TEST_F(PlayerLoopTest, CleanupThenPlayerLoopBuildsTheLoopAgain)
{
    PlayerLoop();
    CleanupPlayerLoop();
    EXPECT_TRUE(GetDefaultPlayerLoop().empty());
    EXPECT_EQ(GetCurrentPlayerLoop(), nullptr);

    s_Calls.clear();
    PlayerLoop();
    EXPECT_EQ(GetDefaultPlayerLoop().size(), size_t(kPlayerLoopEntryCount));
    EXPECT_EQ(GetCurrentPlayerLoop(), GetDefaultPlayerLoop().data());
    EXPECT_EQ(s_Calls.size(), kStepsWithoutFixedUpdate);
}

TEST_F(PlayerLoopTest, PlayerQuitResetsTheLoopToTheDefaultOnce)
{
    PlayerLoop();
    PlayerLoop(); // a second pass must not register the reset twice
    CallbackArray<>& playerQuit = GetGlobalCallbacks().playerQuit;
    EXPECT_TRUE(playerQuit.IsRegistered(ResetPlayerLoopToDefault));
    uint32_t registered = playerQuit.GetCount();
    CleanupPlayerLoop();
    PlayerLoop();
    EXPECT_EQ(playerQuit.GetCount(), registered);

    playerQuit.InvokeCallbacks();
    s_Calls.clear();
    PlayerLoop();
    EXPECT_EQ(GetCurrentPlayerLoop(), GetDefaultPlayerLoop().data());
    EXPECT_EQ(s_Calls.size(), kStepsWithoutFixedUpdate);
}

bool s_ConditionAnswer = false;
int s_ConditionCalls = 0;
bool CountedCondition()
{
    ++s_ConditionCalls;
    return s_ConditionAnswer;
}

// root { A { A1, B { B1 } }, C, D (repeats while the condition holds) { D1 } }
struct NestedLoop
{
    PlayerLoopStepTable::NativeStepFunction a1 = RecordStep<1>, b1 = RecordStep<2>, c = RecordStep<3>, d1 = RecordStep<4>;
    PlayerLoopSystemInternal entries[8];

    NestedLoop()
    {
        entries[0].numSubSystems = 7;
        entries[1].numSubSystems = 3;
        entries[2].updateFunction = &a1;
        entries[3].numSubSystems = 1;
        entries[4].updateFunction = &b1;
        entries[5].updateFunction = &c;
        entries[6].numSubSystems = 1;
        entries[6].loopCondition = CountedCondition;
        entries[7].updateFunction = &d1;
    }
};

TEST_F(PlayerLoopTest, NestedSubListsRunByRecursionAndAreSkippedByTheOuterWalk)
{
    NestedLoop loop;
    s_ConditionAnswer = false;
    s_ConditionCalls = 0;
    RunPlayerLoopSystems(loop.entries[0]);
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s_ConditionCalls, 1) << "a condition false at once runs nothing";

    // A condition that holds twice.
    s_Calls.clear();
    loop.entries[6].loopCondition = [] { return s_FixedStepsDue-- > 0; };
    s_FixedStepsDue = 2;
    RunPlayerLoopSystems(loop.entries[0]);
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 2, 3, 4, 4}));
}

int s_HookOrderIndex = 0;
std::vector<std::pair<const char*, int>> s_Hooks;
void Hook(const char* name)
{
    s_Hooks.push_back({name, s_HookOrderIndex++});
}

class CountingEndOfFrameCallback : public EndOfFrameCallback
{
public:
    void Invoke() override { Hook("EndOfFrame"); }
};

TEST_F(PlayerLoopTest, PlayerStepsCallTheFrameHooksInLoopOrder)
{
    Behaviour::InitializeClass(); // the script update steps run the behaviour managers
    RegisterPlayerLoopCallbacks();
    PlayerLoopFrameHooks& hooks = GetPlayerLoopFrameHooks();
    PlayerLoopFrameHooks saved = hooks;
    hooks.OnCleanupCachedData = [] { Hook("CleanupCachedData"); };
    hooks.OnFrameStarted = [] { Hook("FrameStarted"); };
    hooks.OnBeforeRender = [] { Hook("BeforeRender"); };
    hooks.OnBeginUpdateCanvases = [] { Hook("BeginUpdateCanvases"); };
    hooks.OnUpdateCanvases = [] { Hook("UpdateCanvases"); };
    hooks.OnEmitCanvasGeometryBegin = [] { Hook("EmitCanvasGeometryBegin"); };
    hooks.OnEmitCanvasGeometry = [] { Hook("EmitCanvasGeometry"); };
    hooks.OnFrameComplete = [] { Hook("FrameComplete"); };
    hooks.OnFramePostPresent = [] { Hook("FramePostPresent"); };
    CountingEndOfFrameCallback endOfFrame;
    RegisterEndOfFrameCallback(&endOfFrame, false);

    s_Hooks.clear();
    PlayerLoop();
    std::vector<std::string> names;
    for (const auto& hook : s_Hooks)
        names.push_back(hook.first);
    EXPECT_EQ(names, (std::vector<std::string>{"CleanupCachedData", "FrameStarted", "BeforeRender", "BeginUpdateCanvases", "UpdateCanvases",
                                               "EmitCanvasGeometryBegin", "EmitCanvasGeometry", "FrameComplete", "FramePostPresent",
                                               "EndOfFrame"}));

    // Frame-complete and post-present work only on a normal frame.
    SetIsNormalFrameUpdate(false);
    s_Hooks.clear();
    PlayerLoop();
    SetIsNormalFrameUpdate(true);
    for (const auto& hook : s_Hooks)
    {
        EXPECT_STRNE(hook.first, "FrameComplete");
        EXPECT_STRNE(hook.first, "FramePostPresent");
    }
    hooks = saved;
    Behaviour::CleanupClass();
}
} // namespace
