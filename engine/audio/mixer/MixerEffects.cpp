#include "engine/audio/mixer/MixerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/audio/AudioEffectPlugins.h"
#include "engine/core/memory/Memory.h"

namespace
{
struct DuckState
{
    float envelope;
    float gain;
    float gainStep;
    float parameters[7];   // threshold, ratio, attack, release, make-up, knee, side-chain mix
    int32_t countdown;
};

enum DuckParameter
{
    kThreshold,
    kRatio,
    kAttackTime,
    kReleaseTime,
    kMakeUpGain,
    kKnee,
    kSidechainMix,
};

int32_t FaderProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t channels)
{
    FaderState& fader = *static_cast<FaderState*>(state->effectData);
    const size_t samples = size_t(length) * size_t(channels);
    if ((fader.flags & FaderState::kApplyGain) != 0 && std::fabs(fader.targetGain - 1.0f) >= 0.001f)
    {
        float gain = fader.currentGain;
        const float step = length > 0 ? (fader.targetGain - fader.currentGain) / float(length) : 0.0f;
        for (uint32_t frame = 0; frame < length; ++frame)
        {
            for (int32_t c = 0; c < channels; ++c)
                out[size_t(frame) * size_t(channels) + size_t(c)] = gain * in[size_t(frame) * size_t(channels) + size_t(c)];
            gain += step;
        }
        fader.currentGain = gain;
    }
    else if (in != out)
        memcpy(out, in, samples * sizeof(float));
    if ((fader.flags & FaderState::kTrackLevel) != 0)
    {
        for (uint32_t frame = 0; frame < length; ++frame)
        {
            float peak = 0.0f;
            for (int32_t c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(out[size_t(frame) * size_t(channels) + size_t(c)]));
            fader.overallLevel += (peak * peak - fader.overallLevel) * fader.levelCoefficient + 1e-16f;
        }
        if (fader.hold > 0)
            fader.hold = std::max(0, fader.hold - int32_t(length));
    }
    return 0;
}

int32_t DuckCreate(AudioEffectState* state)
{
    DuckState* duck = REDER_NEW(DuckState, kMemAudio)();
    memset(duck, 0, sizeof(DuckState));
    const float defaults[7] = {-10.0f, 2.0f, 0.1f, 0.3f, 0.0f, 10.0f, 1.0f};
    memcpy(duck->parameters, defaults, sizeof(defaults));
    state->effectData = duck;
    return 0;
}

int32_t DuckRelease(AudioEffectState* state)
{
    REDER_DELETE(static_cast<DuckState*>(state->effectData), kMemAudio);
    state->effectData = nullptr;
    return 0;
}

int32_t DuckSetParameter(AudioEffectState* state, int32_t index, float value)
{
    if (index >= 0 && index < 7)
        static_cast<DuckState*>(state->effectData)->parameters[index] = value;
    return 0;
}

float SmoothingOf(float seconds, float samplesPerSecond)
{
    const float samples = seconds * samplesPerSecond;
    return samples > 0.0f ? 1.0f - std::pow(0.0099999905f, 1.0f / samples) : 1.0f;
}

int32_t DuckProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t channels)
{
    DuckState& duck = *static_cast<DuckState*>(state->effectData);
    const float* sideChain = state->sideChainBuffer;
    const float* p = duck.parameters;
    const float rate = float(state->sampleRate) * float(channels);
    const float attack = SmoothingOf(p[kAttackTime], rate);
    const float release = SmoothingOf(p[kReleaseTime], rate);
    const float makeUp = std::pow(10.0f, p[kMakeUpGain] * 0.05f);
    const float inverseThreshold = std::pow(10.0f, -p[kThreshold] * 0.1f);
    const float kneeLow = std::pow(10.0f, -p[kKnee] * 0.1f);
    const float kneeHigh = std::pow(10.0f, p[kKnee] * 0.1f);
    const float exponent = (1.0f / p[kRatio] - 1.0f) * 0.5f;
    const float kneeFactor = exponent * 0.025f / (p[kKnee] > 0.0f ? p[kKnee] : 1.0f);
    for (uint32_t frame = 0; frame < length; ++frame)
    {
        const size_t base = size_t(frame) * size_t(channels);
        float peak = 1e-11f;
        for (int32_t c = 0; c < channels; ++c)
        {
            const float source = in[base + size_t(c)];
            const float x = source + ((sideChain != nullptr ? sideChain[base + size_t(c)] : 0.0f) - source) * p[kSidechainMix];
            peak = std::max(peak, x * x);
        }
        duck.envelope += (peak - duck.envelope) * (peak > duck.envelope ? attack : release) + 1e-16f;
        // A new target every 8 frames, reached linearly over those 8.
        if (--duck.countdown > 0)
            duck.gain += duck.gainStep;
        else
        {
            duck.countdown = 8;
            const float level = duck.envelope * inverseThreshold;
            float target = makeUp * std::pow(level, exponent);
            if (level < kneeLow)
                target = makeUp;
            else if (level < kneeHigh)
            {
                const float x = 10.0f * std::log10(level) + p[kKnee];
                target = makeUp * std::pow(10.0f, kneeFactor * x * x);
            }
            duck.gainStep = (target - duck.gain) * 0.125f;
            duck.gain += duck.gainStep;
        }
        for (int32_t c = 0; c < channels; ++c)
            out[base + size_t(c)] = in[base + size_t(c)] * duck.gain;
    }
    return 0;
}

