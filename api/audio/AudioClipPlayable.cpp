#include "api/audio/AudioClipPlayable.h"

#include <cfloat>
#include "api/audio/AudioClip.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Audio
{
namespace
{
const icall::PlayableHandleABI* AbiOf(const void* value)
{
    return static_cast<const icall::PlayableHandleABI*>(value);
}
icall::PlayableHandleABI* ResultOf(void* value)
{
    return static_cast<icall::PlayableHandleABI*>(value);
}
// A valid handle must hold a playable of the value type's own class.
void CheckPlayableType(Playables::PlayableHandle handle, ManagedClass* klass, const char* message)
{
    if (handle.IsValid() && handle.GetPlayableType().Get() != ManagedClassTypeObject(klass))
        ThrowNew<System::InvalidCastException>(Str(message));
}
} // namespace

void AudioClipPlayable::ctor(Playables::PlayableHandle handle)
{
    CheckPlayableType(handle, ClassOf(), "Can't set handle: the playable is not an AudioClipPlayable.");
    m_Handle = handle;
}

AudioClipPlayable AudioClipPlayable::Create(Playables::PlayableGraph graph, Ref<AudioClip> clip, bool looping)
{
    Playables::PlayableHandle handle{};
    if (!InternalCall<icall::AudioClipPlayable_InternalCreateAudioClipPlayable>()(AbiOf(&graph), clip.Get(), looping, ResultOf(&handle)))
        handle = Playables::PlayableHandle::get_Null();
    AudioClipPlayable playable(handle);
    if (clip.Get() != nullptr)
        handle.SetDuration(double(clip->get_length()));
    return playable;
}

Ref<AudioClip> AudioClipPlayable::GetClip() const
{
    return static_cast<AudioClip*>(InternalCall<icall::AudioClipPlayable_GetClipInternal>()(AbiOf(&m_Handle)));
}
bool AudioClipPlayable::GetLooped() const { return InternalCall<icall::AudioClipPlayable_GetLoopedInternal>()(AbiOf(&m_Handle)); }
bool AudioClipPlayable::IsChannelPlaying() const { return InternalCall<icall::AudioClipPlayable_GetIsChannelPlayingInternal>()(AbiOf(&m_Handle)); }
double AudioClipPlayable::GetStartDelay() const { return InternalCall<icall::AudioClipPlayable_GetStartDelayInternal>()(AbiOf(&m_Handle)); }
double AudioClipPlayable::GetPauseDelay() const { return InternalCall<icall::AudioClipPlayable_GetPauseDelayInternal>()(AbiOf(&m_Handle)); }
void AudioClipPlayable::SetStartDelay(double delay) const { InternalCall<icall::AudioClipPlayable_SetStartDelayInternal>()(AbiOf(&m_Handle), delay); }
void AudioClipPlayable::SetPauseDelay(double delay) const { InternalCall<icall::AudioClipPlayable_SetPauseDelayInternal>()(AbiOf(&m_Handle), delay); }

void AudioClipPlayable::Seek(double startTime, double startDelay, double duration) const
{
    SetStartDelay(startDelay);
    double pauseDelay = 0.0;
    if (duration > 0.0)
    {
        m_Handle.SetDuration(startTime + duration);
        pauseDelay = startDelay + duration;
    }
    else
        m_Handle.SetDuration(DBL_MAX);
    SetPauseDelay(pauseDelay);
    m_Handle.SetTime(startTime);
    m_Handle.Play();
}

void AudioMixerPlayable::ctor(Playables::PlayableHandle handle)
{
    CheckPlayableType(handle, ClassOf(), "Can't set handle: the playable is not an AudioMixerPlayable.");
    m_Handle = handle;
}

AudioMixerPlayable AudioMixerPlayable::Create(Playables::PlayableGraph graph, int32_t inputCount, bool normalizeInputVolumes)
{
    Playables::PlayableHandle handle{};
    if (!InternalCall<icall::AudioMixerPlayable_CreateAudioMixerPlayableInternal>()(AbiOf(&graph), inputCount, normalizeInputVolumes, ResultOf(&handle)))
        handle = Playables::PlayableHandle::get_Null();
    return AudioMixerPlayable(handle);
}
} // namespace RederEngine::Audio

REDER_VALUE_TYPE_BEGIN(RederEngine::Audio::AudioClipPlayable, "RederEngine.Audio", "AudioClipPlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle));
    REDER_METHOD(Create);
    REDER_METHOD(GetHandle);
    REDER_METHOD(op_Implicit);
    REDER_METHOD(op_Explicit);
    REDER_METHOD(Equals);
    REDER_METHOD(GetClip);
    REDER_METHOD(GetLooped);
    REDER_METHOD(IsChannelPlaying);
    REDER_METHOD(IsPlaying);
    REDER_METHOD(GetStartDelay);
    REDER_METHOD(GetPauseDelay);
    REDER_METHOD(Seek);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Audio::AudioMixerPlayable, "RederEngine.Audio", "AudioMixerPlayable")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle));
    REDER_METHOD(Create);
    REDER_METHOD(GetHandle);
    REDER_METHOD(op_Implicit);
    REDER_METHOD(op_Explicit);
    REDER_METHOD(Equals);
REDER_VALUE_TYPE_END()
