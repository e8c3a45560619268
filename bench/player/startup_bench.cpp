// The player on the sample bundle (tools/bundle/sample.txt), headless with the fixed-step clock:
// - BM_HeadlessFrame: wall time of one tick (one player-loop step over the loaded first scene),
//   in this process, after one start-up.
// - BM_ProcessStartToFirstFrame: a reder-player process per iteration with --frames 1. The
//   reported time is the player's own "first frame after" figure (from its main to the end of the
//   first tick); "process_ms" is the whole process from spawn to exit, clean-up included.
// - BM_EmptySceneProcess: reder-player --frames 1 on a bundle whose one scene is empty
//   (tools/bundle/empty.txt): the whole process from spawn to exit, and its peak resident memory
//   ("peak_rss_MiB"); --startup-steps shows where both go.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include "bench/player/RunProcess.h"
#include "platform/linux/player/PlayerHost.h"
#include "platform/linux/player/PlayerProgram.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A bundle of a description, made once per process in a temporary folder.
class SampleBundle
{
public:
    explicit SampleBundle(const char* description)
    {
        char pattern[] = "/tmp/reder-startup-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_Root = pattern;
        if (RunBenchProcess({REDER_MAKE_BUNDLE, description, BundlePath()}, m_Root + "/make.txt") != 0)
        {
            std::filesystem::remove_all(m_Root);
            m_Root.clear();
        }
    }
    ~SampleBundle()
    {
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root);
    }
    bool IsMade() const { return !m_Root.empty(); }
    std::string BundlePath() const { return m_Root + "/bundle"; }
    std::string OutputPath() const { return m_Root + "/player.txt"; }

private:
    std::string m_Root;
};

SampleBundle& GetSampleBundle()
{
    static SampleBundle s_Bundle(REDER_SAMPLE_DESCRIPTION);
    return s_Bundle;
}

SampleBundle& GetEmptyBundle()
{
    static SampleBundle s_Bundle(REDER_EMPTY_DESCRIPTION);
    return s_Bundle;
}

// One start-up per process: the host stays up for every run of BM_HeadlessFrame and stops in main.
HostOptions s_Options;
std::unique_ptr<PlayerHost> s_Host;

void BM_HeadlessFrame(benchmark::State& state)
{
    if (!s_Host)
    {
        if (!GetSampleBundle().IsMade())
        {
            state.SkipWithError("reder-make-bundle failed");
            return;
        }
        s_Options.bundlePath = GetSampleBundle().BundlePath();
        s_Host.reset(new PlayerHost("bench_player_startup", s_Options, GetPlayerProgramLists()));
        if (!s_Host->Start())
        {
            state.SkipWithError("the player did not start on the sample bundle");
            return;
        }
    }
    for (auto _ : state)
        s_Host->RunFrame();
    state.counters["objects"] = double(s_Host->GetSummary().objectsLoaded);
}
BENCHMARK(BM_HeadlessFrame);

void BM_ProcessStartToFirstFrame(benchmark::State& state)
{
    if (!GetSampleBundle().IsMade())
    {
        state.SkipWithError("reder-make-bundle failed");
        return;
    }
    const std::regex firstFrame("first frame after ([0-9.]+) ms");
    double processMilliseconds = 0.0;
    for (auto _ : state)
    {
        const auto begin = std::chrono::steady_clock::now();
        int status = RunBenchProcess({REDER_PLAYER, "--frames", "1", GetSampleBundle().BundlePath()}, GetSampleBundle().OutputPath());
        const auto end = std::chrono::steady_clock::now();
        std::smatch match;
        const std::string output = ReadFile(GetSampleBundle().OutputPath());
        if (status != 0 || !std::regex_search(output, match, firstFrame))
        {
            state.SkipWithError("reder-player --frames 1 failed");
            return;
        }
        state.SetIterationTime(std::stod(match[1].str()) * 1e-3);
        processMilliseconds += std::chrono::duration<double, std::milli>(end - begin).count();
    }
    state.counters["process_ms"] = benchmark::Counter(processMilliseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_EmptySceneProcess(benchmark::State& state)
{
    if (!GetEmptyBundle().IsMade())
    {
        state.SkipWithError("reder-make-bundle failed");
        return;
    }
    std::vector<double> peaks;
    for (auto _ : state)
    {
        rusage usage{};
        const auto begin = std::chrono::steady_clock::now();
        const int status = RunBenchProcess({REDER_PLAYER, "--frames", "1", GetEmptyBundle().BundlePath()}, GetEmptyBundle().OutputPath(), &usage);
        const auto end = std::chrono::steady_clock::now();
        if (status != 0)
        {
            state.SkipWithError("reder-player --frames 1 failed on the empty scene");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        peaks.push_back(double(usage.ru_maxrss) / 1024.0);
    }
    std::sort(peaks.begin(), peaks.end());
    state.counters["peak_rss_MiB"] = peaks.empty() ? 0.0 : peaks[peaks.size() / 2];
}
BENCHMARK(BM_EmptySceneProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_Host)
        s_Host->Stop();
    return 0;
}
