// RederEngine.Audio.AudioClipPlayable and AudioMixerPlayable: value types over one playable
// handle. The checking constructors refuse a valid handle of another playable type.
#pragma once
#include "api/core/Playable.h"

namespace RederEngine
{
class AudioClip;
}

namespace RederEngine::Audio
{
struct AudioClipPlayable
{
    Playables::PlayableHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<AudioClipPlayable>::ClassOf(); }

    AudioClipPlayable() = default;
    // System.InvalidCastException for a valid handle of another playable type.
    explicit AudioClipPlayable(Playables::PlayableHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableHandle handle);

    // The duration is the clip's length (none without a clip).
    static AudioClipPlayable Create(Playables::PlayableGraph graph, Ref<AudioClip> clip, bool looping);
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    static Playables::Playable op_Implicit(AudioClipPlayable playable) { return Playables::Playable(playable.m_Handle); }
    static AudioClipPlayable op_Explicit(Playables::Playable playable) { return AudioClipPlayable(playable.GetHandle()); }
    bool Equals(AudioClipPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }

    Ref<AudioClip> GetClip() const;
    bool GetLooped() const;
    bool IsChannelPlaying() const;
    // Deprecated: "IsPlaying() has been deprecated. Use IsChannelPlaying() instead (RederUpgradable) -> IsChannelPlaying()".
    bool IsPlaying() const { return IsChannelPlaying(); }
    double GetStartDelay() const;
    double GetPauseDelay() const;
    // Plays from startTime after startDelay for duration (0 or less: to the end).
    void Seek(double startTime, double startDelay, double duration) const;

private:
    void SetStartDelay(double delay) const;
    void SetPauseDelay(double delay) const;
};

struct AudioMixerPlayable
{
    Playables::PlayableHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<AudioMixerPlayable>::ClassOf(); }

    AudioMixerPlayable() = default;
    explicit AudioMixerPlayable(Playables::PlayableHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableHandle handle);

    static AudioMixerPlayable Create(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeInputVolumes);
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    static Playables::Playable op_Implicit(AudioMixerPlayable playable) { return Playables::Playable(playable.m_Handle); }
    static AudioMixerPlayable op_Explicit(Playables::Playable playable) { return AudioMixerPlayable(playable.GetHandle()); }
    bool Equals(AudioMixerPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};
} // namespace RederEngine::Audio

REDER_VALUE_TYPE(RederEngine::Audio::AudioClipPlayable);
REDER_VALUE_TYPE(RederEngine::Audio::AudioMixerPlayable);
