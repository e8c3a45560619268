// The run-time side of one audio mixer as plain functions over its immutable definition and a
// mutable record: a tree of kit channel groups with the definition's effects, sends and ducking,
// the parameter values blended between snapshots and applied when they change, and suspension
// of an idle mixer. Main thread only; the effects process on the kit's mixer thread.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/audio/fmod/FMODApi.h"
#include "engine/audio/mixer/MixerDefinition.h"
#include "engine/audio/mixer/MixerEffects.h"

struct MixerRuntime
{
    std::vector<FMOD::ChannelGroup*> groups;
    std::vector<FMOD::DSP*> vuFaderDSPs;
    std::vector<FaderState> embeddedFaders;
    std::vector<FaderState> vuFaders;
    std::vector<MixerEffectInstance> effects;
    std::vector<float> startValues;
    std::vector<float> currentValues;
    std::vector<float> previousValues;
    std::vector<uint8_t> changed;
    std::vector<float> exposedOverrides;   // -inf: not overridden
    float transitionProgress = 1.0f;
    float transitionTime = 0.0f;
    std::vector<float> blendTargets;
    bool blendMode = false;
    int32_t snapshotIndex = 0;
    std::vector<uint8_t> groupMuted;
    FMOD::ChannelGroup* muteGroup = nullptr;
    std::vector<float> sideChainMemory;
    uint32_t sampleRate = 48000;
    const MixerDefinition* definition = nullptr;
};

// Null, after "Mixer is not initialized", for a definition that does not hold together.
MixerRuntime* CreateMixerRuntime(const MixerDefinition& definition, FMOD::System* system, int32_t startSnapshot, bool enableSuspend);
void DestroyMixerRuntime(MixerRuntime* runtime, FMOD::System* system);
// suspendThreshold: a linear power.
void UpdateMixerRuntime(MixerRuntime& runtime, FMOD::System* system, float deltaTime, float suspendThreshold);
void SetMixerSuspended(MixerRuntime& runtime, bool suspended);
bool IsMixerSuspended(const MixerRuntime& runtime);
int32_t FindMixerGroup(const MixerDefinition& definition, const MixerGuid& guid);
// Null for an unknown group, the mute group for a muted one.
FMOD::ChannelGroup* GetMixerGroupChannelGroup(const MixerRuntime& runtime, const MixerGuid& guid);
void AttachMixerOutput(MixerRuntime& runtime, FMOD::ChannelGroup* parent);
void ApplyEffectBypass(MixerRuntime& runtime);
void SetMixerGroupMuted(MixerRuntime& runtime, int32_t group, bool muted);
// Moves the parameters from the values in force to the snapshot's over the time (at the next
// update for 0); the updates carry it out. An index outside the snapshots changes nothing.
void TransitionMixerToSnapshot(MixerRuntime& runtime, int32_t snapshot, float seconds);
