#include <gtest/gtest.h>
#include "engine/analytics/ContinuousEvents.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"

using namespace RederEngine::Analytics;
using namespace RederEngine::Analytics::ContinuousEvent;

namespace
{
struct RecordingOwner : IContinuousEventOwner
{
    int32_t CheckEventLimits(const std::string& fullName, bool) override { return refused.count(fullName) ? 2 : 0; }
    void SetEventLimits(const std::string& fullName, uint32_t perHour, uint32_t items) override { limits[fullName] = {perHour, items}; }
    int32_t QueueEvent(BaseAnalyticsEvent& event, const std::string& prefix, uint32_t version, bool, bool) override
    {
        std::string out;
        SerializeEvent(event, out, version, prefix.empty() ? "analytics" : prefix);
        lines.push_back(out);
        return 0;
    }
    int32_t QueueEventDefault(BaseAnalyticsEvent& event, bool urgent, bool skipChecks) override { return QueueEvent(event, "", 1, urgent, skipChecks); }

    std::set<std::string> refused;
    std::map<std::string, std::pair<uint32_t, uint32_t>> limits;
    std::vector<std::string> lines;
};

EventDataConfig Sampling(const char* collector, float interval, float period, const char* thresholds = "")
{
    EventDataConfig config;
    config.collector_name = collector;
    config.interval = interval;
    config.period = period;
    config.histogram_thresholds = thresholds;
    return config;
}

template<class T>
std::function<T()> Samples(std::vector<T> values)
{
    auto index = std::make_shared<size_t>(0);
    return [values, index]() { return values[(*index)++ % values.size()]; };
}
} // namespace

TEST(ContinuousEvents, TwoFloatSamplesGiveMeanAndVariance)
{
    // The collector's time comes from the engine's clock, which stands still here.
    ManualClock clock(0);
    SetClock(&clock);
    RecordingOwner owner;
    Manager manager(owner);
    manager.RegisterCollector<float>("c", Samples<float>({1.0f, 3.0f}));
    manager.ConfigureEvent("game.speed.v2", true, Sampling("c", 0.0f, 2.0f));
    EXPECT_EQ(owner.limits["game.speed.v2"], std::make_pair(10000u, 1000u));
    manager.Update(1.0f);
    EXPECT_TRUE(owner.lines.empty());
    manager.Update(1.0f);
    ASSERT_EQ(owner.lines.size(), 1u);
    EXPECT_EQ(owner.lines[0],
              R"({"type":"game.speed.v2","msg":{"min":1.0,"max":3.0,"mean":2.0,"variance":2.0,"count":2,"elapsed_time_ms":2000,"collector_perf_ns":0,"ts":0}})");
    SetClock(nullptr);
}

TEST(ContinuousEvents, IntStatisticsAndThresholdTexts)
{
    RecordingOwner owner;
    Manager manager(owner);
    manager.RegisterCollector<int32_t>("i", Samples<int32_t>({1, 2}));
    manager.ConfigureEvent("score", true, Sampling("i", 0.0f, 10.0f, "1, 2"));
    auto& ints = static_cast<EventDataT<int32_t>&>(*manager.FindEvent("score"));
    EXPECT_EQ(ints.GetThresholds(), (std::vector<int32_t>{-2147483647, 1, 2}));
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_EQ(ints.GetMean(), 1);
    EXPECT_EQ(ints.GetM2(), 1);

    manager.RegisterCollector<float>("f", Samples<float>({0.2f}));
    manager.ConfigureEvent("blank", true, Sampling("f", 0.0f, 10.0f, "1, 2"));
    EXPECT_EQ(static_cast<EventDataT<float>&>(*manager.FindEvent("blank")).GetThresholds(), (std::vector<float>{-FLT_MAX, 0.0f, 1.0f}));
    manager.ConfigureEvent("commas", true, Sampling("f", 0.0f, 10.0f, ",,"));
    EXPECT_TRUE(static_cast<EventDataT<float>&>(*manager.FindEvent("commas")).GetThresholds().empty());
}

