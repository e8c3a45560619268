// The audio mixer object: it owns one mixer runtime (made on first use), updates it each frame,
// feeds its master group into its output group (a group of another mixer) or the manager's
// "FX_UseVol", applies mute and solo, keeps recording taps (sinks) on group outputs and wakes
// suspended mixers downstream. The types are not registered in the player: tests and fixtures
// make them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/mixer/MixerRuntime.h"
#include "engine/audio/sound/AudioList.h"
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
    virtual int32_t GetStartSnapshotIndex() const { return 0; }
    virtual void OnRuntimeCreated() {}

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

    const MixerDefinition* m_Definition = nullptr;
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold = -80.0f;   // dB
    bool m_EnableSuspend = true;
    int32_t m_UpdateMode = 0;            // 0 scaled frame time, other unscaled
    // Records keep their address while their DSP refers to them.
    std::vector<std::unique_ptr<MixerSink>> m_Sinks;
    AudioListNode<AudioMixer> m_MixerNode{this};

private:
    MixerRuntime* m_Runtime = nullptr;
};

// The audio manager's rerouting of what feeds a mixer: every source and mixer when mixer is null.
void RerouteMixerClients(AudioMixer* mixer);
