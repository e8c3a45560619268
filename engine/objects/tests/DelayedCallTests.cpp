#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/objects/tests/TestClasses.h"

namespace
{
std::vector<std::string> s_Log;
int s_Result = 1;
// Call records live in the test body; calls still pending at tear-down must not read them.
bool s_RecordsGone = false;

struct CallRecord
{
    const char* name;
    std::function<void()> during;
};

int RecordCall(Object*, void* userData)
{
    CallRecord& record = *static_cast<CallRecord*>(userData);
    s_Log.push_back(std::string("call ") + record.name);
    if (record.during)
        record.during();
    return s_Result;
}

void RecordCleanup(void* userData)
{
    if (s_RecordsGone)
        return;
    s_Log.push_back(std::string("cleanup ") + static_cast<CallRecord*>(userData)->name);
}

class DelayedCallTest : public ObjectModelTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterTypeTestClasses();
        RegisterComponentTestClasses();
    }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        SetClock(&clock);
        time = NewObject<TimeManager>();
        SetGameManagerByIndex(kManagerTimeManager, time);
        calls = NewObject<DelayedCallManager>();
        SetGameManagerByIndex(kManagerDelayedCallManager, calls);
        target = NewObject<TestA>();
        // Past the skipped frame and the fixed first step: frames advance by real time from here.
        Frame(0.02);
        Frame(0.02);
        s_Log.clear();
        s_Result = 1;
        s_RecordsGone = false;
    }
    void TearDown() override
    {
        s_RecordsGone = true;
        SetClock(nullptr);
        ObjectModelTest::TearDown();
    }

    void Frame(double seconds)
    {
        clock.AdvanceSeconds(seconds);
        time->Update();
    }
    std::vector<std::string> Pass(uint32_t mask = kRunDynamicFrameRate)
    {
        s_Log.clear();
        calls->RunDueCalls(mask);
        return s_Log;
    }
    void Schedule(CallRecord& record, float delay, uint32_t mode = kInvokeMode, float repeatRate = 0.0f, Object* object = nullptr)
    {
        calls->ScheduleCall(RecordCall, object != nullptr ? object : target, &record, RecordCleanup, mode, delay, repeatRate);
    }

    typedef std::vector<std::string> Log;
    ManualClock clock{1000000000};
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
    Object* target = nullptr;
};

TEST_F(DelayedCallTest, ACallScheduledFromACallbackWaitsForTheNextPassEvenWhenDue)
{
    CallRecord inner{"inner", nullptr};
    CallRecord outer{"outer", [&] { Schedule(inner, 0.0f); }};
    Schedule(outer, 0.0f);
    EXPECT_EQ(Pass(), (Log{"call outer", "cleanup outer"}));
    EXPECT_EQ(Pass(), (Log{"call inner", "cleanup inner"}));
}

// Calls scheduled during a pass join the schedule when it ends, yet queries, cancels and counts
// made meanwhile see them, and equal times keep the order they were scheduled in.
TEST_F(DelayedCallTest, CallsScheduledDuringAPassAreSeenAtOnceAndKeepTheirOrder)
{
    CallRecord a{"a", nullptr};
    CallRecord b{"b", nullptr};
    CallRecord c{"c", nullptr};
    bool seen = false;
    size_t counted = 0;
    CallRecord outer{"outer", [&] {
        Schedule(a, 0.0f);
        Schedule(b, 0.0f);
        Schedule(c, 0.0f);
        seen = calls->HasScheduledCall(target->GetInstanceID(), RecordCall);
        calls->CancelCalls(target->GetInstanceID(), RecordCall, [](void* data, void* wanted) { return int(data == wanted); }, &b);
        counted = calls->GetCallCount();
    }};
    Schedule(outer, 0.0f);
    EXPECT_EQ(Pass(), (Log{"call outer", "cleanup b", "cleanup outer"}));
    EXPECT_TRUE(seen);
    EXPECT_EQ(counted, 2u);
    EXPECT_EQ(Pass(), (Log{"call a", "cleanup a", "call c", "cleanup c"}));
    EXPECT_EQ(calls->GetCallCount(), 0u);
}

