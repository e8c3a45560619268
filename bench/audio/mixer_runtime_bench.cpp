// An audio mixer's runtime under load: 16 groups with faders, 4 sends into 2 receives and 2 ducks,
// fed by 32 voices, mixed by the kit stand-in; and a sample provider's queue and delivery. The
// figures: microseconds per 1024-frame block, and nanoseconds per frame through a provider.
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/mixer/MixerRuntime.h"
#include "platform/linux/fmod/FMODStandIn.h"

namespace
{
MixerDefinition SixteenGroups()
{
    MixerDefinition definition;
    MixerSnapshotDef snapshot;
    for (uint32_t i = 0; i < 16; ++i)
    {
        MixerGroupDef group;
        group.parent = i == 0 ? 0 : int32_t(i < 4 ? 0 : i % 4);
        group.volumeParameter = int32_t(snapshot.values.size());
        snapshot.values.push_back(-3.0f);
        definition.groups.push_back(group);
        definition.groupGuids.push_back(MixerGuid{{i + 1, 0, 0, 0}});
        definition.groupNames.push_back("Group");
        MixerEffectDef fader;
        fader.type = kMixerEffectFader;
        fader.group = int32_t(i);
        definition.effects.push_back(fader);
    }
    // Receives and ducks on groups 1 and 2; sends from groups 4..7.
    const int32_t sendLevel = int32_t(snapshot.values.size());
    snapshot.values.push_back(-6.0f);
    for (int32_t i = 0; i < 2; ++i)
    {
        MixerEffectDef receive;
        receive.type = kMixerEffectReceive;
        receive.group = 1 + i;
        definition.effects.push_back(receive);
        MixerEffectDef duck;
        duck.type = kMixerEffectDuckVolume;
        duck.group = 1 + i;
        definition.effects.push_back(duck);
    }
    const int32_t firstReceive = 16;
    for (int32_t i = 0; i < 4; ++i)
    {
        MixerEffectDef send;
        send.type = kMixerEffectSend;
        send.group = 4 + i;
        send.sendTarget = firstReceive + 2 * (i % 2);
        send.wetLevelParameter = sendLevel;
        definition.effects.push_back(send);
    }
    definition.sideChainBufferCount = 4;
    definition.snapshots = {snapshot};
    return definition;
}

std::vector<float> Tone(uint32_t frames)
{
    std::vector<float> samples(size_t(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.1f * std::sin(float(i / 2) * 0.0576f);
    return samples;
}

FMOD_RESULT ToneRead(FMOD_DSP_STATE*, float*, float* out, unsigned int length, int, int outChannels)
{
    for (unsigned int i = 0; i < length * unsigned(outChannels); ++i)
        out[i] = 0.05f;
    return FMOD_OK;
}

void BM_MixerOf16GroupsUnder32Voices(benchmark::State& state)
{
    fmodstandin::ResetHostSettings();
    fmodstandin::GetHostSettings().captureLimitFrames = 0;
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->init(64, 0, nullptr);
    const MixerDefinition definition = SixteenGroups();
    MixerAllocator allocator;
    MixerRuntime* runtime = CreateMixerRuntime(definition, system, allocator, 0, false);
    FMOD::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    AttachMixerOutput(*runtime, master);
    FMOD_DSP_DESCRIPTION description{};
    description.read = &ToneRead;
    std::vector<FMOD::DSP*> voices;
    for (int i = 0; i < 32; ++i)
    {
        FMOD::DSP* voice = nullptr;
        system->createDSP(&description, &voice);
        FMOD::Channel* channel = nullptr;
        system->playDSP(FMOD_CHANNEL_FREE, voice, false, &channel);
        channel->setChannelGroup(runtime->groups[size_t(i % 16)]);
        voices.push_back(voice);
    }
    fmodstandin::SystemImpl& kit = fmodstandin::AsImpl(system);
    for (auto _ : state)
        kit.Mix(1024);
    state.counters["us_per_block"] = benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DestroyMixerRuntime(runtime, definition, system, allocator);
    for (FMOD::DSP* voice : voices)
        voice->release();
    system->release();
}
BENCHMARK(BM_MixerOf16GroupsUnder32Voices)->Unit(benchmark::kMicrosecond);

void BM_ProviderQueueAndDeliver48000Frames(benchmark::State& state)
{
    std::shared_ptr<AudioSampleProvider> provider;
    AudioSampleProvider::Acquire(AudioSampleProvider::Create(2, 48000), provider);
    const std::vector<float> tone = Tone(1024);
    std::vector<float> out(tone.size());
    for (auto _ : state)
        for (int block = 0; block < 47; ++block)
        {
            provider->QueueSampleFrames(tone.data(), 1024);
            benchmark::DoNotOptimize(provider->ConsumeSampleFrames(out.data(), uint32_t(out.size())));
        }
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * 47.0 * 1024.0 * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    AudioSampleProvider::Destroy(provider->GetId());
}
BENCHMARK(BM_ProviderQueueAndDeliver48000Frames)->Unit(benchmark::kMicrosecond);
} // namespace
