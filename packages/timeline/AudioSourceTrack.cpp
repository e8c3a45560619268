#include "packages/timeline/AudioSourceTrack.h"

#include <algorithm>
#include "api/audio/AudioClip.h"
#include "api/audio/AudioClipPlayable.h"
#include "api/audio/AudioPlayableOutput.h"
#include "api/audio/AudioSource.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "packages/timeline/ActiveIntervalIndex.h"
#include "packages/timeline/TrackAttributes.h"

namespace RederEngine::Timeline
{
using namespace RederEngine::Playables;
using RederEngine::Audio::AudioClipPlayable;

void AudioSourceClipAsset::ctor()
{
    ScriptableObject::ctor();
    m_PreloadTime = 0.1f;
}

double AudioSourceClipAsset::get_duration()
{
    if (!RederEngine::Object::OperatorBool(m_Clip))
        return PlayableAsset::get_duration();
    return double(m_Clip->get_samples()) / double(m_Clip->get_frequency());
}

Playable AudioSourceClipAsset::CreatePlayable(PlayableGraph graph, Ref<GameObject>)
{
    if (!RederEngine::Object::OperatorBool(m_Clip))
        return Playable::get_Null();
    return AudioClipPlayable::op_Implicit(AudioClipPlayable::Create(graph, m_Clip, m_Loop));
}

Ref<System::Array<PlayableBinding>> AudioSourceClipAsset::get_outputs()
{
    Ref<System::Array<PlayableBinding>> outputs = System::Array<PlayableBinding>::New(1);
    outputs->begin()[0] = Audio::AudioOutputBinding::Create(get_name(), this);
    return outputs;
}

void ScheduledAudioClip::ctor(Ref<SequenceClip> clip, Playable playable, Playable mixer, double preload, double tail)
{
    m_Clip = clip;
    m_Playable = playable;
    m_Mixer = mixer;
    m_Preload = preload;
    m_Tail = tail;
    m_Playable.GetHandle().Pause();
}

double ScheduledAudioClip::get_start()
{
    return std::max(0.0, m_Clip->get_start() - m_Preload);
}

double ScheduledAudioClip::get_duration()
{
    return m_Clip->get_duration() + m_Tail + m_Clip->get_start() - get_start();
}

void ScheduledAudioClip::set_enable(bool enable)
{
    PlayableHandle handle = m_Playable.GetHandle();
    if (enable)
    {
        if (handle.GetPlayState() != 1)
            handle.Play();
        return;
    }
    if (handle.GetPlayState() != 0)
    {
        handle.Pause();
        if (m_Mixer.GetHandle().IsValid())
            m_Mixer.GetHandle().SetInputWeight(handle, 0.0f);
    }
    m_Started = false;
}

void ScheduledAudioClip::EvaluateAt(double localTime, PlayableFrameInfo frameData)
{
    if (frameData.get_flagBit3())
    {
        set_enable(false);
        return;
    }
    const bool plain = (frameData.m_Flags & 1u) == 0 && !frameData.get_flagBit1() && !frameData.get_flagBit2();
    // During the tail nothing changes.
    if (get_start() + get_duration() - m_Tail < localTime)
        return;
    const float weight = m_Clip->MixInWeightAt(localTime) * m_Clip->MixOutWeightAt(localTime);
    if (m_Mixer.GetHandle().IsValid())
        m_Mixer.GetHandle().SetInputWeight(m_Playable.GetHandle(), weight);
    if (plain && m_Started)
        return;
    const double local = m_Clip->ToClipLocalTime(std::max(localTime, m_Clip->get_start()));
    double delay = std::max(m_Clip->get_start() - localTime, 0.0);
    double length = m_Clip->get_duration();
    PlayableHandle handle = m_Playable.GetHandle();
    if (handle.GetPlayableType().Get() == ManagedClassTypeObject(AudioClipPlayable::ClassOf()))
    {
        delay *= m_Clip->get_timeScale();
        length *= m_Clip->get_timeScale();
        AudioClipPlayable(handle).Seek(local, delay, length);
    }
    m_Started = true;
}

Playable AudioSourceTrack::BuildTrackGraph(PlayableGraph graph, Ref<GameObject>, Ref<ActiveIntervalIndex> index)
{
    Ref<System::Array<SequenceClip>> clips = get_ClipArray();
    Playable mixer = Audio::AudioMixerPlayable::op_Implicit(Audio::AudioMixerPlayable::Create(graph, clips->get_Length(), false));
    for (int32_t i = 0; i < clips->get_Length(); ++i)
    {
        Ref<SequenceClip> clip = clips->begin()[i];
        auto* asset = dynamic_cast<PlayableAsset*>(clip->get_asset().Get());
        if (asset == nullptr)
            continue;
        auto* audioAsset = dynamic_cast<AudioSourceClipAsset*>(asset);
        const double preload = audioAsset != nullptr ? double(audioAsset->m_PreloadTime) : kDefaultPreload;
        Playable playable = asset->CreatePlayable(graph, nullptr);
        if (!playable.GetHandle().IsValid())
            continue;
        index->Add(New<ScheduledAudioClip>(clip, playable, mixer, preload, kTail));
        graph.ConnectInternal(playable.GetHandle(), 0, mixer.GetHandle(), i);
        playable.GetHandle().SetSpeed(clip->get_timeScale());
        playable.GetHandle().SetDuration(clip->get_extendedDuration());
        mixer.GetHandle().SetInputWeight(playable.GetHandle(), 1.0f);
    }
    return mixer;
}

Ref<SequenceClip> AudioSourceTrack::AddClipForAudioClip(Ref<AudioClip> audioClip)
{
    if (audioClip.Get() == nullptr)
        return nullptr;
    Ref<SequenceClip> clip = AddDefaultClip();
    static_cast<AudioSourceClipAsset*>(clip->get_asset().Get())->m_Clip = audioClip;
    clip->set_duration(audioClip->get_length());
    clip->set_displayName(audioClip->get_name());
    return clip;
}

Ref<System::Array<PlayableBinding>> AudioSourceTrack::get_outputs()
{
    Ref<System::Array<PlayableBinding>> outputs = System::Array<PlayableBinding>::New(1);
    outputs->begin()[0] = Audio::AudioOutputBinding::Create(get_name(), this);
    return outputs;
}

REDER_CLASS_BEGIN(AudioSourceClipAsset, "RederEngine.Timeline", "AudioSourceClipAsset")
    REDER_IMPLEMENTS(IClipFeatureSource);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(m_Clip);
    REDER_FIELD(m_Loop);
    REDER_FIELD(m_PreloadTime);
    REDER_METHOD(get_clip);
    REDER_METHOD(set_clip);
    REDER_METHOD(get_loop);
    REDER_METHOD(set_loop);
    REDER_METHOD(get_preloadTime);
    REDER_METHOD(set_preloadTime);
    REDER_METHOD(get_duration);
    REDER_METHOD(get_outputs);
    REDER_METHOD(get_clipFeatures);
    REDER_METHOD(CreatePlayable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScheduledAudioClip, "RederEngine.Timeline", "ScheduledAudioClip")
    REDER_FIELD(m_Clip);
    REDER_FIELD(m_Playable);
    REDER_FIELD(m_Mixer);
    REDER_FIELD(m_Preload);
    REDER_FIELD(m_Tail);
    REDER_FIELD(m_Started);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSourceTrack, "RederEngine.Timeline", "AudioSourceTrack")
    d.template Attribute<ClipAssetTypeAttribute>(AudioSourceClipAsset::ClassOf(), false);
    d.template Attribute<BoundObjectTypeAttribute>(AudioSource::ClassOf());
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(AddClipForAudioClip);
    REDER_METHOD(get_outputs);
REDER_CLASS_END()
} // namespace RederEngine::Timeline
