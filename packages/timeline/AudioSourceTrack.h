// Audio tracks play AudioClips through an AudioSource. A sound cannot be moved to a new time every
// frame, so each clip is scheduled a preload time ahead with a start delay and then left running;
// it is sought again only when playback starts, jumps or loops.
#pragma once
#include <cstdint>
#include "packages/timeline/ScheduledElement.h"
#include "packages/timeline/SequenceTrack.h"

namespace RederEngine
{
class AudioClip;
}

namespace RederEngine::Timeline
{
class AudioSourceClipAsset final : public Playables::PlayableAsset, public IClipFeatureSource
{
    REDER_CLASS(AudioSourceClipAsset, Playables::PlayableAsset);

    Ref<AudioClip> m_Clip;
    bool m_Loop;
    float m_PreloadTime;

    void ctor();
    Ref<AudioClip> get_clip() { return m_Clip; }
    void set_clip(Ref<AudioClip> clip) { m_Clip = clip; }
    bool get_loop() { return m_Loop; }
    void set_loop(bool loop) { m_Loop = loop; }
    float get_preloadTime() { return m_PreloadTime; }
    void set_preloadTime(float seconds) { m_PreloadTime = seconds; }
    double get_duration() override;
    // One audio output named after the asset, keyed by it.
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;
    int32_t get_clipFeatures() override { return kClipClipIn | kClipSpeed | kClipBlending | (m_Loop ? kClipLooping : 0); }
    Playables::Playable CreatePlayable(Playables::PlayableGraph graph, Ref<GameObject> owner) override;
};

// One audio clip: active from its preload time before the clip to a short tail after it.
class ScheduledAudioClip final : public ScheduledClipBase
{
    REDER_CLASS(ScheduledAudioClip, ScheduledClipBase);

    Ref<SequenceClip> m_Clip;
    Playables::Playable m_Playable;
    Playables::Playable m_Mixer;
    double m_Preload;
    double m_Tail;
    bool m_Started;

    // Pauses the playable.
    void ctor(Ref<SequenceClip> clip, Playables::Playable playable, Playables::Playable mixer, double preload, double tail);
    double get_start() override;
    double get_duration() override;
    void set_enable(bool enable) override;
    void EvaluateAt(double localTime, Playables::PlayableFrameInfo frameData) override;
};

class AudioSourceTrack final : public SequenceTrack
{
    REDER_CLASS(AudioSourceTrack, SequenceTrack);

    static constexpr double kDefaultPreload = 0.1;
    static constexpr double kTail = 0.1;


    Playables::Playable BuildTrackGraph(Playables::PlayableGraph graph, Ref<GameObject> owner, Ref<ActiveIntervalIndex> index) override;
    // A default clip of the sound, as long as it and named after it; null for null.
    Ref<SequenceClip> AddClipForAudioClip(Ref<AudioClip> clip);
    // One audio output named after the track, keyed by it.
    Ref<System::Array<Playables::PlayableBinding>> get_outputs() override;
};
} // namespace RederEngine::Timeline