int32_t SendProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t channels)
{
    MixerEffectInstance& send = *static_cast<MixerEffectInstance*>(state->effectData);
    float* target = state->sideChainBuffer;
    const size_t samples = size_t(length) * size_t(channels);
    float ramp = send.sendRamp;
    const float step = samples > 0 ? (send.level - ramp) / float(samples) : 0.0f;
    for (size_t i = 0; i < samples; ++i)
    {
        out[i] = in[i];
        if (target != nullptr)
            target[i] += ramp * in[i];
        ramp += step;
    }
    send.sendRamp = ramp;
    return 0;
}

int32_t ReceiveProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t channels)
{
    const float* buffer = state->sideChainBuffer;
    const size_t samples = size_t(length) * size_t(channels);
    for (size_t i = 0; i < samples; ++i)
        out[i] = in[i] + (buffer != nullptr ? buffer[i] : 0.0f);
    return 0;
}

AudioEffectParameterDefinition DuckParameterDefinition(const char* name, const char* unit, const char* description, float minimum, float maximum,
                                                       float defaultValue, float displayScale, float displayExponent)
{
    AudioEffectParameterDefinition definition{};
    strncpy(definition.name, name, sizeof(definition.name) - 1);
    strncpy(definition.unit, unit, sizeof(definition.unit) - 1);
    definition.description = description;
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.defaultValue = defaultValue;
    definition.displayScale = displayScale;
    definition.displayExponent = displayExponent;
    return definition;
}

AudioEffectParameterDefinition s_DuckParameters[7] = {
    DuckParameterDefinition("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f),
    DuckParameterDefinition("Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f),
    DuckParameterDefinition("Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f),
    DuckParameterDefinition("Sidechain Mix", "%",
                            "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f, 1.0f,
                            100.0f, 1.0f),
};

AudioEffectDefinition MakeDefinition(const char* name, uint64_t flags, AudioEffectProcessCallback process)
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = flags;
    strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.process = process;
    return definition;
}

AudioEffectDefinition MakeDuckDefinition()
{
    AudioEffectDefinition definition = MakeDefinition("Duck Volume", kAudioEffectSideChainTarget, &DuckProcess);
    definition.create = &DuckCreate;
    definition.release = &DuckRelease;
    definition.setFloatParameter = &DuckSetParameter;
    definition.parameterCount = 7;
    definition.parameterDefinitions = s_DuckParameters;
    return definition;
}
} // namespace

const AudioEffectDefinition& GetMixerEffectDefinition(MixerInternalEffect effect)
{
    static const AudioEffectDefinition definitions[] = {
        MakeDuckDefinition(),
        MakeDefinition("Receive", kAudioEffectSideChainTarget, &ReceiveProcess),
        MakeDefinition("Send", 0, &SendProcess),
        MakeDefinition("EmbeddedFader", 0, &FaderProcess),
        MakeDefinition("VUFader", 0, &FaderProcess),
    };
    return definitions[int(effect)];
}

float FastPow2(float x)
{
    // A definition's levels may be anything: NaN counts as the smallest, past 128 is infinite anyway.
    x = x > -127.0f ? std::min(x, 128.0f) : -127.0f;
    const float whole = std::floor(x);
    const float fraction = x - whole;
    return std::ldexp(1.0f + 0.6822701f * fraction + 0.31772992f * fraction * fraction, int(whole));
}

float DbToGain(float db)
{
    return db <= -80.0f ? 0.0f : FastPow2(3.3229959f * 0.05f * db);
}

float DbToPower(float db)
{
    return FastPow2(3.3229959f * 0.1f * db);
}

float SmoothingCoefficient(float fraction, float samples)
{
    if (samples <= 0.0f)
        return 1.0f;
    const float x = 1.0f - fraction;
    uint32_t bits;
    memcpy(&bits, &x, sizeof(bits));
    const float exponent = float((bits >> 23) & 0xff);
    const uint32_t mantissaBits = (bits & 0x7fffffu) | 0x3f800000u;
    float mantissa;
    memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float d = mantissa - 1.0f;
    const float log2 = exponent - 127.0f + d * 1.4379071f + d * d * (0.19438113f * d - 0.6322882f);
    return 1.0f - FastPow2(log2 / samples);
}

void InitFaderState(FaderState& state, uint32_t sampleRate)
{
    state.levelCoefficient = SmoothingCoefficient(0.99f, 0.3f * float(sampleRate));
}
