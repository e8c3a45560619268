// The audio mixer object: it owns one mixer runtime (made on first use), updates it each frame,
// feeds its master group into its output group (a group of another mixer) or the manager's
// "FX_UseVol", applies mute and solo, keeps recording taps (sinks) on group outputs and wakes
// suspended mixers downstream. The player registers none of the three classes, so no mixer is
// loaded or made there; tests register them and make mixers from definitions they build.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/mixer/MixerRuntime.h"
#include "engine/audio/sound/AudioList.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    REDER_DECLARE_CLASS(AudioMixerGroup, NamedObject)
public:
    explicit AudioMixerGroup(MemLabelId label) : NamedObject(label) {}

    PPtr<AudioMixer> m_AudioMixer;
    MixerGuid m_GroupID{};
};

// One snapshot of a mixer: its place in the mixer's snapshot list is its index in the definition.
class AudioMixerSnapshot : public NamedObject
{
    REDER_DECLARE_CLASS(AudioMixerSnapshot, NamedObject)
public:
    explicit AudioMixerSnapshot(MemLabelId label) : NamedObject(label) {}

    // Moves the mixer from the values in force to this snapshot's over the time.
    void TransitionTo(float seconds);

    PPtr<AudioMixer> m_AudioMixer;
};

// A recording tap on a group's output. A client fills it and calls AudioMixer::SyncSinks; a null
// target buffer detaches it.
struct MixerSink
{
    AudioMixerGroup* group = nullptr;
    float* targetBuffer = nullptr;
    uint32_t capacity = 0;        // samples
    uint32_t writePosition = 0;   // samples
    FMOD::DSP* dsp = nullptr;
    bool mute = false;            // the group's output is silent after the tap
};

class AudioMixer : public NamedObject
{
    REDER_DECLARE_CLASS(AudioMixer, NamedObject)
public:
    explicit AudioMixer(MemLabelId label);
    ~AudioMixer() override;

    virtual const MixerDefinition* GetDefinition() const { return m_Definition; }
    // A mixer that fades into its start snapshot begins in the first one.
    virtual int32_t GetStartSnapshotIndex() const;
    // Starts the fade into the start snapshot, when the mixer has one.
    virtual void OnRuntimeCreated();

    bool EnsureRuntime();
    void ReleaseRuntime();
    void Update(float deltaTime);
    void SyncSinks();
    void ReleaseSinks();
    void ApplyGroupStates();
    void Reroute();
    void ConnectOutput();
    FMOD::ChannelGroup* GetGroupChannelGroup(const MixerGuid& guid);
    // Reactivates this mixer and every mixer downstream.
    void WakeUp();
    MixerRuntime* GetRuntime() const { return m_Runtime; }
    // The output group's mixer, when the reference resolves.
    AudioMixer* GetOutputMixer() const;
    // The snapshot's index in m_Snapshots; -1 when it is not this mixer's.
    int32_t FindSnapshot(const AudioMixerSnapshot* snapshot) const;
    void TransitionToSnapshot(int32_t snapshot, float seconds);

    const MixerDefinition* m_Definition = nullptr;
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold = -80.0f;   // dB
    bool m_EnableSuspend = true;
    int32_t m_UpdateMode = 0;            // 0 scaled frame time, other unscaled
    // Records keep their address while their DSP refers to them.
    std::vector<std::unique_ptr<MixerSink>> m_Sinks;
    AudioListNode<AudioMixer> m_MixerNode{this};

    // In the definition's snapshot order.
    dynamic_array<PPtr<AudioMixerSnapshot>> m_Snapshots{kMemAudio};
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    // Above 0: the runtime starts in the first snapshot and moves to the start snapshot over
    // this many seconds (a mixer that fades in with its scene).
    float m_StartTransitionTime = 0.0f;

    // The runtime's memory.
    MixerAllocator m_Allocator;

private:
    MixerRuntime* m_Runtime = nullptr;
};

// The audio manager's rerouting of what feeds a mixer: every source and mixer when mixer is null.
void RerouteMixerClients(AudioMixer* mixer);
