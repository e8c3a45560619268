#include <gtest/gtest.h>
#include "engine/video/avf/MediaLoaderRates.h"

namespace
{
TEST(MediaLoaderRates, TheMultiplierFollowsTheRateByPowersOfTwo)
{
    const struct
    {
        int32_t multiplier;
        float rate;
        bool pending;
        int32_t expected;
        float playerRate;
    } cases[] = {
        {1, 3.0f, false, 4, 0.75f},   // above twice: the nearest power of two
        {1, 2.0f, false, 1, 2.0f},    // within the band
        {4, 0.5f, false, 1, 0.5f},    // at or below half: back down
        {4, 3.0f, false, 4, 0.75f},
        {1, -6.0f, false, 8, -0.75f}, // reverse speeds by their size
        {1, 3.0f, true, 1, 3.0f},     // a pending change keeps the multiplier
        {2, 0.0f, false, 1, 0.0f},    // a stopped rate never picks below 1
    };
    for (const auto& c : cases)
    {
        const CompositionRate chosen = ChooseCompositionRate(c.multiplier, c.rate, c.pending);
        EXPECT_EQ(chosen.multiplier, c.expected) << c.multiplier << " " << c.rate;
        EXPECT_FLOAT_EQ(chosen.playerRate, c.playerRate) << c.multiplier << " " << c.rate;
    }
}

TEST(MediaLoaderRates, ChunksAreTheNearerPowerOfTwoWithinTheirBounds)
{
    const struct
    {
        double dataRate, frameRate;
        uint32_t expected;
    } cases[] = {
        {4000000.0, 25.0, 131072u},     // 160000 bytes a frame: 128 KiB is nearer
        {3000000.0, 1.0, 2097152u},     // 2 MiB is nearer than 4 MiB
        {3145728.0, 1.0, 4194304u},     // halfway between goes up
        {1000.0, 30.0, 131072u},        // at least 128 KiB
        {1e12, 1.0, 16777216u},         // at most 16 MiB
        {1e6, 0.0, 131072u},            // no frame rate
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeReadChunkSize(c.dataRate, c.frameRate), c.expected) << c.dataRate << " / " << c.frameRate;
}
}