TEST(ContinuousEvents, HistogramBucketsAreKeyedByTheirUpperThreshold)
{
    RecordingOwner owner;
    Manager manager(owner);
    manager.RegisterCollector<float>("h", Samples<float>({0.2f, 1.0f, 5.0f}));
    manager.ConfigureEvent("a.hist.v1", true, Sampling("h", 0.0f, 3.0f, "1.5,0.5"));
    manager.Update(1.0f);
    manager.Update(1.0f);
    manager.Update(1.0f);
    ASSERT_EQ(owner.lines.size(), 1u);
    EXPECT_NE(owner.lines[0].find(R"("histogram":{"0.500000":1,"1.500000":2})"), std::string::npos) << owner.lines[0];
}

TEST(ContinuousEvents, PendingConfigurationsFlushesAndNames)
{
    RecordingOwner owner;
    Manager manager(owner);
    NamedLimitEventConfig limits;
    limits["a.b.vx"].continuous_event_config = Sampling("later", 0.0f, 1.0f);
    limits["no.period"].continuous_event_config = Sampling("later", 0.0f, 0.0f);
    limits["no.collector"].continuous_event_config = Sampling("", 0.0f, 1.0f);
    manager.ConfigureEvents(limits);
    EXPECT_EQ(manager.GetPendingCount(), 1u);
    {
        LogCapture log;
        manager.ConfigureEvents(limits);
        EXPECT_TRUE(log.HasMessage("ContinuousEvent::Manager : already have a pending event config for collector named later\n"));
    }
    EXPECT_EQ(manager.GetPendingCount(), 1u);
    manager.RegisterCollector<double>("later", Samples<double>({4.0}));
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    ASSERT_NE(manager.FindEvent("a.b.vx"), nullptr);

    manager.FlushAll();
    EXPECT_TRUE(owner.lines.empty());
    manager.Update(0.5f);
    manager.FlushAll();
    ASSERT_EQ(owner.lines.size(), 1u);
    // Version 0 ("vx") writes the plain event name and no "msg".
    EXPECT_EQ(owner.lines[0].rfind(R"({"type":"b","min":4.0,)", 0), 0u) << owner.lines[0];

    owner.refused.insert("a.b.vx");
    manager.ResetAll();
    manager.Update(1.0f);
    EXPECT_EQ(owner.lines.size(), 1u);
}

// Clear at a stop flushes what was sampled; a manager destroyed with its owner sends nothing,
// since the owner's limit tables may already be gone.
TEST(ContinuousEvents, ClearFlushesButDestructionDoesNot)
{
    RecordingOwner owner;
    {
        Manager manager(owner);
        manager.MarkStarted();
        manager.RegisterCollector<int32_t>("c", Samples<int32_t>({2}));
        manager.ConfigureEvent("game.hp.v1", true, Sampling("c", 0.0f, 10.0f));
        manager.Update(0.5f);
        manager.Clear();
        EXPECT_EQ(owner.lines.size(), 1u);

        manager.MarkStarted();
        manager.RegisterCollector<int32_t>("c", Samples<int32_t>({2}));
        manager.ConfigureEvent("game.hp.v1", true, Sampling("c", 0.0f, 10.0f));
        manager.Update(0.5f);
    }
    EXPECT_EQ(owner.lines.size(), 1u);
}

TEST(ContinuousEvents, ALongUpdateTakesOneSampleAndKeepsTheSurplus)
{
    RecordingOwner owner;
    Manager manager(owner);
    manager.RegisterCollector<float>("c", Samples<float>({2.0f}));
    manager.ConfigureEvent("x.y.v1", true, Sampling("c", 1.0f, 1.0f));
    manager.Update(3.5f);
    EXPECT_EQ(owner.lines.size(), 1u);
    manager.Update(0.0f);
    manager.Update(0.0f);
    EXPECT_EQ(owner.lines.size(), 3u);
    manager.Update(0.0f);
    EXPECT_EQ(owner.lines.size(), 3u);
}
