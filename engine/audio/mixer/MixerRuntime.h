// The run-time side of one audio mixer as plain functions over its immutable definition and a
// mutable record: a tree of kit channel groups with the definition's effects, sends and ducking,
// the parameter values blended between snapshots and applied when they change, and suspension
// of an idle mixer. Main thread only; the effects process on the kit's mixer thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "engine/audio/fmod/FMODApi.h"
#include "engine/audio/mixer/MixerDefinition.h"
#include "engine/audio/mixer/MixerEffects.h"

// The memory of one mixer's runtime: the record and every array of it come from here, so that a
// mixer's memory is accounted as its own.
class MixerAllocator
{
public:
    MixerAllocator() = default;
    MixerAllocator(const MixerAllocator&) = delete;
    MixerAllocator& operator=(const MixerAllocator&) = delete;

    void* allocate(size_t size, size_t alignment);
    void free(void* pointer);
    // Bytes handed out and not yet freed.
    size_t GetUsedBytes() const { return m_UsedBytes; }

private:
    std::unordered_map<void*, size_t> m_Sizes;
    size_t m_UsedBytes = 0;
};

// A runtime array on its mixer's allocator.
template<class T>
struct MixerArrayAllocator
{
    using value_type = T;
    explicit MixerArrayAllocator(MixerAllocator& allocator) : owner(&allocator) {}
    template<class U>
    MixerArrayAllocator(const MixerArrayAllocator<U>& other) : owner(other.owner)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(owner->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T* pointer, size_t) { owner->free(pointer); }
    template<class U>
    bool operator==(const MixerArrayAllocator<U>& other) const
    {
        return owner == other.owner;
    }
    MixerAllocator* owner;
};

template<class T>
using MixerArray = std::vector<T, MixerArrayAllocator<T>>;

struct MixerRuntime
{
    explicit MixerRuntime(MixerAllocator& allocator)
        : groups(MixerArrayAllocator<FMOD::ChannelGroup*>(allocator)), vuFaderDSPs(MixerArrayAllocator<FMOD::DSP*>(allocator)),
          embeddedFaders(MixerArrayAllocator<FaderState>(allocator)), vuFaders(MixerArrayAllocator<FaderState>(allocator)),
          effects(MixerArrayAllocator<MixerEffectInstance>(allocator)), startValues(MixerArrayAllocator<float>(allocator)),
          currentValues(MixerArrayAllocator<float>(allocator)), previousValues(MixerArrayAllocator<float>(allocator)),
          changed(MixerArrayAllocator<uint8_t>(allocator)), exposedOverrides(MixerArrayAllocator<float>(allocator)),
          blendTargets(MixerArrayAllocator<float>(allocator)), groupMuted(MixerArrayAllocator<uint8_t>(allocator)),
          sideChainMemory(MixerArrayAllocator<float>(allocator))
    {
    }

    MixerArray<FMOD::ChannelGroup*> groups;
    MixerArray<FMOD::DSP*> vuFaderDSPs;
    MixerArray<FaderState> embeddedFaders;
    MixerArray<FaderState> vuFaders;
    MixerArray<MixerEffectInstance> effects;
    MixerArray<float> startValues;
    MixerArray<float> currentValues;
    MixerArray<float> previousValues;
    MixerArray<uint8_t> changed;
    MixerArray<float> exposedOverrides;   // -inf: not overridden
    float transitionProgress = 1.0f;
    float transitionTime = 0.0f;
    MixerArray<float> blendTargets;
    bool blendMode = false;
    int32_t snapshotIndex = 0;
    MixerArray<uint8_t> groupMuted;
    FMOD::ChannelGroup* muteGroup = nullptr;
    MixerArray<float> sideChainMemory;
    uint32_t sampleRate = 48000;
    const MixerDefinition* definition = nullptr;
};

// Null, after "Mixer is not initialized", for a definition that does not hold together.
MixerRuntime* CreateMixerRuntime(const MixerDefinition& definition, FMOD::System* system, MixerAllocator& allocator, int32_t startSnapshot, bool enableSuspend);
void DestroyMixerRuntime(MixerRuntime* runtime, const MixerDefinition& definition, FMOD::System* system, MixerAllocator& allocator);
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
