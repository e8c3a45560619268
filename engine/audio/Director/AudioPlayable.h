// The audio nodes of a playable graph. An audio playable turns the weight with which it feeds the
// nearest audio playable above it into the volume of its own sound; channel groups are made only
// where several inputs meet. The output walks the tree below its source with the records here.
#pragma once
#include <cstdint>
#include "engine/animation/playables/Playable.h"
#include "engine/audio/fmod/FMODApi.h"
#include "engine/core/containers/DynamicArray.h"

class AudioPlayable;
class AudioSource;

// What a group's user data says during a refresh.
inline constexpr uintptr_t CHANNELGROUP_REFRESH_CLEARED = 0;
inline constexpr uintptr_t CHANNELGROUP_REFRESH_REQUIRED = 1;

// One copy per visited playable.
struct AudioTraversalData
{
    AudioSource* target;
    FMOD::System* system;
    Playable* playable;
    AudioPlayable* audioParent;
    int32_t port;          // -1 when the playable has fewer than two outputs
    float weight;          // with which the playable feeds its audio parent
    float chainWeight;     // for audibility
    bool needsOwnGroup;
    bool refresh;
    bool play;
    bool scrub;
    uint64_t dspClock;
    uint32_t sampleRate;
    dynamic_array<FMOD::ChannelGroup*>* discardList;
};

class AudioPlayable : public Playable
{
public:
    AudioPlayable() : Playable(kPlayableKindAudio) {}

    bool CanEvaluateInJob() const override { return true; }
    bool IsOfScriptType(ManagedClass* klass) const override { return Playable::IsOfScriptType(klass); }
    // Releases the owned group.
    void Cleanup() override;
    // Stops everything below and releases the groups it owns.
    void DisconnectOutput(int32_t index) override;

    virtual void Attach(FMOD::System*) {}
    virtual void ApplyPlayState(const AudioTraversalData&) {}
    virtual void Bind(FMOD::System*) {}
    virtual void AfterAttach(FMOD::System*) {}
    virtual void Detach(FMOD::System*) {}
    virtual void StopAudio() {}
    virtual void SetWeight(float weight) = 0;

    FMOD::ChannelGroup* m_ChannelGroup = nullptr;
    bool m_OwnsGroup = false;
    bool m_MixesInputs = false;
};

typedef void (*AudioVisit)(const AudioTraversalData& data);
// Pre-visit before the inputs, post-visit after them; either may be null. Only audio playables are
// visited; weights multiply through the others.
void WalkAudioGraph(AudioVisit preVisit, AudioVisit postVisit, const AudioTraversalData& data);
// The level at which the group feeds its parent (nothing without an audio manager).
void SetGroupHeadMix(FMOD::ChannelGroup* group, float mix);
// The root record of a walk that stops and releases (no target, no play).
AudioTraversalData ReleaseTraversalData(Playable* root);
void StopVisit(const AudioTraversalData& data);
void ReleaseGroupVisit(const AudioTraversalData& data);

inline constexpr const char* kAudioModuleImage = "RederEngine.AudioModule.dll";
inline constexpr const char* kAudioDirectorFile = "Modules/Audio/Public/Director/AudioPlayable";
