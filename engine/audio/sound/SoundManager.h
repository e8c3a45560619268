// The one place where audio data becomes kit sounds: it caches loaded sounds by resource,
// advances sounds that open in the background, starts the channels that waited for them, and
// releases disposed sounds once their opening has ended. Main thread only.
#pragma once
#include <cstdint>
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundChannel.h"
#include "engine/audio/sound/SoundHandle.h"

// A monotonic real clock in seconds, for the waits that must not follow the fixed-step host clock;
// tests inject their own. Null restores the default.
typedef double (*AudioRealClock)();
void SetAudioRealClock(AudioRealClock clock);
double GetAudioRealTime();
// How the bounded waits pass time (the default sleeps); tests inject one that advances their clock.
typedef void (*AudioRealSleep)(double seconds);
void SetAudioRealSleep(AudioRealSleep sleep);
void AudioRealSleepFor(double seconds);

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t flags, SampleClip* clip, bool forceNew);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip);
    FMOD_RESULT CreateSoundInternal(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& handle, uint32_t flags, SampleClip* clip);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int subsoundIndex, SoundHandle::LoadState state);

    void Update();
    void UpdateChannels();
    void DisposeSound(SoundHandle::Instance* instance);
    // Waits (at most two seconds of real time) until every queued sound is destroyed.
    void FlushDisposedSounds();
    void RegisterModifiedClip(SampleClip* clip);
    void UnloadClip(SampleClip* clip);
    static void OnExitPlayModeStatic();
    static void OnBeforeDomainUnloadStatic();

    AudioList<SoundChannelInstance> m_AllChannels;
    AudioList<SoundHandle::Instance> m_LoadingSounds;
    AudioList<SoundHandle::Instance> m_LoadedSounds;
    AudioList<SoundHandle::Instance> m_DisposedSounds;
    AudioList<SampleClip> m_ModifiedClips;

private:
    bool StartWaitingChannel(SoundHandle::Instance& instance, SoundChannelInstance& channel);
};

SoundManager* GetSoundManager();
