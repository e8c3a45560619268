#include <gtest/gtest.h>
#include "engine/core/time/Clock.h"

namespace
{
TEST(Clock, ManualClockDrivesTheGlobalClockUntilReset)
{
    ManualClock manual(1000);
    SetClock(&manual);
    EXPECT_EQ(1000u, GetClock().GetNanoseconds());
    manual.Advance(500);
    manual.AdvanceSeconds(0.25);
    manual.AdvanceSeconds(-3.0); // ignored
    EXPECT_EQ(250001500u, GetClock().GetNanoseconds());
    EXPECT_DOUBLE_EQ(0.2500015, GetClock().GetSeconds());

    SetClock(nullptr);
    EXPECT_NE(&manual, &GetClock());
    uint64_t a = GetClock().GetNanoseconds();
    EXPECT_LE(a, GetClock().GetNanoseconds());
}
} // namespace
