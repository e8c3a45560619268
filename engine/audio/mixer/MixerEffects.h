// The mixer's own DSP effects, described like native plug-ins: the group faders ("EmbeddedFader",
// "VUFader"), side-chain ducking ("Duck Volume"), sends and receives; and the fast conversions of
// dB and smoothing times the runtime and the effects use.
#pragma once
#include <cstdint>
#include "engine/audio/fmod/FMODApi.h"

struct AudioEffectDefinition;

// Shared by a fader DSP (mixer thread) and the runtime (main thread) through plain fields.
struct FaderState
{
    enum : uint32_t
    {
        kApplyGain = 1,
        kMaster = 2,
        kTrackLevel = 4,   // the overall level decides on suspension
    };
    float targetGain;
    float currentGain;
    float levelCoefficient;
    float overallLevel;    // smoothed power of the block peak
    uint32_t flags;
    int32_t hold;          // sample frames the mixer stays awake; -1 while suspended
};

struct MixerEffectInstance
{
    FMOD::DSP* dsp;
    FMOD::DSPConnection* wetConnection;
    FMOD::DSPConnection* dryConnection;
    float level;           // linear wet or send gain last applied
    float sendRamp;        // the send gain reached at the end of the last block
    float* sideChainBuffer;
};

enum class MixerInternalEffect
{
    DuckVolume,
    Receive,
    Send,
    EmbeddedFader,
    VUFader,
};
const AudioEffectDefinition& GetMixerEffectDefinition(MixerInternalEffect effect);

// 2^x by a quadratic on the fraction; x is clamped at -127.
float FastPow2(float x);
// 0 at or below -80 dB.
float DbToGain(float db);
float DbToPower(float db);
// The per-sample coefficient that covers the fraction of a step within samples (1 for none).
float SmoothingCoefficient(float fraction, float samples);
void InitFaderState(FaderState& state, uint32_t sampleRate);
