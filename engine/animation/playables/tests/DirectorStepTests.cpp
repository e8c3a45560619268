// The manager's commands, update lists, clocks and steps.
#include <gmock/gmock.h>
#include "engine/animation/playables/tests/PlayablesFixture.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/tests/StubPlayerGfxDevice.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

using playables_fixture::CallNames;

namespace
{
class LostPlayerGfxDevice : public StubPlayerGfxDevice
{
public:
    bool IsValidState() const override { return valid; }
    bool valid = false;
};

// A fixed audio clock the test moves by hand.
class FakeAudioClock : public IDirectorAudioClock
{
public:
    uint64_t GetDSPClock() override { return now; }
    uint32_t GetOutputSampleRate() override { return 48000; }
    uint32_t GetDSPBufferSize() override { return 1024; }
    uint64_t now = 100000;
};

class DirectorSteps : public PlayablesTest
{
protected:
    void TearDown() override
    {
        SetDirectorAudioClock(nullptr);
        Manager().GetVariableTime() = TimeRecord{};
        Manager().GetVariableTime().timeScale = 1.0f;
        PlayablesTest::TearDown();
    }
    // A playing graph in the mode, one generic output over one node.
    Playable& PlayingRoot(PlayableTimeUpdateMode mode, uint32_t phase = 2)
    {
        PlayableGraph* graph;
        Playable& root = NewGraphWithRoot(graph);
        graph->SetUpdatePhase(phase);
        graph->SetTimeUpdateMode(mode);
        graph->Play();
        Manager().ProcessGraphCommands();
        return root;
    }
    void SetVariableTime(float timeScale, float deltaTime, float realDeltaTime = 0.0f)
    {
        TimeRecord& time = Manager().GetVariableTime();
        time.timeScale = timeScale;
        time.deltaTime = deltaTime;
        time.realDeltaTime = realDeltaTime;
    }
};

TEST_F(DirectorSteps, GameTimeUndoesTheTimeScaleInTheDeltaAndAppliesItAsSpeed)
{
    Playable& root = PlayingRoot(kTimeUpdateGameTime);
    SetVariableTime(0.5f, 0.01f);
    Manager().UpdatePhase(2);
    EXPECT_NEAR(0.02, root.GetGraph()->GetLastDeltaTime(), 1e-9);
    EXPECT_EQ(0.5f, root.GetGraph()->GetLastTimeScale());
    EXPECT_NEAR(0.01, root.GetTime(), 1e-9);

    SetVariableTime(0.0f, 0.01f);
    root.GetGraph()->AdvanceFrameId();
    Manager().UpdatePhase(2);
    EXPECT_NEAR(0.01, root.GetTime(), 1e-9) << "time scale 0 advances nothing";
}

TEST_F(DirectorSteps, UnscaledAndManualModes)
{
    Playable& unscaled = PlayingRoot(kTimeUpdateUnscaledGameTime);
    SetVariableTime(0.5f, 0.01f, 0.04f);
    Manager().UpdatePhase(2);
    EXPECT_NEAR(0.04, unscaled.GetTime(), 1e-6);

    PlayableGraph* graph;
    Playable& manual = NewGraphWithRoot(graph);
    graph->SetTimeUpdateMode(kTimeUpdateManual);
    graph->Play();
    Manager().ProcessGraphCommands();
    EXPECT_EQ(1u, Manager().GetJobList(2).size()) << "only the unscaled graph is scheduled";
    Manager().EvaluateNow(graph->GetHandle(), 0.25);
    EXPECT_EQ(0.25, manual.GetTime());
    EXPECT_EQ(1, TestOutput::s_Updates) << "its output callback ran once";
}

TEST_F(DirectorSteps, PlayAndDestroyInOneFrameRunInThatOrder)
{
    PlayableGraph* graph;
    Playable& root = NewGraphWithRoot(graph);
    ScriptPlayables::SetScriptInstance(root, NewManagedObject(playables_fixture::RecordingBehaviour::ClassOf()));
    playables_fixture::CallLog().clear();
    graph->Play();
    PlayableGraph::DestroyGraph(graph->GetHandle());
    Manager().ProcessGraphCommands();
    const std::vector<std::string> names = CallNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ("OnGraphStart", names.front());
    EXPECT_THAT(names, testing::Contains("OnBehaviourPlay"));
    EXPECT_EQ("OnPlayableDestroy", names.back());
    EXPECT_TRUE(Manager().GetMainList(2).empty());
}

TEST_F(DirectorSteps, WithoutAnAudioModuleDspGraphsStandStill)
{
    Playable& root = PlayingRoot(kTimeUpdateDSPClock);
    SetVariableTime(1.0f, 0.01f, 0.01f);
    Manager().UpdateDspClock(Manager().GetVariableTime());
    Manager().UpdatePhase(2);
    EXPECT_EQ(0.0, root.GetTime());

    FakeAudioClock audio;
    SetDirectorAudioClock(&audio);
    TimeRecord& time = Manager().GetVariableTime();
    Manager().UpdateDspClock(time);
    EXPECT_EQ(0.0f, time.dspDeltaTime) << "the first frame starts the smoothed clock";
    audio.now += 480;
    Manager().UpdateDspClock(time);
    EXPECT_NEAR(0.01, time.dspDeltaTime, 1e-6);
    root.GetGraph()->AdvanceFrameId();
    Manager().UpdatePhase(2);
    EXPECT_NEAR(0.01, root.GetTime(), 1e-6);
}

TEST_F(DirectorSteps, GraphsWithScriptNodesRunOnTheMainThread)
{
    Playable& jobRoot = PlayingRoot(kTimeUpdateGameTime);
    Playable& scriptRoot = PlayingRoot(kTimeUpdateGameTime);
    ScriptPlayables::SetScriptInstance(scriptRoot, NewManagedObject(playables_fixture::ProcessOnlyBehaviour::ClassOf()));
    Manager().ProcessGraphCommands();
    ASSERT_EQ(1u, Manager().GetJobList(2).size());
    ASSERT_EQ(1u, Manager().GetMainList(2).size());
    EXPECT_EQ(jobRoot.GetGraph(), Manager().GetJobList(2)[0].graph);
    EXPECT_EQ(scriptRoot.GetGraph(), Manager().GetMainList(2)[0].graph);

    SetVariableTime(1.0f, 0.125f);
    Manager().UpdatePhase(2);
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(2);
    for (Playable* root : {&jobRoot, &scriptRoot})
        root->GetGraph()->AdvanceFrameId();
    Manager().UpdatePhase(2);
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
    EXPECT_EQ(0.25, jobRoot.GetTime());
    EXPECT_EQ(0.25, scriptRoot.GetTime());
}

TEST_F(DirectorSteps, RenderImageWaitsForAValidDevice)
{
    Playable& root = PlayingRoot(kTimeUpdateGameTime, 6);
    SetVariableTime(1.0f, 0.5f);
    LostPlayerGfxDevice device;
    PlayerGfxDevice* previous = GetPlayerGfxDevice();
    SetPlayerGfxDevice(&device);
    SetIsNormalFrameUpdate(true);
    PlayableGraphManager::DirectorRenderImage();
    EXPECT_EQ(0.0, root.GetTime()) << "skipped while the device is lost";
    device.valid = true;
    PlayableGraphManager::DirectorRenderImage();
    EXPECT_EQ(0.5, root.GetTime());
    SetPlayerGfxDevice(previous);
}

TEST_F(DirectorSteps, PausingStopsIsPlayingAndResetsTheClocks)
{
    Playable& root = PlayingRoot(kTimeUpdateGameTime);
    EXPECT_TRUE(root.GetGraph()->IsPlaying());
    Manager().SetPaused(true);
    EXPECT_FALSE(root.GetGraph()->IsPlaying());
    Manager().GetVariableTime().smoothedDspPosition = 5;
    Manager().SetPaused(false);
    EXPECT_TRUE(root.GetGraph()->IsPlaying());
    EXPECT_EQ(0u, Manager().GetVariableTime().smoothedDspPosition);
}

TEST_F(DirectorSteps, StoppingMovesTheGraphOutOfTheLists)
{
    Playable& root = PlayingRoot(kTimeUpdateGameTime);
    root.GetGraph()->Stop();
    Manager().ProcessGraphCommands();
    EXPECT_TRUE(Manager().GetJobList(2).empty());
    EXPECT_FALSE(root.GetGraph()->IsPlaying());
}
} // namespace
