#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/framework/native/NativeCallbackDispatcher.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/tests/SceneDouble.h"
#include "plugins/native/PluginEntries.h"
#include "plugins/native/tests/PluginTestSupport.h"

namespace
{
class NativeCallbackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        InstallRecordingAnswerSink();
        dispatcher = NativeCallbackDispatcher::get_Instance();
        runs.clear();
    }
    void TearDown() override { SetPluginAnswerSink(nullptr); }

    Ref<System::Action> Recorder(const char* label)
    {
        std::vector<std::string>* sink = &runs;
        return System::Action::FromLambda([sink, label] { sink->push_back(label); });
    }
    // The engine's part: every queued answer goes to the dispatcher's receiver.
    void Deliver()
    {
        for (const std::string& name : TakeCallbackAnswers())
            dispatcher->iosCallback(Str(name.c_str()));
    }

    Ref<NativeCallbackDispatcher> dispatcher;
    std::vector<std::string> runs;
};

TEST_F(NativeCallbackTest, TheDispatcherLivesOnItsNamedObject)
{
    EXPECT_EQ(dispatcher->get_gameObject()->get_name()->ToUtf8(), "zintarIC_cbr");
    EXPECT_EQ(NativeCallbackDispatcher::get_Instance().Get(), dispatcher.Get());
}

TEST_F(NativeCallbackTest, NamesCountUpAndAreNeverReused)
{
    const std::string first = dispatcher->RegisterOnce(Recorder("a"), nullptr, 100.0f)->ToUtf8();
    const std::string second = dispatcher->RegisterOnce(Recorder("b"), nullptr, 100.0f)->ToUtf8();
    EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);
    dispatcher->Unregister(Str(first.c_str()));
    dispatcher->Unregister(Str(second.c_str()));
    EXPECT_EQ(std::stoi(dispatcher->RegisterOnce(Recorder("c"), nullptr, 100.0f)->ToUtf8()), std::stoi(second) + 1);
}

TEST_F(NativeCallbackTest, AOneShotRunsOnceAndAPersistentEntryOnEveryAnswer)
{
    Ref<System::String> once = dispatcher->RegisterOnce(Recorder("once"), nullptr, 100.0f);
    Ref<System::String> always = dispatcher->RegisterPersistent(Recorder("always"), nullptr, 100.0f);
    for (int i = 0; i < 2; ++i)
    {
        dispatcher->iosCallback(once);
        dispatcher->iosCallback(always);
    }
    dispatcher->iosCallback(Str("no such name"));
    EXPECT_EQ(runs, (std::vector<std::string>{"once", "always", "always"}));
    dispatcher->Unregister(always);
}

TEST_F(NativeCallbackTest, ExpiryIsGameTimeAndOnlyTheSweepEnforcesIt)
{
    GameTests::Scene().time = 100.0f;
    Ref<System::String> late = dispatcher->RegisterOnce(Recorder("late"), nullptr, 5.0f);
    GameTests::Scene().time = 120.0f;
    dispatcher->iosCallback(late);
    EXPECT_EQ(runs, std::vector<std::string>{"late"}) << "no sweep ran in between";

    Ref<System::String> swept = dispatcher->RegisterOnce(Recorder("swept"), nullptr, 5.0f);
    GameTests::Scene().time = 140.0f;
    dispatcher->RegisterOnce(Recorder("sweeper"), nullptr, 100.0f);
    dispatcher->iosCallback(swept);
    EXPECT_EQ(runs, std::vector<std::string>{"late"}) << "a registration more than 10 s after the last sweep removed it";

    // Time scale 0: game time stands still however long the player waits.
    GameTests::Scene().timeScale = 0.0f;
    GameTests::Scene().unscaledTime += 1000.0f;
    Ref<System::String> paused = dispatcher->RegisterOnce(Recorder("paused"), nullptr, 1.0f);
    dispatcher->RegisterOnce(Recorder("another"), nullptr, 1.0f);
    dispatcher->iosCallback(paused);
    EXPECT_EQ(runs, (std::vector<std::string>{"late", "paused"}));
    GameTests::Scene().timeScale = 1.0f;
}

TEST_F(NativeCallbackTest, TheBridgeTestRoundTripReachesTheRegisteredCallback)
{
    char* reply = BridgeTestRightBumper("pressed 100%", dispatcher->RegisterOnce(Recorder("right"), nullptr, 10.0f)->ToUtf8().c_str());
    BridgeTestLeftBumper(dispatcher->RegisterOnce(Recorder("left"), nullptr, 10.0f)->ToUtf8().c_str());
    EXPECT_STREQ(reply, "reder prints this");
    std::free(reply);
    EXPECT_TRUE(runs.empty()) << "answers arrive with the engine's delivery, not inside the call";
    Deliver();
    EXPECT_EQ(runs, (std::vector<std::string>{"right", "left"}));
}
// Without a host video player the plug-in ends the video at its start: the binding still gets
// start, then end, through the dispatcher, and the skip function answers false afterwards.
TEST_F(NativeCallbackTest, AVideoThatCannotPlayStillStartsAndEndsThroughTheDispatcher)
{
    Ref<VideoSkipFunction> skip = FullScreenVideoBinding::Play(Str("missing.webm"), 2, 1, nullptr, nullptr, Recorder("finished"), Recorder("started"),
                                                              nullptr, {0, 0, 0, 1}, false);
    EXPECT_TRUE(FullScreenVideoBinding::get_IsPlaying());
    Ref<FrameTaskQueue> tasks = FrameTaskQueue::Main();
    const int32_t before = tasks->get_ActiveCount();
    tasks->Pump();
    EXPECT_EQ(tasks->get_ActiveCount(), before + 1) << "the resume task runs each frame while the movie plays";
    Deliver();
    EXPECT_EQ(runs, (std::vector<std::string>{"started", "finished"}));
    EXPECT_FALSE(FullScreenVideoBinding::get_IsPlaying());
    EXPECT_FALSE(skip->Invoke());
    tasks->Pump();
    EXPECT_EQ(tasks->get_ActiveCount(), before) << "and ends with it";
}
} // namespace
