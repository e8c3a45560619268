#include <gtest/gtest.h>
#include <cstring>
#include "engine/core/profiler/ProfilerCategory.h"
#include "engine/core/profiler/ProfilerMarker.h"
#include "engine/core/profiler/TickClock.h"
#include "engine/core/time/Clock.h"

TEST(ProfilerCategory, NamesAndColoursFollowTheTable)
{
    struct Case
    {
        uint16_t index;
        const char* name;
        uint32_t color;
    };
    const Case cases[] = {
        {0, "Render", 0x7B9E05FF},
        {3, "Vevov Jobs", 0x3488A7FF},
        {11, "Gi", 0x882807FF},
        {22, "Internal", 0x646464BF},
        {24, "UI Layout", 0x614985FF},
        {28, "Input", 0x4EC9F0FF},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetProfilerCategoryName(c.index), c.name);
        EXPECT_EQ(GetProfilerCategoryColorValue(c.index), c.color) << c.name;
    }
    for (uint16_t i = 0; i < kProfilerCategoryCount; ++i)
        EXPECT_EQ(GetProfilerCategoryColor(i).a, i == kProfilerInternal ? 191 : 255) << "only Internal is translucent";
}

TEST(TickClock, ConvertsWithTheTimebase)
{
    const TickTimebase saved = GetTickTimebase();
    EXPECT_EQ(TicksToNanoseconds(0), 0u);
    EXPECT_EQ(TicksToSeconds(0), 0.0);

    SetTickTimebase({125, 3});
    EXPECT_EQ(TicksToNanoseconds(3), 125u);
    EXPECT_EQ(TicksToNanoseconds(1), 41u);
    EXPECT_NEAR(TicksToSeconds(1), 41.666666e-9, 1e-15);
    // The product passes 64 bits; the result does not.
    EXPECT_EQ(TicksToNanoseconds(UINT64_MAX / 256 * 3), UINT64_MAX / 256 * 125);

    SetTickTimebase({1, 0});
    EXPECT_EQ(TicksToNanoseconds(1000), 0u);
    SetTickTimebase(saved);
}

TEST(TickClock, ReadsTheEngineClock)
{
    ManualClock clock(5000);
    SetClock(&clock);
    EXPECT_EQ(GetClockTicks(), 5000u);
    clock.Advance(250);
    EXPECT_EQ(GetClockTicks(), 5250u);
    SetClock(nullptr);
}

TEST(ProfilerMarker, LinksIntoTheListWithoutAnID)
{
    EXPECT_EQ(GetProfilerManager(), nullptr);
    // Markers are static objects: the list keeps pointing at them.
    static ProfilerMarker marker(kProfilerScripts, "Test.Marker", 0);
    EXPECT_EQ(GetFirstProfilerMarker(), &marker);
    EXPECT_EQ(marker.markerID, -1);
    EXPECT_EQ(marker.category, kProfilerScripts);

    int frameStatsMarkers = 0;
    for (ProfilerMarker* m = marker.next; m != nullptr; m = m->next)
        if (std::strcmp(m->name, "FrameTime") == 0 || std::strcmp(m->name, "CollectGPUSamples") == 0)
            ++frameStatsMarkers;
    EXPECT_EQ(frameStatsMarkers, 2);
    EXPECT_EQ(gFrameTimeMarker.category, kProfilerInternal);
    EXPECT_EQ(gCollectGlobalStatsMarker.flags, 8);
}
