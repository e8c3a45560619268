#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/video/avf/MediaLoaderSteps.h"

namespace
{
TEST(MediaLoaderSteps, CompositionTimesDivideOnTheKitsTerms)
{
    const VideoMediaTime finer = DivideTime(VideoMediaTime::Make(3000, 600), 4);
    EXPECT_EQ(finer.value, 3000);
    EXPECT_EQ(finer.timescale, 2400);
    // A time scale that would overflow scales the value instead.
    const VideoMediaTime scaled = DivideTime(VideoMediaTime::Make(8000, 1000000000), 4);
    EXPECT_EQ(scaled.value, 2000);
    EXPECT_EQ(scaled.timescale, 1000000000);
    EXPECT_FALSE(DivideTime(VideoMediaTime::Make(0, 600), 0).IsValid());
    EXPECT_NE(DivideTime(VideoMediaTime::Make(5, 600), 0).flags & 4u, 0u);    // positive infinity
    EXPECT_NE(DivideTime(VideoMediaTime::Make(-5, 600), 0).flags & 8u, 0u);   // negative infinity
}

TEST(MediaLoaderSteps, RateChangeSeeksAreLooseOnlyAheadOfThePlayback)
{
    const struct
    {
        float rate;
        int32_t multiplier;
        double before, after;
    } cases[] = {{-1.0f, 1, 0.5, 0.0}, {2.0f, 1, 0.0, 1.0}, {4.0f, 4, 0.0, 0.5}, {-6.0f, 8, 0.375, 0.0}};
    for (const auto& c : cases)
    {
        const MediaSeekTolerances tolerances = RateChangeSeekTolerances(c.rate, c.multiplier, 1000);
        EXPECT_DOUBLE_EQ(tolerances.before.Seconds(), c.before) << c.rate;
        EXPECT_DOUBLE_EQ(tolerances.after.Seconds(), c.after) << c.rate;
    }
}

TEST(MediaLoaderSteps, BackslashesBecomeSlashesWithOneWarning)
{
    LogCapture log;
    EXPECT_EQ(NormalizeLoaderURL("clips\\intro\\a.mp4"), "clips/intro/a.mp4");
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to '/'.\n"
                               "clips\\intro\\a.mp4\n"));
    EXPECT_EQ(NormalizeLoaderURL("clips/b.mp4"), "clips/b.mp4");
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(IsHttpURL("HTTPS://example.test/a.mp4"));
    EXPECT_FALSE(IsHttpURL("file:///a.mp4"));
}

TEST(MediaLoaderSteps, FailedTracksReopenFourTimesThenTheLoadFails)
{
    const char* const keys[] = {"tracks", "playable", "duration"};
    const bool tracksFailed[] = {false, true, true};
    MediaLoaderKeyLoading loading;
    for (int attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(loading.Check(keys, tracksFailed, 3), MediaLoaderKeyLoading::kReopen) << attempt;
    EXPECT_EQ(loading.Check(keys, tracksFailed, 3), MediaLoaderKeyLoading::kFailed);

    // Any other key fails at once; a load of all keys starts the count afresh.
    MediaLoaderKeyLoading other;
    const bool durationFailed[] = {true, true, false};
    EXPECT_EQ(other.Check(keys, durationFailed, 3), MediaLoaderKeyLoading::kFailed);
    const bool allLoaded[] = {true, true, true};
    EXPECT_EQ(loading.Check(keys, allLoaded, 3), MediaLoaderKeyLoading::kLoaded);
    EXPECT_EQ(loading.GetFailedTracksAttempts(), 0);
}
}
