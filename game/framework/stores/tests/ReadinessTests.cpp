#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "api/core/GameObject.h"
#include "game/framework/stores/BackgroundWorker.h"
#include "game/framework/stores/ReadinessGate.h"
#include "game/framework/timing/ActionManager.h"
#include "game/tests/SceneDouble.h"
#include "game/tests/GameTestSupport.h"

namespace
{
// One frame of the action manager, which runs the gate's timed waits.
void RunActionFrame(float seconds)
{
    GameTests::Scene().deltaTime = seconds;
    ActionManager::get_Instance()->Update();
}

Ref<System::Action> Appends(std::vector<std::string>& log, const char* text)
{
    return System::Action::FromLambda([&log, text] { log.push_back(text); });
}

TEST(ReadinessGateTest, HeldActionsRunWhenTheLastHoldIsReleased)
{
    std::vector<std::string> ran;
    ReadinessGate::Hold();
    ReadinessGate::Hold();
    ReadinessGate::RunWhenReady(Appends(ran, "a"));
    ReadinessGate::Release();
    EXPECT_TRUE(ran.empty());
    ReadinessGate::Release();
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    ReadinessGate::RunWhenReady(Appends(ran, "now"));
    EXPECT_EQ(ran.size(), 2u);

    // An unmatched release is ignored, so the gate stays open.
    GameTests::TakeLogEntries();
    ReadinessGate::Release();
    EXPECT_EQ(ReadinessGate::get_HoldCount(), 0);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    ReadinessGate::Hold();
    ReadinessGate::RunWhenReady(Appends(ran, "late"));
    EXPECT_EQ(ran.size(), 2u);
    // Actions deferred by a deferred action run in the same pass.
    ReadinessGate::RunWhenReady(System::Action::FromLambda([&ran] {
        ReadinessGate::Hold();
        ReadinessGate::RunWhenReady(Appends(ran, "nested"));
        ReadinessGate::Release();
    }));
    ReadinessGate::Release();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "now", "late", "nested"}));
    EXPECT_EQ(ReadinessGate::get_HoldCount(), 0);
}

TEST(ReadinessGateTest, ARequestAsksTheHandlerOnceAndAnswersEveryWaiter)
{
    std::vector<int32_t> asked;
    static Rooted<System::Action> s_Complete;
    ReadinessGate::SetRequestHandler(ReadinessRequestHandler::FromLambda([&asked](int32_t value, Ref<System::Action> complete) {
        asked.push_back(value);
        s_Complete = Rooted<System::Action>(complete);
    }));
    std::vector<std::string> ran;
    ReadinessGate::Request(7, Appends(ran, "first"));
    ReadinessGate::Request(7, Appends(ran, "second"));
    EXPECT_EQ(asked, std::vector<int32_t>{7});
    EXPECT_TRUE(ran.empty());
    Ref<System::Action> complete = s_Complete.Get();
    complete->Invoke();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    // A handler that reports twice is logged and changes nothing.
    GameTests::TakeLogEntries();
    complete->Invoke();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    ReadinessGate::Request(7, Appends(ran, "again"));
    EXPECT_EQ(asked, (std::vector<int32_t>{7, 7}));
    s_Complete.Get()->Invoke();
    EXPECT_EQ(ran.back(), "again");
    ReadinessGate::SetRequestHandler(nullptr);
    s_Complete = Rooted<System::Action>();
}

TEST(ReadinessGateTest, WithoutAHandlerARequestCompletesAfterTwoSeconds)
{
    std::vector<std::string> ran;
    ReadinessGate::Request(11, Appends(ran, "done"));
    RunActionFrame(1.5f);
    EXPECT_TRUE(ran.empty());
    RunActionFrame(0.5f);
    EXPECT_EQ(ran, std::vector<std::string>{"done"});
    RunActionFrame(5.0f);
    EXPECT_EQ(ran.size(), 1u);
}

TEST(ReadinessGateTest, PrepareAllAnswersTrueOnceAfterTheLastParticipantEvenWhenSomeFailed)
{
    StaticsOf<ReadinessGate>().instance = nullptr; // stores made by other tests register too
    std::vector<bool> alone;
    ReadinessGate::PrepareAll(System::ActionOf<bool>::FromLambda([&alone](bool ready) { alone.push_back(ready); }));
    EXPECT_EQ(alone, std::vector<bool>{true}) << "no participants: at once";
    Ref<GameTests::RecordingParticipant> participants[3] = {New<GameTests::RecordingParticipant>(), New<GameTests::RecordingParticipant>(),
                                                            New<GameTests::RecordingParticipant>()};
    for (const auto& participant : participants)
        ReadinessGate::Register(participant);
    std::vector<bool> answers;
    ReadinessGate::PrepareAll(System::ActionOf<bool>::FromLambda([&answers](bool ready) { answers.push_back(ready); }));
    participants[0]->pending->Invoke(false);
    participants[1]->pending->Invoke(true);
    EXPECT_TRUE(answers.empty());
    participants[2]->pending->Invoke(false);
    EXPECT_EQ(answers, std::vector<bool>{true}) << "the participants' answers are not combined";
    ReadinessGate::PrepareAll(System::ActionOf<bool>::FromLambda([&answers](bool ready) { answers.push_back(ready); }));
    for (const auto& participant : participants)
        participant->pending->Invoke(true);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    ReadinessGate::PrepareAll();
    for (const auto& participant : participants)
        participant->pending->Invoke(true);
    EXPECT_EQ(answers.size(), 2u);
}

