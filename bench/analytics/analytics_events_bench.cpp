// The main thread's share of analytics: one custom event with five parameters through the
// script-facing service (limit checks, serialisation, hand-over), and one frame's update of 20
// continuous events that sample every frame.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include "engine/analytics/ConfigStore.h"
#include "engine/analytics/ContinuousEvents.h"
#include "engine/analytics/RederAnalytics.h"
#include "engine/analytics/RederConnectSettings.h"

using namespace RederEngine::Analytics;

namespace
{
// Running, with the producer's hand-over dropping the record.
class BenchAnalytics : public RederAnalytics
{
public:
    explicit BenchAnalytics(const std::string& folder)
    {
        SetBaseFolder(folder);
        GetDispatcherService().Initialize("bench", 0);
        StoreState(kRunning);
    }
    int32_t HandOver(QueuedEvent*) override { return kOk; }
};

void BM_SendCustomEventWithFiveParameters(benchmark::State& state)
{
    RederConnectSettings settings;
    settings.enabled = true;
    settings.analytics.enabled = true;
    SetRederConnectSettings(&settings);
    std::string pattern = "/tmp/reder-analytics-bench-XXXXXX";
    std::string folder = ::mkdtemp(pattern.data());
    {
        BenchAnalytics service(folder);
        service.RegisterCallbacks();
        service.GetConfigStore().Update(R"({"analytics":{"events":{"custom_event":{"max_event_per_hour":4000000000}}}})", true, true, 200);
        for (auto _ : state)
        {
            UserCustomEvent event("level_complete");
            event.AddParameter("level", 12);
            event.AddParameter("score", 4200);
            event.AddParameter("time", 93.5);
            event.AddParameter("hero", std::string("reder"));
            event.AddParameter("perfect", true);
            benchmark::DoNotOptimize(service.SendCustomEvent(&event));
        }
        service.UnregisterCallbacks();
    }
    SetRederConnectSettings(nullptr);
    std::string command = "rm -rf " + folder;
    benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_SendCustomEventWithFiveParameters)->Unit(benchmark::kMicrosecond);

struct NullOwner : IContinuousEventOwner
{
    int32_t CheckEventLimits(const std::string&, bool) override { return 0; }
    void SetEventLimits(const std::string&, uint32_t, uint32_t) override {}
    int32_t QueueEvent(BaseAnalyticsEvent& event, const std::string& prefix, uint32_t version, bool, bool) override
    {
        std::string out;
        SerializeEvent(event, out, version, prefix);
        return 0;
    }
    int32_t QueueEventDefault(BaseAnalyticsEvent& event, bool urgent, bool skipChecks) override { return QueueEvent(event, "analytics", 1, urgent, skipChecks); }
};

void BM_ContinuousEventsFrameWithTwentyEvents(benchmark::State& state)
{
    NullOwner owner;
    ContinuousEvent::Manager manager(owner);
    float value = 0.0f;
    manager.RegisterCollector<float>("fps", [&value]() { return value += 0.25f; });
    for (int i = 0; i < 20; ++i)
    {
        EventDataConfig config;
        config.collector_name = "fps";
        config.interval = 0.0f;
        config.period = 60.0f;
        config.histogram_thresholds = "10,20,30,45,60";
        manager.ConfigureEvent("game.frame" + std::to_string(i) + ".v1", true, config);
    }
    for (auto _ : state)
        manager.Update(1.0f / 60.0f);
}
BENCHMARK(BM_ContinuousEventsFrameWithTwentyEvents)->Unit(benchmark::kMicrosecond);
} // namespace
