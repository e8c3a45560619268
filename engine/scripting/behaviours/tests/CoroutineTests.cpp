#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameObject.h"
#include "engine/scripting/behaviours/Coroutine.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/tests/BehaviourFixture.h"
#include "engine/scripting/runtime/ManagedHeap.h"

using Scripts::ScriptLog;
using Strings = std::vector<std::string>;

namespace
{
class CoroutineTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        m_GameObject = &NewGameObject("A");
        m_Behaviour = &AddScript(*m_GameObject, Scripts::Runner::ClassOf());
        Frame();
        ScriptLog::entries.clear();
    }
    void TearDown() override
    {
        // The wrappers a test dropped give their records back once collected, as in the player.
        CollectManagedGarbage();
        WaitForPendingFinalizers();
        ProcessPendingCoroutineReleases();
        BehaviourTest::TearDown();
    }
    Scripts::Runner& Script() { return *static_cast<Scripts::Runner*>(m_Behaviour->GetInstance()); }
    int Count(const std::string& entry) const
    {
        int count = 0;
        for (const std::string& e : ScriptLog::entries)
            count += e == entry ? 1 : 0;
        return count;
    }

    GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(CoroutineTest, YieldingNullStepsOnceAFrameAfterTheUpdates)
{
    m_Behaviour->StartCoroutineByName("YieldNulls", nullptr);
    EXPECT_EQ((Strings{"step 0"}), ScriptLog::Of("A")) << "the first step runs at once";
    ScriptLog::entries.clear();
    Frame(true);
    Frame(true);
    EXPECT_EQ((Strings{"-- fixed step", "FixedUpdate", "-- fixed step end", "-- update", "Update", "step 1", "-- late update", "-- end of frame",
                       "-- fixed step", "FixedUpdate", "-- fixed step end", "-- update", "Update", "step 2", "-- late update", "-- end of frame"}),
              ScriptLog::Of("A"));
}

TEST_F(CoroutineTest, WaitForFixedUpdateFromFixedUpdateResumesInTheSameFixedStep)
{
    Scripts::Runner::startWaitFixedInFixedUpdate = true;
    Frame(true);
    EXPECT_EQ((Strings{"-- fixed step", "FixedUpdate", "before fixed wait", "after fixed wait", "-- fixed step end", "-- update", "Update", "-- late update",
                       "-- end of frame"}),
              ScriptLog::Of("A"));
}

TEST_F(CoroutineTest, ASecondWaiterOnOneCoroutineIsRefusedAndNeverResumes)
{
    LogCapture capture;
    Ref<RederEngine::Coroutine> awaited = Script().StartCoroutine(Script().WaitFrames(2));
    ASSERT_TRUE(awaited.Get() != nullptr);
    Script().StartCoroutine(Script().WaitOn(awaited, Str("first")));
    Script().StartCoroutine(Script().WaitOn(awaited, Str("second")));
    EXPECT_TRUE(capture.HasMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another coroutine!"));
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(1, Count("A first resumed"));
    EXPECT_EQ(0, Count("A second resumed"));

    // Yielding a finished coroutine resumes at once.
    Script().StartCoroutine(Script().WaitOn(awaited, Str("late")));
    EXPECT_EQ(1, Count("A late resumed"));
}

TEST_F(CoroutineTest, ANaNWaitLogsAndNeverResumesWithoutHoldingUpOthers)
{
    LogCapture capture;
    m_Behaviour->StartCoroutineByName("WaitNaN", nullptr);
    m_Behaviour->StartCoroutineByName("WaitFrames", Box<int32_t>(2).Get());
    EXPECT_TRUE(capture.HasMessage("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(0, Count("A resumed after NaN"));
    EXPECT_EQ(1, Count("A frames done"));
    m_Behaviour->StopCoroutineByName("WaitNaN");
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());
}

TEST_F(CoroutineTest, AnInfiniteWaitStaysPendingQuietlyUntilStopped)
{
    LogCapture capture;
    m_Behaviour->StartCoroutineByName("WaitForever", nullptr);
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(0, Count("A resumed after infinity"));
    ASSERT_NE(nullptr, m_Behaviour->GetCoroutineListHead()) << "the coroutine still waits";
    m_Behaviour->StopCoroutineByName("WaitForever");
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());
}

TEST_F(CoroutineTest, DisablingKeepsCoroutinesAndDeactivatingStopsThem)
{
    m_Behaviour->StartCoroutineByName("YieldNulls", nullptr);
    m_Behaviour->SetEnabled(false);
    Frame();
    EXPECT_EQ(1, Count("A step 1"));

    m_GameObject->SetSelfActive(false);
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());
    Frame();
    m_GameObject->SetSelfActive(true);
    m_Behaviour->SetEnabled(true);
    Frame();
    EXPECT_EQ(0, Count("A step 2"));
}

