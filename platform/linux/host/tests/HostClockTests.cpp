#include <gtest/gtest.h>
#include "platform/linux/host/HostClock.h"

namespace
{
TEST(HostClock, FixedStepAdvancesExactlyOneStepPerTick)
{
    for (uint32_t fps : {60u, 30u, 7u, 1000000u})
    {
        FixedStepHostClock clock(fps);
        EXPECT_EQ(clock.GetNanoseconds(), 0u);
        uint64_t previous = 0;
        for (uint32_t tick = 1; tick <= fps && tick <= 1000; ++tick)
        {
            clock.Tick();
            uint64_t now = clock.GetNanoseconds();
            EXPECT_EQ(now, uint64_t(tick) * 1000000000ull / fps) << fps << " " << tick; // no drift
            EXPECT_GE(now - previous, 1000000000ull / fps);
            EXPECT_LE(now - previous, 1000000000ull / fps + 1);
            previous = now;
        }
        EXPECT_DOUBLE_EQ(clock.GetStepSeconds(), 1.0 / fps);
    }

    FixedStepHostClock clock(60);
    for (int tick = 0; tick < 60 * 3600; ++tick) // an hour of frames
        clock.Tick();
    EXPECT_EQ(clock.GetNanoseconds(), 3600ull * 1000000000ull);
    EXPECT_EQ(clock.GetTickCount(), 60u * 3600u);
}

TEST(HostClock, ARateChangeKeepsTheTimeAlreadyPassed)
{
    FixedStepHostClock clock(60);
    for (int i = 0; i < 30; ++i)
        clock.Tick();
    clock.SetFramesPerSecond(30);
    EXPECT_EQ(clock.GetNanoseconds(), 500000000u);
    for (int i = 0; i < 15; ++i)
        clock.Tick();
    EXPECT_EQ(clock.GetNanoseconds(), 1000000000u);
    EXPECT_EQ(clock.GetFramesPerSecond(), 30u);
}

TEST(HostClock, AnInstalledHostClockIsTheEngineClock)
{
    FixedStepHostClock clock(50);
    SetClock(&clock);
    clock.Tick();
    EXPECT_EQ(GetClock().GetNanoseconds(), 20000000u);
    SetClock(nullptr);
}

TEST(HostClock, RealClockStartsAtZeroAndCountsTicks)
{
    RealHostClock clock;
    uint64_t first = clock.GetNanoseconds();
    EXPECT_LT(first, 60ull * 1000000000ull);
    EXPECT_GE(clock.GetNanoseconds(), first);
    clock.Tick();
    EXPECT_EQ(clock.GetTickCount(), 1u);
}
} // namespace
