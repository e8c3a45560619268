#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "game/framework/timing/FrameTaskQueue.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"

namespace
{
class FrameTaskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<FrameTaskRunner>().instance = nullptr;
        GameTests::TakeLogEntries();
    }
    // A task that logs its name and finishes on its nth call.
    Ref<FrameTask> Task(const char* name, int finishOnCall)
    {
        int* calls = &callCounts[usedCounts++];
        return FrameTask::FromLambda([this, name, finishOnCall, calls] {
            ran.push_back(name);
            return ++*calls == finishOnCall;
        });
    }
    std::vector<std::string> ran;
    int counted = 0;
    int callCounts[16] = {};
    int usedCounts = 0;
};

TEST_F(FrameTaskTest, AFinishedTaskGivesItsSlotToTheLastWhichStillRunsThatFrame)
{
    Ref<FrameTaskQueue> queue = FrameTaskQueue::Main();
    queue->Add(Task("A", 0));
    queue->Add(Task("B", 1));
    queue->Add(Task("C", 0));
    queue->Add(Task("D", 0));
    queue->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "D", "C"}));
    ran.clear();
    queue->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "D", "C"})) << "the moved task keeps B's slot";
    Ref<FrameTaskQueue> once = New<FrameTaskQueue>();
    once->Add(Task("once", 1));
    once->Pump();
    once->Pump();
    EXPECT_EQ(ran.back(), "once");
    EXPECT_EQ(once->get_ActiveCount(), 0);
}

TEST_F(FrameTaskTest, ATaskAddedDuringThePumpFirstRunsNextFrame)
{
    Ref<FrameTaskQueue> queue = FrameTaskQueue::Main();
    queue->Add(FrameTask::FromLambda([this, queue] {
        ran.push_back("adder");
        queue->Add(Task("late", 1));
        return true;
    }));
    queue->Pump();
    EXPECT_EQ(ran, std::vector<std::string>{"adder"});
    queue->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"adder", "late"}));
}

TEST_F(FrameTaskTest, MainTwiceMakesOneRunnerThatSurvivesSceneLoads)
{
    const int32_t before = GameTests::LiveGameObjectCount();
    Ref<FrameTaskQueue> first = FrameTaskQueue::Main();
    Ref<FrameTaskQueue> second = FrameTaskQueue::Main();
    FrameTaskQueue::Init();
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(GameTests::LiveGameObjectCount(), before + 1);
    // The runner's update pumps the queue.
    first->Add(Task("polled", 1));
    FrameTaskRunner::Instance()->Update();
    EXPECT_EQ(ran, std::vector<std::string>{"polled"});
    // A second runner placed in a scene refuses to run.
    Ref<FrameTaskRunner> stray = New<RederEngine::GameObject>(Str("stray"))->AddComponent<FrameTaskRunner>();
    EXPECT_THROW(stray->Start(), ThrownException);
}

TEST_F(FrameTaskTest, AThrowingTaskIsLoggedAndDroppedWhileTheOthersRun)
{
    Ref<FrameTaskQueue> queue = FrameTaskQueue::Main();
    queue->Add(Task("A", 0));
    queue->Add(FrameTask::FromLambda([this]() -> bool {
        ran.push_back("thrower");
        ThrowNew<System::InvalidOperationException>(Str("broken poll"));
    }));
    queue->Add(Task("C", 0));
    queue->Pump();
    queue->Pump();
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "thrower", "C", "A", "C"}));
    bool logged = false;
    for (const std::string& entry : GameTests::TakeLogEntries())
        logged = logged || entry.find("broken poll") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(FrameTaskTest, TasksAddedFromOtherThreadsRunOnThePump)
{
    Ref<FrameTaskQueue> queue = FrameTaskQueue::Main();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, queue] {
            AttachThreadToRuntime(GetManagedDomain());
            for (int i = 0; i < 50; ++i)
                queue->Add(FrameTask::FromLambda([this] {
                    ++counted;
                    return true;
                }));
        });
    for (std::thread& thread : threads)
        thread.join();
    queue->Pump();
    EXPECT_EQ(counted, 200);
}
} // namespace