TEST(ReadinessGateTest, AHoldTokenHoldsOnceAtATime)
{
    Ref<GameTests::TextStore> store = New<GameTests::TextStore>();
    store->storeName = Str("progress");
    Ref<System::Action> release = ReadinessGate::HoldFor(Ref<ReadinessHoldToken>(store.Get()));
    EXPECT_TRUE(store->busy);
    try
    {
        ReadinessGate::HoldFor(Ref<ReadinessHoldToken>(store.Get()));
        ADD_FAILURE() << "a second hold was taken";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_NE(thrown.GetException()->get_Message()->ToUtf8().find("\"progress\""), std::string::npos);
    }
    EXPECT_EQ(ReadinessGate::get_HoldCount(), 1);
    release->Invoke();
    EXPECT_FALSE(store->busy);
    EXPECT_EQ(ReadinessGate::get_HoldCount(), 0);
}

TEST(BackgroundWorkerTest, PostsRunInOrderOnOneThreadAndSurviveFailures)
{
    GameTests::TakeLogEntries();
    static std::vector<std::pair<int, std::thread::id>> s_Ran;
    s_Ran.clear();
    for (int i = 1; i <= 4; ++i)
        BackgroundWorker::Post(System::Action::FromLambda([i] {
            if (i == 3)
                ThrowNew<System::InvalidOperationException>(Str("worker test failure"));
            s_Ran.emplace_back(i, std::this_thread::get_id());
        }));
    BackgroundWorker::WaitUntilIdle();
    ASSERT_EQ(s_Ran.size(), 3u);
    EXPECT_EQ((std::vector<int>{s_Ran[0].first, s_Ran[1].first, s_Ran[2].first}), (std::vector<int>{1, 2, 4}));
    EXPECT_NE(s_Ran[0].second, std::this_thread::get_id());
    EXPECT_EQ(s_Ran[0].second, s_Ran[2].second);
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "exception|worker test failure");

    // While the worker runs one action nothing is taken: 200 posts may wait, the next is queued
    // and then refused with the semaphore's error.
    static std::atomic<int> s_Count{0};
    static std::string s_Refusal;
    s_Count = 0;
    BackgroundWorker::Post(System::Action::FromLambda([] {
        for (int i = 0; i < BackgroundWorker::maxPendingSignals; ++i)
            BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Count; }));
        try
        {
            BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Count; }));
        }
        catch (const ThrownException& thrown)
        {
            s_Refusal = thrown.As<System::Threading::SemaphoreFullException>() ? "full" : "other";
        }
    }));
    BackgroundWorker::WaitUntilIdle();
    EXPECT_EQ(s_Refusal, "full");
    EXPECT_EQ(s_Count.load(), 201) << "the refused post was queued first";

    // Shutting down runs what is queued; a later post starts a new thread.
    BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Count; }));
    BackgroundWorker::Shutdown();
    EXPECT_EQ(s_Count.load(), 202);
    BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Count; }));
    BackgroundWorker::WaitUntilIdle();
    EXPECT_EQ(s_Count.load(), 203);
}

TEST(BackgroundWorkerTest, TheWorkerIsOneComponentThatDrainsWhenDestroyed)
{
    Ref<BackgroundWorker> worker = BackgroundWorker::GetInstance();
    EXPECT_EQ(BackgroundWorker::GetInstance().Get(), worker.Get());
    // Its thread runs at the lowest priority.
    static std::atomic<int> s_Nice{0};
    BackgroundWorker::Post(System::Action::FromLambda([] { s_Nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }));
    BackgroundWorker::WaitUntilIdle();
    EXPECT_EQ(s_Nice.load(), 19);

    // A second worker removes itself; the first still serves.
    Ref<RederEngine::GameObject> other = New<RederEngine::GameObject>(Str("other"));
    other->AddComponent<BackgroundWorker>();
    EXPECT_FALSE(static_cast<bool>(other));
    EXPECT_EQ(BackgroundWorker::GetInstance().Get(), worker.Get());

    // Destroying the worker's object: queued actions still run, and the instance is gone at once.
    static std::atomic<int> s_Drained{0};
    s_Drained = 0;
    static std::mutex s_Gate;
    {
        std::lock_guard<std::mutex> hold(s_Gate);
        BackgroundWorker::Post(System::Action::FromLambda([] { std::lock_guard<std::mutex> wait(s_Gate); ++s_Drained; }));
        BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Drained; }));
        RederEngine::Object::Destroy(worker->get_gameObject());
        EXPECT_EQ(StaticsOf<BackgroundWorker>().instance.Get(), nullptr);
    }
    BackgroundWorker::Shutdown();
    EXPECT_EQ(s_Drained.load(), 2);
}

TEST(BackgroundWorkerTest, QuittingWaitsForTheQueuedWrites)
{
    Ref<BackgroundWorker> worker = BackgroundWorker::GetInstance();
    static std::atomic<int> s_Written{0};
    s_Written = 0;
    BackgroundWorker::Post(System::Action::FromLambda([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++s_Written;
    }));
    BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Written; }));
    worker->OnApplicationQuit();
    EXPECT_EQ(s_Written.load(), 2) << "both ran before the quit went on";

    // The clean-up after the quit destroys the worker: what was posted meanwhile has run, and the
    // thread has ended, when the destruction returns.
    for (int i = 0; i < 100; ++i)
        BackgroundWorker::Post(System::Action::FromLambda([] { ++s_Written; }));
    RederEngine::Object::Destroy(worker->get_gameObject());
    EXPECT_EQ(s_Written.load(), 102);
    BackgroundWorker::Shutdown();
}
} // namespace
