#include <gtest/gtest.h>
#include "engine/video/VideoPresentationClock.h"

namespace
{
struct FakeSourceClock : VideoSourceClock
{
    double now = 0.0;
    double GetTime() const override { return now; }
};

class VideoClockTest : public testing::Test
{
protected:
    void SetUp() override { m_Clock.SetSourceClock(&m_Source); }

    FakeSourceClock m_Source;
    VideoClipPresentationClock m_Clock;
    VideoTimeReference m_Reference;
};

TEST_F(VideoClockTest, PausingAndResumingContinuesFromThePausedTime)
{
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 0.0) << "stopped";
    m_Source.now = 10.0;
    m_Clock.StartClock();
    m_Source.now = 12.0;
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 2.0);
    m_Clock.PauseClock();
    m_Source.now = 20.0;
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 2.0);
    m_Clock.StartClock();
    m_Source.now = 21.0;
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 3.0);
}

TEST_F(VideoClockTest, SpeedScalesTimeAndZeroHoldsIt)
{
    m_Clock.StartClock();
    m_Source.now = 2.0;
    m_Clock.SetSpeed(2.0);
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 2.0) << "a speed change keeps the time shown";
    m_Source.now = 3.0;
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 4.0);
    m_Clock.SetSpeed(0.0);
    m_Source.now = 9.0;
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 4.0);
    m_Clock.SetClockTime(1.5);
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 1.5);
    m_Clock.SetSpeed(1.0);
    m_Source.now = 10.0;
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 2.5);
}

TEST_F(VideoClockTest, SettingTheTimeMovesBothLayers)
{
    m_Clock.SetClockTimeReference(&m_Reference);
    m_Clock.StartClock();
    m_Reference.time = 4.0, m_Source.now = 4.0;
    m_Clock.SetClockTime(1.0);
    EXPECT_DOUBLE_EQ(m_Clock.GetTime(), 1.0);
    EXPECT_DOUBLE_EQ(m_Clock.ExpectedTime(1.0), 1.0);
    m_Reference.time = 5.0, m_Source.now = 5.0;
    double delta = 1.0;
    ASSERT_TRUE(m_Clock.ComputeDrift(false, delta, 100.0));
    EXPECT_DOUBLE_EQ(delta, 0.0);
}

TEST_F(VideoClockTest, DriftBeyondFiveFramesResyncsAndIsLimitedToTwenty)
{
    const double rate = 32.0;  // frame times exact in binary: a drift of 5 frames is exactly 5 / rate
    struct Case
    {
        double lagFrames;
        bool resyncs;
        double target;
    };
    // The reference is at 2 s; the video lags by the given frames.
    const Case cases[] = {
        {5.0, false, 0.0},
        {5.01, true, 2.0 + 5.01 / rate * 0.5},
        {30.0, true, 2.0 + 20.0 / rate * 0.5},
        {-30.0, true, 2.0 + 20.0 / rate * 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lagFrames);
        FakeSourceClock source;
        VideoClipPresentationClock clock;
        VideoTimeReference reference;
        clock.SetSourceClock(&source);
        clock.SetClockTimeReference(&reference);
        clock.StartClock();
        reference.time = 2.0;
        source.now = 2.0 - c.lagFrames / rate;
        float gain = 0.5f;
        double target = -1.0;
        EXPECT_EQ(clock.ComputeResyncTarget(false, 100.0, rate, gain, target), c.resyncs);
        EXPECT_EQ(clock.IsResyncInFlight(), c.resyncs);
        if (c.resyncs)
        {
            EXPECT_NEAR(target, c.target, 1e-9);
            EXPECT_FLOAT_EQ(gain, c.lagFrames > 0 ? 0.75f : 0.5f);
            double delta = 0.0;
            EXPECT_FALSE(clock.ComputeDrift(false, delta, 100.0)) << "no second resync while one runs";
        }
    }
}

TEST_F(VideoClockTest, LoopingDriftTakesTheShortWayAndWrapsBackwards)
{
    m_Clock.SetClockTimeReference(&m_Reference);
    m_Clock.StartClock();
    // Reference just past the loop point (0.1 of 10 s), video just before it (9.9).
    m_Reference.time = 10.1;
    m_Source.now = 9.9;
    double delta = 0.0;
    ASSERT_TRUE(m_Clock.ComputeDrift(true, delta, 10.0));
    EXPECT_NEAR(delta, 0.2, 1e-9);

    // A reference before the clip's start (expected -2 s) wraps to before the end, not to it.
    FakeSourceClock source;
    VideoClipPresentationClock clock;
    VideoTimeReference reference;
    clock.SetSourceClock(&source);
    clock.SetClockTimeReference(&reference);
    reference.time = 3.0;
    clock.StartClock();
    clock.SetClockTime(0.0);
    reference.time = 1.0;
    source.now = 1.0;
    float gain = 0.5f;
    double target = -1.0;
    ASSERT_TRUE(clock.ComputeResyncTarget(true, 10.0, 30.0, gain, target));
    EXPECT_NEAR(target, 10.0 + (-2.0 + 20.0 / 30.0 * 0.5), 1e-9);
}

TEST(VideoTimeReference, FrozenReferencesDoNotAdvance)
{
    VideoTimeReference reference;
    reference.Init();
    reference.Advance(0.5);
    reference.mode = VideoTimeReference::kFrozen;
    reference.Advance(0.5);
    EXPECT_DOUBLE_EQ(reference.time, 0.5);
    reference.Reset();
    reference.Advance(0.5);
    EXPECT_DOUBLE_EQ(reference.time, 1.0);
}
}
