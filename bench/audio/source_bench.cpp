// The audio sources' spatial step: 200 3D sources, each computing its parameters (roll-off by
// three modes, distance curves, pan, reverb send, Doppler). Without a kit running, handing them to
// channels is not part of the figure. The figure: microseconds per update of all 200.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/audio/AudioSource.h"

namespace
{
void BM_SpatialStepOf200Sources(benchmark::State& state)
{
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 200; ++i)
    {
        auto* source = new AudioSource(kMemAudio);
        source->ResetToDefaults();
        source->SetSpatialBlend(1.0f);
        source->rolloffMode = i % 3;
        source->MaxDistance = 50.0f;
        sources.push_back(source);
    }
    SoundChannel none;
    for (auto _ : state)
    {
        for (AudioSource* source : sources)
        {
            source->UpdateParameterCache(1.0f / 60.0f);
            source->ApplyChannelParameters(none);
        }
        benchmark::DoNotOptimize(sources.front()->GetParameterCache().attenuation);
    }
    for (AudioSource* source : sources)
        delete source;
}
BENCHMARK(BM_SpatialStepOf200Sources)->Unit(benchmark::kMicrosecond);
} // namespace
