// The live output's ring under a main thread that steps at 60 Hz and a sink drained at 48 kHz by
// the stream's own thread, for 10 s: the under-runs (there should be none on an idle machine)
// and the worst time from a frame's feed to its hand-over to the device.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include "platform/linux/audio/AudioStream.h"

namespace
{
using Clock = std::chrono::steady_clock;

struct Mark
{
    uint64_t frames;   // cumulative
    Clock::time_point at;
};

// A sink without a clock: the stream paces it at its rate.
class TimingSink final : public AudioDevice
{
public:
    explicit TimingSink(std::vector<Mark>& marks) : m_Marks(marks) {}
    bool Write(const float*, uint32_t count) override
    {
        m_Frames += count;
        m_Marks.push_back({m_Frames, Clock::now()});
        return true;
    }
    uint32_t GetDelay() override { return 0; }
    void Stop() override {}

private:
    std::vector<Mark>& m_Marks;
    uint64_t m_Frames = 0;
};

void BM_LiveOutputRing(benchmark::State& state)
{
    const double seconds = 10.0;
    for (auto _ : state)
    {
        std::vector<Mark> fed, played;
        fed.reserve(1000);
        played.reserve(200000);
        AudioStreamFormat format;
        format.periodFrames = 160;
        format.targetFrames = 1440;
        uint64_t underruns = 0;
        {
            AudioStream stream(std::make_unique<TimingSink>(played), format);
            // The main thread: every 1/60 s it mixes the frames its clock advanced, as the kit does.
            std::thread main([&] {
                std::vector<float> block(48000 * 2, 0.1f);
                const Clock::time_point start = Clock::now();
                uint64_t total = 0;
                for (int step = 1; step <= int(seconds * 60); ++step)
                {
                    std::this_thread::sleep_until(start + std::chrono::microseconds(step * 1000000ll / 60));
                    const Clock::time_point now = Clock::now();
                    const uint64_t due = uint64_t(std::chrono::duration<double>(now - start).count() * 48000.0);
                    const uint32_t frames = uint32_t(std::min<uint64_t>(due - total, 48000));
                    stream.Feed(block.data(), frames);
                    total += frames;
                    fed.push_back({total, now});
                }
            });
            main.join();
            underruns = stream.TakeUnderrunFrames();
        }
        // Before the stream stops, every feed but the last few has been played.
        double worst = 0;
        size_t at = 0;
        for (const Mark& mark : fed)
        {
            while (at < played.size() && played[at].frames < mark.frames)
                ++at;
            if (at == played.size())
                break;
            worst = std::max(worst, std::chrono::duration<double, std::milli>(played[at].at - mark.at).count());
        }
        state.counters["underrun_frames"] = double(underruns);
        state.counters["worst_latency_ms"] = worst;
        state.counters["played_s"] = played.empty() ? 0.0 : double(played.back().frames) / 48000.0;
    }
}
BENCHMARK(BM_LiveOutputRing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
} // namespace
