#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedHandles.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/TimerService.h"

namespace
{
using CallLog = std::vector<std::string>;

// An entry that writes "<name> <fraction>" for progress and "<name> done" for its completion.
Ref<TimerEntry> AddLogged(const Ref<TimerService>& timers, CallLog& log, const char* name, float duration)
{
    return timers->Add(
        duration, System::ActionOf<float>::FromLambda([&log, name](float t) { log.push_back(std::string(name) + " " + std::to_string(t).substr(0, 4)); }),
        System::Action::FromLambda([&log, name] { log.push_back(std::string(name) + " done"); }));
}

TEST(TimerServiceTest, ZeroDurationAndZeroDelta)
{
    CallLog log;
    Ref<TimerService> timers = New<TimerService>();
    AddLogged(timers, log, "zero", 0.0f);
    AddLogged(timers, log, "run", 2.0f);
    EXPECT_TRUE(log.empty()) << "nothing is called by Add";
    timers->Update(0.5f);
    timers->Update(0.0f);
    EXPECT_EQ(log, (CallLog{"zero 1.00", "zero done", "run 0.25", "run 0.25"}));
    EXPECT_EQ(timers->get_Count(), 1);
}

TEST(TimerServiceTest, AFinishedEntryIsFilledByTheLastAndThatOneIsAdvancedInTheSamePass)
{
    CallLog log;
    Ref<TimerService> timers = New<TimerService>();
    Ref<TimerEntry> a = AddLogged(timers, log, "A", 1.0f);
    Ref<TimerEntry> b = AddLogged(timers, log, "B", 4.0f);
    Ref<TimerEntry> c = AddLogged(timers, log, "C", 8.0f);
    timers->Update(1.0f);
    EXPECT_EQ(log, (CallLog{"A 1.00", "A done", "C 0.12", "B 0.25"}));
    ASSERT_EQ(timers->get_Count(), 2);
    EXPECT_EQ(timers->GetEntry(0).Get(), c.Get());
    EXPECT_EQ(timers->GetEntry(1).Get(), b.Get());
    EXPECT_TRUE(a->get_IsDone());
}

TEST(TimerServiceTest, CompletionsThatAddOrCompleteAll)
{
    Ref<TimerService> timers = New<TimerService>();
    Rooted<TimerEntry> added;
    timers->Add(0.1f, nullptr, System::Action::FromLambda([&added, timers] { added = Rooted<TimerEntry>(timers->Add(5.0f, nullptr, nullptr)); }));
    timers->Update(1.0f);
    ASSERT_EQ(timers->get_Count(), 1);
    EXPECT_EQ(timers->GetEntry(0).Get(), added.Get().Get());
    EXPECT_EQ(added->elapsed, 0.0f) << "not advanced in the pass that added it";

    CallLog log;
    timers->Add(0.1f, nullptr, System::Action::FromLambda([&log, timers] { log.push_back("ender"), timers->CompleteAll(); }));
    AddLogged(timers, log, "after", 0.1f);
    Ref<TimerEntry> held = AddLogged(timers, log, "held", 9.0f);
    timers->Update(1.0f);
    EXPECT_EQ(log, (CallLog{"ender"})) << "the pass ends with the completion that ended everything";
    EXPECT_EQ(timers->get_Count(), 0);
    EXPECT_TRUE(held->get_IsDone());
    timers->Update(1.0f);
    EXPECT_EQ(log.size(), 1u);
}

TEST(TimerServiceTest, StopIsDoneAtOnceAndLeavesAtTheNextUpdateSilently)
{
    CallLog log;
    Ref<TimerService> timers = New<TimerService>();
    Ref<TimerEntry> entry = AddLogged(timers, log, "x", 3.0f);
    timers->Update(1.0f);
    entry->Stop();
    EXPECT_TRUE(entry->get_IsDone());
    EXPECT_EQ(timers->get_Count(), 1);
    timers->Update(1.0f);
    EXPECT_EQ(timers->get_Count(), 0);
    EXPECT_EQ(log, (CallLog{"x 0.33"}));
}

TEST(TimerServiceTest, APassCutShortByAThrowingCallbackIsFinishedByTheNextUpdate)
{
    CallLog log;
    Ref<TimerService> timers = New<TimerService>();
    timers->Add(0.5f, nullptr, System::Action::FromLambda([] { ThrowNew<System::InvalidOperationException>(Str("boom")); }));
    AddLogged(timers, log, "B", 4.0f);
    AddLogged(timers, log, "C", 4.0f);
    EXPECT_THROW(timers->Update(1.0f), ThrownException);
    EXPECT_TRUE(log.empty());
    timers->Update(1.0f);
    EXPECT_EQ(log, (CallLog{"C 0.25", "B 0.25"})) << "each running entry advanced once, the thrower gone";
    EXPECT_EQ(timers->get_Count(), 2);
}
} // namespace
