// The sound kit's codecs: one second of 48 kHz stereo media decoded whole, as a voice's start or a
// bank's load-time decoding does it. Items are sample frames.
#include <benchmark/benchmark.h>
#include <string>
#include "platform/linux/wwise/AkStandIn.h"
#include "tools/audio/AudioWriters.h"
#include "tools/soundbank/RiffMediaWriter.h"

namespace
{
void Decode(benchmark::State& state, const std::vector<uint8_t>& media)
{
    AK::DecodedMedia decoded;
    std::string error;
    for (auto _ : state)
    {
        if (AK::DecodeMediaToPcm(media.data(), uint32_t(media.size()), decoded, error) != AK::ResultSuccess)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(decoded.samples.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 48000);
}

void BM_DecodeVorbisMedia(benchmark::State& state)
{
    Decode(state, soundbank::VorbisMedia(MakeTone(440.0, 0.5, 1.0, 48000, 2), 2, 48000));
}

void BM_DecodeImaAdpcmMedia(benchmark::State& state)
{
    Decode(state, soundbank::ImaAdpcmMedia(MakeTone(440.0, 0.5, 1.0, 48000, 2), 2, 48000, 2048));
}
} // namespace

BENCHMARK(BM_DecodeVorbisMedia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeImaAdpcmMedia)->Unit(benchmark::kMillisecond);
