// What the audio manager drives of an audio source and a listener. The components themselves
// (their transfers, playback and spatial parameters) come with the audio-source work; they grow
// from these classes, which hold the manager's list nodes and the hooks the manager calls.
#pragma once
#include <cstdint>
#include "engine/audio/sound/AudioList.h"
#include "engine/audio/sound/SoundChannel.h"

class AudioSource
{
public:
    AudioSource() = default;
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    // After the kit was started again: the source rebuilds what it had (awake with mode 0).
    virtual void AwakeAfterKitReload() {}
    // The kit is about to close: channels, DSPs and groups go.
    virtual void ReleaseKitResources() {}
    // Paused while the player pauses, while the listener pauses (unless the source ignores it),
    // or while the source itself is paused.
    void UpdatePauseState();

    AudioListNode<AudioSource> m_SourceNode{this};
    AudioListNode<AudioSource> m_ScheduledNode{this};
    double m_ScheduledDelay = 0.0;
    bool m_HasScheduledStart = false;
    bool m_Paused = false;
    bool m_IgnoreListenerPause = false;
    SoundChannel m_Channel;   // the main channel
};

class AudioListener
{
public:
    AudioListener();
    virtual ~AudioListener() = default;
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void ApplyFilters() {}
    virtual void ReleaseFilters() {}

    AudioListNode<AudioListener> m_ListenerNode{this};
    float m_Matrix[16];
};
