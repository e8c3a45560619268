// Tick time, hash combining and the active interval index.
#include <gtest/gtest.h>
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/TickTime.h"
#include "packages/timeline/tests/TimelineTestTypes.h"

namespace
{
using namespace RederEngine::Timeline;
using ElementList = System::Collections::Generic::List<ScheduledElement>;
using timeline_tests::FixedInterval;

// The runtime must run: the conversions raise managed exceptions.
class TickTimeTest : public DirectorTest
{
};

TEST_F(TickTimeTest, SecondsRoundToTheNearestTick)
{
    EXPECT_EQ(TickTime::SecondsToTicks(1.0), 1000000000000);
    EXPECT_EQ(TickTime::SecondsToTicks(1.0000000000004), TickTime::SecondsToTicks(1.0));
    EXPECT_EQ(TickTime::SecondsToTicks(1.0000000000006), 1000000000001);
    EXPECT_EQ(TickTime::SecondsToTicks(-1.4e-12), 0) << "toward zero after the shift";
    EXPECT_EQ(TickTime::SecondsToTicks(-1.6e-12), -1);
    EXPECT_EQ(TickTime::SecondsToTicks(9e6), 9000000000000000000);
    EXPECT_EQ(ThrownText([] { TickTime::SecondsToTicks(1e7); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(ThrownText([] { TickTime::SecondsToTicks(std::nan("")); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
}

TEST_F(TickTimeTest, HashCombineFoldsFromTheLeft)
{
    EXPECT_EQ(HashCombine(0, 0), -1640531527);
    EXPECT_EQ(HashCombine(1, 2, 3), HashCombine(HashCombine(1, 2), 3));
    EXPECT_EQ(HashCombine(-8, 5), int32_t(uint32_t(-8) ^ (5u + 0x9E3779B9u + (uint32_t(-8) << 6) + uint32_t(-2))));
}

} // namespace

namespace
{
Ref<FixedInterval> Interval(int64_t start, int64_t end)
{
    Ref<FixedInterval> element = New<FixedInterval>();
    element->start = start;
    element->end = end;
    return element;
}

std::vector<int64_t> StartsFoundAt(ActiveIntervalIndex& index, int64_t tick)
{
    Ref<ElementList> found = New<ElementList>();
    index.CollectActive(tick, 1, found);
    std::vector<int64_t> starts;
    for (int32_t i = 0; i < found->get_Count(); ++i)
        starts.push_back(static_cast<FixedInterval*>((*found)[i].Get())->start);
    std::sort(starts.begin(), starts.end());
    return starts;
}

class IntervalIndexTest : public DirectorTest
{
};

TEST_F(IntervalIndexTest, NineElementsMakeOneLeafAndTenAnInnerRoot)
{
    for (int32_t count : {9, 10})
    {
        Ref<ActiveIntervalIndex> index = New<ActiveIntervalIndex>();
        for (int32_t i = 0; i < count; ++i)
            index->Add(Interval(i * 10, i * 10 + 5));
        StartsFoundAt(*index, 0);
        if (count == 9)
            EXPECT_EQ(index->get_NodeCount(), 1);
        else
            EXPECT_GT(index->get_NodeCount(), 1);
        EXPECT_NE((*index->m_Nodes)[0].m_Centre == IntervalNode::kLeaf, count == 10);
    }
}

TEST_F(IntervalIndexTest, IntervalsAreHalfOpenAndEmptyOnesAreNeverFound)
{
    Ref<ActiveIntervalIndex> index = New<ActiveIntervalIndex>();
    index->Add(Interval(2, 5));
    index->Add(Interval(3, 3));
    for (int64_t tick : {2, 3, 4})
        EXPECT_EQ(StartsFoundAt(*index, tick), std::vector<int64_t>{2}) << tick;
    EXPECT_TRUE(StartsFoundAt(*index, 1).empty());
    EXPECT_TRUE(StartsFoundAt(*index, 5).empty());
}

TEST_F(IntervalIndexTest, AnElementAddedAfterAQueryIsFoundByTheNext)
{
    Ref<ActiveIntervalIndex> index = New<ActiveIntervalIndex>();
    for (int32_t i = 0; i < 12; ++i)
        index->Add(Interval(i * 10, i * 10 + 5));
    EXPECT_TRUE(StartsFoundAt(*index, 201).empty());
    EXPECT_FALSE(index->get_dirty());
    index->Add(Interval(200, 210));
    EXPECT_TRUE(index->get_dirty());
    EXPECT_EQ(StartsFoundAt(*index, 201), std::vector<int64_t>{200});
}

TEST_F(IntervalIndexTest, TheTreeFindsWhatALinearScanFinds)
{
    Ref<ActiveIntervalIndex> index = New<ActiveIntervalIndex>();
    std::vector<std::pair<int64_t, int64_t>> spans;
    uint32_t seed = 7;
    for (int32_t i = 0; i < 300; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const int64_t start = int64_t(seed % 1000);
        const int64_t length = int64_t((seed >> 12) % 60);
        spans.push_back({start, start + length});
        index->Add(Interval(start, start + length));
    }
    for (int64_t tick = -5; tick < 1070; tick += 3)
    {
        std::vector<int64_t> expected;
        for (const auto& span : spans)
            if (span.first <= tick && tick < span.second)
                expected.push_back(span.first);
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(StartsFoundAt(*index, tick), expected) << tick;
    }
}
} // namespace
