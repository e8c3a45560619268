#include <cmath>
#include <cstring>
#include <limits>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/tests/ObjectModelFixture.h"
#include "engine/serialize/ObjectBytes.h"

namespace
{
class TimeManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        SetClock(&clock);
        time = NewObject<TimeManager>();
        SetGameManagerByIndex(kManagerTimeManager, time);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        ObjectModelTest::TearDown();
    }

    // Past the two frames after a reset: the skipped one and the 0.02 s one.
    void RunFirstTwoFrames()
    {
        time->Update();
        clock.AdvanceSeconds(0.02);
        time->Update();
        RunFixedSteps();
    }
    int RunFixedSteps()
    {
        int steps = 0;
        while (time->StepFixedTime())
            ++steps;
        return steps;
    }

    ManualClock clock{1000000000};
    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, TheFirstFrameOnlyCountsAndTheSecondAdvancesByOneDefaultStep)
{
    time->Update();
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_EQ(time->GetCurTime(), 0.0);
    clock.AdvanceSeconds(5.0);
    time->Update();
    EXPECT_NEAR(time->GetCurTime(), 0.02, 1e-9);
    EXPECT_FLOAT_EQ(time->GetSmoothDeltaTime(), time->GetDeltaTime());
    EXPECT_EQ(time->GetFrameCount(), 2);
}

TEST_F(TimeManagerTest, ALongFrameIsCappedAndAtMostSeventeenFixedStepsFollow)
{
    RunFirstTwoFrames();
    double before = time->GetCurTime();
    clock.AdvanceSeconds(2.0);
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.33333334, 1e-6);
    int steps = RunFixedSteps();
    EXPECT_GE(steps, 16);
    EXPECT_LE(steps, 17);
    EXPECT_LE(time->GetFixedTime(), time->GetFrameTime());
    EXPECT_GT(time->GetFixedTime() + time->GetFixedDeltaTime(), time->GetFrameTime());
}

TEST_F(TimeManagerTest, ScaleOneFollowsRealTimeExactlyAndOtherScalesScaleTheElapsedTime)
{
    RunFirstTwoFrames();
    double start = time->GetCurTime();
    for (int i = 0; i < 100; ++i)
    {
        clock.AdvanceSeconds(0.0167);
        time->Update();
    }
    EXPECT_NEAR(time->GetCurTime() - start, 100 * 0.0167, 1e-9);

    time->SetTimeScale(0.5f);
    double before = time->GetCurTime();
    clock.AdvanceSeconds(0.1);
    time->Update();
    EXPECT_NEAR(time->GetCurTime() - before, 0.05, 1e-7);
    EXPECT_NEAR(time->GetUnscaledDeltaTime(), 0.1, 1e-6);
}

TEST_F(TimeManagerTest, UpdatesLessThanTenMicrosecondsApartAdvanceByTheMinimumTimesTheScale)
{
    for (float scale : {1.0f, 0.5f, 0.0f})
    {
        time->SetTimeScale(scale);
        RunFirstTwoFrames();
        double before = time->GetCurTime();
        clock.AdvanceSeconds(0.000004);
        time->Update();
        EXPECT_NEAR(time->GetCurTime() - before, 0.00001 * scale, 1e-12) << "scale " << scale;
    }
}

TEST_F(TimeManagerTest, TimeScaleRefusesNegativeAndNonFiniteValuesButHasNoUpperLimit)
{
    const float refused[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    time->SetTimeScale(2.0f);
    for (float value : refused)
    {
        LogCapture capture;
        time->SetTimeScale(value);
        EXPECT_TRUE(capture.HasMessage("Time.timeScale is out of range. The value cannot be less than 0.0")) << value;
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Records()[0].line, 441) << "the refusal names the engine's own line";
        EXPECT_EQ(time->GetTimeScale(), 2.0f);
    }
    LogCapture capture;
    time->SetTimeScale(100.0f);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(time->GetTimeScale(), 100.0f);
}

TEST_F(TimeManagerTest, CheckConsistencyRepairsSettingsFromData)
{
    struct Case
    {
        float fixed, maximum, particle;
        float expectedFixed, expectedMaximum, expectedParticle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, 0.3f, 0.03f, 0.0001f, 0.3f, 0.03f},
        {20.0f, 0.3f, 0.03f, 10.0f, 10.0f, 10.0f},
        {0.05f, 0.01f, 0.03f, 0.05f, 0.05f, 0.05f},
        {nan, nan, 0.03f, 0.0001f, 0.0001f, 0.03f},
    };
    for (const Case& c : cases)
    {
        time->SetFixedDeltaTime(c.fixed);
        time->SetMaximumDeltaTime(c.maximum);
        time->SetMaximumParticleDeltaTime(c.particle);
        time->CheckConsistency();
        EXPECT_EQ(time->GetFixedDeltaTime(), c.expectedFixed) << c.fixed;
        EXPECT_EQ(time->GetMaximumDeltaTime(), c.expectedMaximum) << c.fixed;
        EXPECT_EQ(time->GetMaximumParticleDeltaTime(), c.expectedParticle) << c.fixed;
    }
}

