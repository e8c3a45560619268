// The remote material text's wire format read from memory: a 1 MiB text, plain ASCII and with
// every fourth character two bytes wide, in reads of 4 KiB (bytes per second).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <string>
#include "game/dev/RemoteTextFetch.h"

namespace
{
std::string Message(bool wide)
{
    const int32_t characters = RemoteTextFetch::kMaxLength;
    std::string bytes{char(characters & 0xFF), char((characters >> 8) & 0xFF), char((characters >> 16) & 0xFF), char(characters >> 24)};
    for (int32_t i = 0; i < characters; ++i)
        bytes += wide && i % 4 == 0 ? std::string("\xC3\xA9") : std::string(1, char('a' + i % 26));
    return bytes;
}

void BM_ReceiveText(benchmark::State& state)
{
    const std::string bytes = Message(state.range(0) != 0);
    for (auto _ : state)
    {
        size_t at = 0;
        const RemoteTextResult result = RemoteTextFetch::Receive([&](char* into, size_t wanted) -> long {
            const size_t n = std::min(wanted, bytes.size() - at);
            std::memcpy(into, bytes.data() + at, n);
            at += n;
            return long(n);
        });
        benchmark::DoNotOptimize(result.text.data());
        if (!result.ok)
            state.SkipWithError("the text did not arrive");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ReceiveText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