// New calls are appended behind the latest one when they can be; one due earlier still runs in
// time order, and equal times keep the order of scheduling.
TEST_F(DelayedCallTest, CallsRunByDueTimeWhateverTheOrderTheyCameIn)
{
    CallRecord late{"late", nullptr};
    CallRecord first{"first", nullptr};
    CallRecord second{"second", nullptr};
    CallRecord middle{"middle", nullptr};
    Schedule(late, 0.3f);
    Schedule(first, 0.1f);
    Schedule(second, 0.1f);
    Schedule(middle, 0.2f);
    Frame(0.5);
    EXPECT_EQ(Pass(), (Log{"call first", "cleanup first", "call second", "cleanup second", "call middle", "cleanup middle", "call late", "cleanup late"}));
}

TEST_F(DelayedCallTest, EntriesRunOnlyInPassesOfTheirModeOnceDue)
{
    CallRecord startup{"startup", nullptr};
    Schedule(startup, 0.5f, kRunStartupFrame);
    EXPECT_TRUE(Pass(kRunStartupFrame).empty());
    Frame(0.3); // a frame advances at most 1/3 s
    Frame(0.3);
    EXPECT_TRUE(Pass(kRunDynamicFrameRate).empty());
    EXPECT_EQ(Pass(kRunStartupFrame), (Log{"call startup", "cleanup startup"}));
    EXPECT_EQ(calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, RepeatingCallsAreRescheduledBeforeTheyRunSoTheyCanCancelThemselves)
{
    int runs = 0;
    CallRecord repeating{"repeat", nullptr};
    repeating.during = [&] {
        if (++runs == 3)
            calls->CancelCalls(target->GetInstanceID(), RecordCall);
    };
    Schedule(repeating, 0.1f, kInvokeMode, 0.25f);
    Frame(0.05);
    EXPECT_TRUE(Pass().empty());
    Frame(0.06); // 0.11
    EXPECT_EQ(Pass(), (Log{"call repeat"}));
    Frame(0.2); // 0.31
    EXPECT_TRUE(Pass().empty());
    Frame(0.05); // 0.36
    EXPECT_EQ(Pass(), (Log{"call repeat"}));
    Frame(0.25); // 0.61
    EXPECT_EQ(Pass(), (Log{"call repeat", "cleanup repeat"}));
    EXPECT_FALSE(calls->HasScheduledCall(target->GetInstanceID(), RecordCall));
}

TEST_F(DelayedCallTest, AOneShotCleanupRunsOnlyWhenTheCallAnswersOne)
{
    CallRecord record{"once", nullptr};
    s_Result = 0;
    Schedule(record, 0.0f);
    EXPECT_EQ(Pass(), (Log{"call once"}));
    s_Result = 1;
    Schedule(record, 0.0f);
    EXPECT_EQ(Pass(), (Log{"call once", "cleanup once"}));
}

TEST_F(DelayedCallTest, EntriesOfDestroyedObjectsAreDroppedWithTheirCleanup)
{
    Object* doomed = NewObject<TestA>();
    CallRecord record{"doomed", nullptr};
    Schedule(record, 0.0f, kInvokeMode, 0.0f, doomed);
    DestroyObject(doomed);
    EXPECT_EQ(Pass(), (Log{"cleanup doomed"}));
    EXPECT_EQ(calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, ModeBitEightWaitsForTheNextFrameWhateverTheTime)
{
    CallRecord record{"next", nullptr};
    Schedule(record, -5.0f, kNextFrameCoroutineMode);
    EXPECT_TRUE(Pass().empty());
    Frame(0.01);
    EXPECT_EQ(Pass(), (Log{"call next", "cleanup next"}));
}

TEST_F(DelayedCallTest, CancelAndQuerySelectEntriesByObjectCallbackAndPredicate)
{
    CallRecord a{"a", nullptr};
    CallRecord b{"b", nullptr};
    Schedule(a, 1.0f);
    Schedule(b, 1.0f);
    auto isB = [](void* userData, void* wanted) { return userData == wanted ? 1 : 0; };
    EXPECT_TRUE(calls->HasScheduledCall(target->GetInstanceID(), RecordCall, isB, &b));
    s_Log.clear();
    calls->CancelCalls(target->GetInstanceID(), RecordCall, isB, &b);
    EXPECT_EQ(s_Log, (Log{"cleanup b"}));
    EXPECT_FALSE(calls->HasScheduledCall(target->GetInstanceID(), RecordCall, isB, &b));
    EXPECT_TRUE(calls->HasScheduledCall(target->GetInstanceID(), RecordCall));
}

TEST_F(DelayedCallTest, ClearingRunsPendingDestructionsAndDropsTheRest)
{
    GameObject& doomed = NewTestGameObject("doomed");
    InstanceID doomedID = doomed.GetInstanceID();
    DestroyObjectAfterDelay(doomed, 100.0f);
    CallRecord other{"other", nullptr};
    Schedule(other, 100.0f);
    s_Log.clear();
    calls->DropAllCalls();
    EXPECT_FALSE(IsRegisteredInstanceID(doomedID));
    EXPECT_EQ(s_Log, (Log{"cleanup other"}));
    EXPECT_EQ(calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, DelayedDestructionHappensWhenDue)
{
    GameObject& doomed = NewTestGameObject("doomed");
    InstanceID doomedID = doomed.GetInstanceID();
    DestroyObjectAfterDelay(doomed, 0.5f);
    Frame(0.3);
    Pass();
    EXPECT_TRUE(IsRegisteredInstanceID(doomedID));
    Frame(0.3);
    Pass();
    EXPECT_FALSE(IsRegisteredInstanceID(doomedID));
}

TEST_F(DelayedCallTest, WithoutACallManagerADelayedDestructionHappensAtOnce)
{
    GameObject& doomed = NewTestGameObject("doomed");
    InstanceID doomedID = doomed.GetInstanceID();
    SetGameManagerByIndex(kManagerDelayedCallManager, nullptr);
    DestroyObjectAfterDelay(doomed, 0.5f);
    SetGameManagerByIndex(kManagerDelayedCallManager, calls);
    EXPECT_FALSE(IsRegisteredInstanceID(doomedID));
}

TEST_F(DelayedCallTest, NaNTimesInfiniteRepeatsAndNegativeRepeatRatesAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float refused[][2] = {{nan, 0.0f}, {inf, 1.0f}, {0.0f, -1.0f}, {0.0f, nan}, {0.0f, inf}};
    CallRecord record{"bad", nullptr};
    for (const auto& values : refused)
    {
        LogCapture capture;
        s_Log.clear();
        calls->ScheduleCall(RecordCall, target, &record, RecordCleanup, kInvokeMode, values[0], values[1]);
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_EQ(s_Log, (Log{"cleanup bad"}));
    }
    EXPECT_EQ(calls->GetCallCount(), 0u);
}
} // namespace

namespace
{
TEST_F(DelayedCallTest, AnInfiniteDelayNeverComesDueAndHoldsUpNoOther)
{
    LogCapture capture;
    CallRecord never{"never", nullptr};
    CallRecord soon{"soon", nullptr};
    Schedule(never, std::numeric_limits<float>::infinity());
    Schedule(soon, 0.1f);
    Frame(1.0e6);
    EXPECT_EQ(Pass(), (Log{"call soon", "cleanup soon"}));
    EXPECT_EQ(calls->GetCallCount(), 1u) << "the endless wait stays pending";
    EXPECT_EQ(capture.Count(), 0u);
}
} // namespace