TEST_F(CoroutineTest, StoppingByNameEndsTheCoroutineAndAnEnumeratorStartCannotBeStoppedByName)
{
    m_Behaviour->StartCoroutineByName("YieldNulls", nullptr);
    Script().StartCoroutine(Script().YieldNulls());
    m_Behaviour->StopCoroutineByName("YieldNulls");
    ScriptLog::entries.clear();
    Frame();
    EXPECT_EQ(1, Count("A step 1")) << "only the one started from an enumerator goes on";
    m_Behaviour->StopAllCoroutines();
    Frame();
    EXPECT_EQ(0, Count("A step 2"));
    EXPECT_EQ(0u, m_Delayed->GetCallCount());
}

TEST_F(CoroutineTest, AStartThatReturnsAnEnumeratorRunsAsACoroutine)
{
    AddScript(NewGameObject("B"), Scripts::CoroutineStart::ClassOf());
    Frame();
    Frame();
    EXPECT_EQ((Strings{"Start begins", "Start resumes"}), ScriptLog::Of("B"));
}

TEST_F(CoroutineTest, AWrappedRecordOutlivesItsCoroutineUntilTheWrapperIsReleased)
{
    Ref<RederEngine::Coroutine> wrapper = Script().StartCoroutine(Script().WaitFrames(1));
    auto* record = static_cast<Coroutine*>(wrapper->m_Ptr);
    Frame();
    EXPECT_TRUE(record->done);
    EXPECT_FALSE(record->IsInList());
    // The finaliser's release reaches the main thread through the queue.
    PostCoroutineGCRelease(record);
    ProcessPendingCoroutineReleases();
    wrapper->m_Ptr = nullptr;
}

TEST_F(CoroutineTest, AFinaliserOnAnotherThreadReleasesNothingUntilTheMainThreadPass)
{
    // A running coroutine: the main-thread release only drops the managed reference, which the
    // test can see without the record being freed.
    Ref<RederEngine::Coroutine> wrapper = Script().StartCoroutine(Script().WaitFrames(100));
    auto* record = static_cast<Coroutine*>(wrapper->m_Ptr);
    ASSERT_EQ(1, record->managedReference);
    std::thread finaliser([record] { PostCoroutineGCRelease(record); });
    finaliser.join();
    EXPECT_EQ(1, record->managedReference) << "the finaliser thread touched the record";
    EXPECT_TRUE(record->IsInList());

    ProcessPendingCoroutineReleases();
    EXPECT_EQ(0, record->managedReference);
    EXPECT_TRUE(record->IsInList()) << "a running coroutine goes on after its wrapper is collected";
    wrapper->m_Ptr = nullptr;
    m_Behaviour->StopAllCoroutines();
    EXPECT_EQ(0u, m_Delayed->GetCallCount());
}

TEST_F(CoroutineTest, AnOuterCoroutineGoesOnInsideTheLastStepOfTheEnumeratorItYielded)
{
    Script().StartCoroutine(Script().Outer());
    Frame();
    Frame();
    EXPECT_EQ((Strings{"outer begins", "nested 0", "FixedUpdate", "Update", "nested 1", "FixedUpdate", "Update", "nested done", "outer ends"}),
              ScriptLog::Of("A"));
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());
}

TEST_F(CoroutineTest, StoppingAnOuterCoroutineEndsTheEnumeratorItWaitsOn)
{
    Ref<System::Collections::IEnumerator> outer = Script().Outer();
    Script().StartCoroutine(outer);
    m_Behaviour->StopCoroutineByEnumerator(ManagedObjectStart(outer.Get()));
    Frame();
    EXPECT_EQ(0, Count("A nested 1"));
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());
    EXPECT_EQ(0u, m_Delayed->GetCallCount());
}

TEST_F(CoroutineTest, ACurrentGetterThatStopsItsCoroutineEndsItThoughItYieldsAnEnumerator)
{
    Ref<Scripts::StopsInCurrent> stopper = New<Scripts::StopsInCurrent>();
    stopper->owner = &Script();
    Script().StartCoroutine(Ref<System::Collections::IEnumerator>(stopper.Get()));
    Frame();
    Frame();
    EXPECT_EQ(0, Count("A frames done"));
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());
    EXPECT_EQ(0u, m_Delayed->GetCallCount());
}

TEST_F(CoroutineTest, AnEnumeratorThatFinishesInItsFirstStepGivesNoCoroutine)
{
    EXPECT_EQ(nullptr, m_Behaviour->StartCoroutineFromEnumerator(ManagedObjectStart(Script().WaitFrames(0).Get())));
    EXPECT_EQ(1, Count("A frames done"));
    EXPECT_EQ(nullptr, m_Behaviour->GetCoroutineListHead());

    LogCapture capture;
    m_GameObject->SetSelfActive(false);
    EXPECT_EQ(nullptr, m_Behaviour->StartCoroutineFromEnumerator(ManagedObjectStart(Script().WaitFrames(0).Get())));
    EXPECT_TRUE(capture.HasMessage("Coroutine couldn't be started because the the game object 'A' is inactive!"));
}
} // namespace
