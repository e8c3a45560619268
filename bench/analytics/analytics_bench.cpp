// Analytics events: 10,000 queued events through the producer and its containers to a dispatcher
// posting to the loopback test server (µs per event on the calling thread, batches per second),
// and the cost of saving one container of 100 events.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include "engine/analytics/CloudJobWorker.h"
#include "engine/analytics/DispatcherService.h"
#include "engine/analytics/EventContainer.h"
#include "engine/analytics/QueuedEvent.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/files/FileSystem.h"
#include "engine/web/RederWebRequest.h"
#include "platform/linux/net/NetSettings.h"
#include "tests/support/NetTestServer.h"

namespace
{
std::string BenchFolder()
{
    std::string pattern = "/tmp/reder-analytics-bench-XXXXXX";
    return std::string(::mkdtemp(pattern.data()));
}

const std::string kEvent = R"({"type":"custom","t":1700000000000,"name":"level_complete","custom_params":{"level":12,"score":4200}})";

void BM_QueueEventsToTheDispatcher(benchmark::State& state)
{
    NetTestServer server;
    server.Start(NetTestServer::Options());
    for (auto _ : state)
    {
        DispatcherService service;
        service.SetServiceType(1);
        service.SetBaseFolder(BenchFolder());
        service.Initialize("bench", 0);
        DispatchConfig config;
        config.objectUrl = server.GetBaseUrl() + "/collect";
        config.maxEvents = 100;
        config.maxKilobytes = 64;
        config.maxContinuous = 0;
        service.StartDispatcher(config, {});
        service.StartProducer(R"({"appid":"bench","sessionid":1})", 100, 60);
        size_t before = server.GetRequestCount();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10000; ++i)
        {
            QueuedEvent* event = QueuedEvent::Create("analytics.custom.v1", kEvent);
            service.QueueEvent(event);
            event->Release();
        }
        double queueSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        service.StopProducer();
        server.WaitForRequests(before + 100, 120.0);
        double allSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["us_per_event_queued"] = queueSeconds * 1e6 / 10000.0;
        state.counters["batches_per_second"] = double(server.GetRequestCount() - before) / allSeconds;
        service.Shutdown();
    }
}
BENCHMARK(BM_QueueEventsToTheDispatcher)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveContainer(benchmark::State& state)
{
    std::string folder = BenchFolder();
    for (auto _ : state)
    {
        EventContainer container(folder);
        container.SetSessionHeader(R"({"appid":"bench","sessionid":1})");
        for (int i = 0; i < 100; ++i)
            container.AddEvent(kEvent, 0);
        container.Save();
    }
}
BENCHMARK(BM_SaveContainer)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    InitializeJobQueues();
    CreateFileSystem();
    InitializeWebRequestModule();
    SetHostNetworkMode(HostNetworkMode::Loopback);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CleanupWebRequestModule();
    DestroyFileSystem();
    ShutdownJobQueues();
    RunRuntimeStaticCleanUp();
    return 0;
}
