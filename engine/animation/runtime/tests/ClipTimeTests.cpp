// Normalized times to clip times: looping, cycles, negative times and backwards playing.
#include <gtest/gtest.h>
#include "engine/animation/runtime/ClipTime.h"

namespace
{
TEST(ClipTime, NormalizedTimesBecomeClipTimes)
{
    struct Case
    {
        bool loop, negative;
        float time, cycleOffset, speed;
        float normalized, cycle, seconds;
    };
    // A clip from 1 s to 3 s.
    const Case cases[] = {
        {true, false, 2.25f, 0.0f, 1.0f, 0.25f, 2.0f, 1.5f},
        {true, true, -0.25f, 0.0f, 1.0f, 0.75f, -0.0f, 2.5f},
        {false, false, 1.7f, 0.5f, 1.0f, 1.0f, 0.0f, 3.0f}, // clamped; the offset does nothing
        {false, false, 0.3f, 0.0f, -1.0f, 0.7f, 0.0f, 2.4f},
        {false, false, 0.3f, 0.0f, -0.0f, 0.7f, 0.0f, 2.4f}, // a negative zero speed plays backwards
        {true, false, 0.5f, 0.75f, 1.0f, 0.25f, 1.0f, 1.5f},
    };
    for (const Case& c : cases)
    {
        const ClipTimeResult result = ComputeClipTime(c.loop, c.negative, c.time, 1.0f, 3.0f, c.cycleOffset, c.speed);
        EXPECT_FLOAT_EQ(result.normalizedTime, c.normalized) << c.time;
        EXPECT_FLOAT_EQ(result.cycle, c.cycle) << c.time;
        EXPECT_FLOAT_EQ(result.time, c.seconds) << c.time;
        EXPECT_FLOAT_EQ(result.length, 2.0f);
    }
}
} // namespace
