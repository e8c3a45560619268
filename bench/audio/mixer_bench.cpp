// The kit stand-in's mixer at work: 32 voices of 48 kHz stereo 16-bit PCM, each resampled (played
// slightly off its rate), through a chain of three channel groups carrying 4 custom DSP units.
// The figures: microseconds per 1024-frame block, and that time as a share of the block's
// 21.3 ms of real time.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "platform/linux/fmod/FMODStandIn.h"

namespace
{
std::vector<uint8_t> MakeStereoTone(uint32_t frames)
{
    std::vector<uint8_t> bytes(44 + size_t(frames) * 4);
    auto put32 = [&](size_t at, uint32_t v) { memcpy(bytes.data() + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { memcpy(bytes.data() + at, &v, 2); };
    memcpy(bytes.data(), "RIFF", 4);
    put32(4, uint32_t(bytes.size() - 8));
    memcpy(bytes.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 48000);
    put32(28, 48000 * 4);
    put16(32, 4);
    put16(34, 16);
    memcpy(bytes.data() + 36, "data", 4);
    put32(40, frames * 4);
    for (uint32_t i = 0; i < frames * 2; ++i)
    {
        int16_t value = int16_t(8000.0 * std::sin(double(i / 2) * 0.0576));
        memcpy(bytes.data() + 44 + size_t(i) * 2, &value, 2);
    }
    return bytes;
}

// A one-pole low-pass with its state per instance.
struct LowPassState
{
    float memory[8];
};

FMOD_RESULT LowPassCreate(FMOD_DSP_STATE* state)
{
    state->plugindata = new LowPassState{};
    return FMOD_OK;
}

FMOD_RESULT LowPassRelease(FMOD_DSP_STATE* state)
{
    delete static_cast<LowPassState*>(state->plugindata);
    return FMOD_OK;
}

FMOD_RESULT LowPassRead(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    LowPassState& filter = *static_cast<LowPassState*>(state->plugindata);
    for (unsigned int i = 0; i < length; ++i)
        for (int c = 0; c < inChannels && c < 8; ++c)
        {
            float& memory = filter.memory[c];
            memory += 0.3f * (in[i * unsigned(inChannels) + unsigned(c)] - memory);
            out[i * unsigned(inChannels) + unsigned(c)] = memory;
        }
    return FMOD_OK;
}

void BM_MixBlockOf32ResampledVoices(benchmark::State& state)
{
    fmodstandin::ResetHostSettings();
    fmodstandin::GetHostSettings().captureLimitFrames = 0;
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->init(64, 0, nullptr);
    std::vector<uint8_t> tone = MakeStereoTone(48000 * 2);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(tone.size());
    FMOD::Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(tone.data()), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL, &info, &sound);

    FMOD::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    FMOD::ChannelGroup* groups[3] = {};
    FMOD::ChannelGroup* parent = master;
    for (int i = 0; i < 3; ++i)
    {
        system->createChannelGroup("Chain", &groups[i]);
        parent->addGroup(groups[i]);
        parent = groups[i];
    }
    FMOD_DSP_DESCRIPTION description{};
    strcpy(description.name, "LowPass");
    description.create = &LowPassCreate;
    description.release = &LowPassRelease;
    description.read = &LowPassRead;
    FMOD::DSP* units[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        system->createDSP(&description, &units[i]);
        groups[i % 3]->addDSP(units[i], nullptr);
    }
    for (int i = 0; i < 32; ++i)
    {
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->setChannelGroup(groups[2]);
        channel->setFrequency(48000.0f * (1.0f + 0.013f * float(i + 1)));
        channel->setVolume(0.03f);
        channel->setPaused(false);
    }
    fmodstandin::SystemImpl& kit = fmodstandin::AsImpl(system);
    for (auto _ : state)
        kit.Mix(1024);
    state.counters["us_per_block"] = benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The block lasts 1024 / 48000 s = 21.33 ms.
    state.counters["budget_share"] = benchmark::Counter(double(state.iterations()) * (1024.0 / 48000.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (FMOD::DSP* unit : units)
        unit->release();
    system->release();
}
BENCHMARK(BM_MixBlockOf32ResampledVoices)->Unit(benchmark::kMicrosecond);
} // namespace