TEST_F(TimeManagerTest, InsideAFixedStepTheQueriesAnswerWithTheFixedClock)
{
    RunFirstTwoFrames();
    clock.AdvanceSeconds(0.05);
    time->Update();
    float frameDelta = time->GetDeltaTime();
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_TRUE(time->IsInFixedStep());
    EXPECT_EQ(time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(time->GetCurTime(), time->GetFixedTime());
    RunFixedSteps();
    EXPECT_FALSE(time->IsInFixedStep());
    EXPECT_EQ(time->GetDeltaTime(), frameDelta);
    EXPECT_EQ(time->GetCurTime(), time->GetFrameTime());
}

TEST_F(TimeManagerTest, TheFirstFixedStepHappensAtTimeZeroAndTheFixedClockNeverRunsAhead)
{
    time->Update();
    EXPECT_TRUE(time->NeedFixedStep());
    ASSERT_TRUE(time->StepFixedTime());
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_FALSE(time->StepFixedTime());
    clock.AdvanceSeconds(0.02);
    time->Update();
    EXPECT_EQ(RunFixedSteps(), 1);
    EXPECT_LE(time->GetFixedTime(), time->GetFrameTime());
}

TEST_F(TimeManagerTest, SmoothDeltaTimeConvergesToASteadyDelta)
{
    RunFirstTwoFrames();
    for (int i = 0; i < 60; ++i)
    {
        clock.AdvanceSeconds(0.01);
        time->Update();
    }
    EXPECT_NEAR(time->GetSmoothDeltaTime(), 0.01f, 1e-4);
}

TEST_F(TimeManagerTest, ASceneLoadRestartsTheLevelClockWithTheTwoFramePattern)
{
    RunFirstTwoFrames();
    clock.AdvanceSeconds(0.1);
    time->Update();
    time->DidLoadScene();
    EXPECT_NEAR(time->GetTimeSinceSceneLoad(), 0.0, 1e-12);
    double loadedAt = time->GetCurTime();
    clock.AdvanceSeconds(0.1);
    time->Update();
    EXPECT_EQ(time->GetCurTime(), loadedAt);
    clock.AdvanceSeconds(0.1);
    time->Update();
    EXPECT_NEAR(time->GetTimeSinceSceneLoad(), 0.02, 1e-7);
}

int s_ResetCount = 0;
void CountReset()
{
    ++s_ResetCount;
}

TEST_F(TimeManagerTest, ResetTimeAnnouncesItselfAndStartsTheRealTimeAgain)
{
    clock.AdvanceSeconds(3.0);
    EXPECT_NEAR(time->GetRealtimeSinceStartup(), 3.0, 1e-9);
    s_ResetCount = 0;
    GetGlobalCallbacks().didResetTime.RegisterCallback(CountReset);
    time->ResetTime(true);
    GetGlobalCallbacks().didResetTime.UnregisterCallback(CountReset);
    EXPECT_EQ(s_ResetCount, 1);
    EXPECT_EQ(time->GetRealtimeSinceStartup(), 0.0);
    EXPECT_EQ(time->GetDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTest, TheFourSettingsAreStoredInTheirOrder)
{
    time->SetFixedDeltaTime(0.01f);
    time->SetMaximumDeltaTime(0.1f);
    time->SetTimeScale(2.0f);
    time->SetMaximumParticleDeltaTime(0.05f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(*time, bytes, 0));
    ASSERT_EQ(bytes.size(), 16u);
    float stored[4];
    std::memcpy(stored, bytes.data(), sizeof(stored));
    EXPECT_EQ(stored[0], 0.01f);
    EXPECT_EQ(stored[1], 0.1f);
    EXPECT_EQ(stored[2], 2.0f);
    EXPECT_EQ(stored[3], 0.05f);

    TimeManager* loaded = NewObject<TimeManager>();
    ASSERT_TRUE(ReadObjectFromBytes(*loaded, bytes, 0));
    EXPECT_EQ(loaded->GetFixedDeltaTime(), 0.01f);
    EXPECT_EQ(loaded->GetTimeScale(), 2.0f);
    EXPECT_EQ(loaded->GetMaximumParticleDeltaTime(), 0.05f);
}
} // namespace
