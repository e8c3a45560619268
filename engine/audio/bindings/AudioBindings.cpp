#include "engine/audio/bindings/AudioBindings.h"

#include <iterator>
#include "engine/animation/bindings/PlayableHandleChecks.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSampleProvider.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Director/AudioClipPlayable.h"
#include "engine/audio/Director/AudioMixerPlayable.h"
#include "engine/audio/Director/AudioPlayableOutput.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/ScriptingExceptions.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace audio_bindings
{
using icall::PlayableHandleABI;

AudioSource& Source(System::Object* self) { return GetNativeSelf<AudioSource>(self); }
AudioClip& Clip(System::Object* self) { return GetNativeSelf<AudioClip>(self); }

AudioClipPlayable& ValidClipPlayable(const PlayableHandleABI* handle)
{
    AudioClipPlayable* playable = dynamic_cast<AudioClipPlayable*>(&ValidatedPlayable(*handle));
    if (playable == nullptr)
        RaiseExceptionSlot(MakeArgumentException("The Playable is not an AudioClipPlayable."));
    return *playable;
}

AudioPlayableOutput& ValidAudioOutput(const PlayableHandleABI* output)
{
    AudioPlayableOutput* audio = dynamic_cast<AudioPlayableOutput*>(&ValidatedPlayableOutput(*output));
    if (audio == nullptr)
        RaiseExceptionSlot(MakeArgumentException("The PlayableOutput is not an AudioPlayableOutput."));
    return *audio;
}

System::String* NewString(const char* text) { return NewManagedString(text != nullptr ? text : ""); }
System::String* GetSpatializerPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    return NewString(manager != nullptr ? manager->GetSpatializerPluginName() : "");
}
System::Object* GetFirstAudioListener()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? ToManaged(manager->GetAudioListener()) : nullptr;
}
System::String* GetAmbisonicDecoderPluginName()
{
    AudioManager* manager = GetAudioManagerPtr();
    return NewString(manager != nullptr ? manager->GetAmbisonicDecoderPluginName(4) : "");
}

float GetLength(System::Object* self) { return Clip(self).GetLengthSeconds(); }
int32_t GetSamples(System::Object* self) { return int32_t(Clip(self).GetSampleCount()); }
int32_t GetFrequency(System::Object* self) { return int32_t(Clip(self).GetFrequency()); }
bool GetAmbisonic(System::Object* self) { return Clip(self).m_Ambisonic; }

void SetVolume(System::Object* self, float volume) { Source(self).SetVolume(volume); }
System::Object* GetSourceClip(System::Object* self) { return ToManaged(Source(self).GetClip()); }
void SetSourceClip(System::Object* self, System::Object* clip) { Source(self).SetClip(OptionalNative<AudioClip>(clip)); }
void Stop(System::Object* self) { Source(self).Stop(); }
bool GetIsPlaying(System::Object* self) { return Source(self).IsPlaying(); }
bool GetLoop(System::Object* self) { return Source(self).GetLoop(); }
void SetLoop(System::Object* self, bool loop) { Source(self).SetLoop(loop); }
void SetSpatialBlend(System::Object* self, float blend) { Source(self).SetSpatialBlend(blend); }
bool GetSpatialize(System::Object* self) { return Source(self).Spatialize; }

// delay: samples at 44100 Hz, counted from the manager's next processing of its scheduled list.
void Play(System::Object* self, uint64_t delay)
{
    AudioSource& source = Source(self);
    if (delay != 0)
        DebugStringToFile("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!", "", 1129, kScriptingWarning,
                          source.GetInstanceID());
    source.Play(double(delay) * (-1.0 / 44100.0));
}

template<class T>
AudioExtensionProperties& Extensions(System::Object* self)
{
    return GetNativeSelf<T>(self).m_ExtensionProperties;
}
template<class T>
int32_t GetNumExtensionProperties(System::Object* self) { return Extensions<T>(self).GetNumExtensionProperties(); }
template<class T>
void ReadExtensionName(System::Object* self, int32_t index, int32_t* name) { *name = Extensions<T>(self).ReadExtensionName(index); }
template<class T>
void ReadExtensionPropertyName(System::Object* self, int32_t index, int32_t* name) { *name = Extensions<T>(self).ReadExtensionPropertyName(index); }
template<class T>
float ReadExtensionPropertyValue(System::Object* self, int32_t index) { return Extensions<T>(self).ReadExtensionPropertyValue(index); }
template<class T>
void ClearExtensionProperties(System::Object* self, const int32_t* extensionName) { Extensions<T>(self).ClearExtensionProperties(*extensionName); }

bool CreateClipPlayable(const PlayableHandleABI* graph, System::Object* clip, bool looping, PlayableHandleABI* handle)
{
    PlayableGraph& node = ValidatedPlayableGraph(*graph);
    AudioClipPlayable* playable = node.CreatePlayableOfType<AudioClipPlayable>();
    if (playable == nullptr)
        return false;
    *handle = playable->GetHandle();
    playable->SetClip(OptionalNative<AudioClip>(clip));
    playable->SetLooped(looping);
    return true;
}
System::Object* GetClip(const PlayableHandleABI* handle) { return ToManaged(ValidClipPlayable(handle).GetClip()); }
bool GetLooped(const PlayableHandleABI* handle) { return ValidClipPlayable(handle).GetLooped(); }
bool GetIsChannelPlaying(const PlayableHandleABI* handle) { return ValidClipPlayable(handle).IsChannelPlaying(); }
double GetStartDelay(const PlayableHandleABI* handle) { return ValidClipPlayable(handle).GetStartDelay(); }
void SetStartDelay(const PlayableHandleABI* handle, double delay) { ValidClipPlayable(handle).SetStartDelay(delay); }
double GetPauseDelay(const PlayableHandleABI* handle) { return ValidClipPlayable(handle).GetPauseDelay(); }
void SetPauseDelay(const PlayableHandleABI* handle, double delay) { ValidClipPlayable(handle).SetPauseDelay(delay); }

bool CreateMixerPlayable(const PlayableHandleABI* graph, int32_t inputCount, bool normalizeInputVolumes, PlayableHandleABI* handle)
{
    PlayableGraph& node = ValidatedPlayableGraph(*graph);
    AudioMixerPlayable* playable = node.CreatePlayableOfType<AudioMixerPlayable>(normalizeInputVolumes);
    if (playable == nullptr)
        return false;
    System::Exception* refused = nullptr;
    playable->SetInputCount(inputCount, &refused);
    RaiseExceptionSlot(refused);
    *handle = playable->GetHandle();
    return true;
}

bool CreateAudioOutput(const PlayableHandleABI* graph, ManagedStringRef name, PlayableHandleABI* handle)
{
    PlayableGraph& node = ValidatedPlayableGraph(*graph);
    ManagedStringArgument nameText(name);
    AudioPlayableOutput* output = AudioPlayableOutput::Create(&node, nameText.CString());
    if (output == nullptr)
        return false;
    *handle = output->GetHandle();
    return true;
}
System::Object* GetTarget(const PlayableHandleABI* output) { return ToManaged(ValidAudioOutput(output).GetTarget()); }
void SetTarget(const PlayableHandleABI* output, System::Object* target) { ValidAudioOutput(output).SetTarget(OptionalNative<AudioSource>(target)); }
bool GetEvaluateOnSeek(const PlayableHandleABI* output) { return ValidAudioOutput(output).GetEvaluateOnSeek(); }
void SetEvaluateOnSeek(const PlayableHandleABI* output, bool evaluate) { ValidAudioOutput(output).SetEvaluateOnSeek(evaluate); }
void SetProviderScriptingPtr(uint32_t providerId, System::Object* provider)
{
    std::shared_ptr<AudioSampleProvider> holder;
    if (AudioSampleProvider::Acquire(providerId, holder))
        holder->SetScriptingObject(provider);
}
} // namespace audio_bindings

void RegisterAudioSettingsInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioSettings_GetSpatializerPluginName>(&GetSpatializerPluginName);
    RegisterInternalCall<icall::AudioSettings_GetAmbisonicDecoderPluginName>(&GetAmbisonicDecoderPluginName);
}

void RegisterAudioExtensionManagerInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioExtensionManager_GetAudioListener>(&GetFirstAudioListener);
}

void RegisterAudioClipInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioClip_get_length>(&GetLength);
    RegisterInternalCall<icall::AudioClip_get_samples>(&GetSamples);
    RegisterInternalCall<icall::AudioClip_get_frequency>(&GetFrequency);
    RegisterInternalCall<icall::AudioClip_get_ambisonic>(&GetAmbisonic);
}

void RegisterAudioSourceInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioSource_set_volume>(&SetVolume);
    RegisterInternalCall<icall::AudioSource_get_clip>(&GetSourceClip);
    RegisterInternalCall<icall::AudioSource_set_clip>(&SetSourceClip);
    RegisterInternalCall<icall::AudioSource_Play>(&Play);
    RegisterInternalCall<icall::AudioSource_Stop>(&Stop);
    RegisterInternalCall<icall::AudioSource_get_isPlaying>(&GetIsPlaying);
    RegisterInternalCall<icall::AudioSource_get_loop>(&GetLoop);
    RegisterInternalCall<icall::AudioSource_set_loop>(&SetLoop);
    RegisterInternalCall<icall::AudioSource_set_spatialBlend>(&SetSpatialBlend);
    RegisterInternalCall<icall::AudioSource_get_spatializeInternal>(&GetSpatialize);
    RegisterInternalCall<icall::AudioSource_GetNumExtensionProperties>(&GetNumExtensionProperties<AudioSource>);
    RegisterInternalCall<icall::AudioSource_INTERNAL_CALL_ReadExtensionName>(&ReadExtensionName<AudioSource>);
    RegisterInternalCall<icall::AudioSource_INTERNAL_CALL_ReadExtensionPropertyName>(&ReadExtensionPropertyName<AudioSource>);
    RegisterInternalCall<icall::AudioSource_ReadExtensionPropertyValue>(&ReadExtensionPropertyValue<AudioSource>);
    RegisterInternalCall<icall::AudioSource_INTERNAL_CALL_ClearExtensionProperties>(&ClearExtensionProperties<AudioSource>);
}

void RegisterAudioListenerInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioListener_GetNumExtensionProperties>(&GetNumExtensionProperties<AudioListener>);
    RegisterInternalCall<icall::AudioListener_INTERNAL_CALL_ReadExtensionName>(&ReadExtensionName<AudioListener>);
    RegisterInternalCall<icall::AudioListener_INTERNAL_CALL_ReadExtensionPropertyName>(&ReadExtensionPropertyName<AudioListener>);
    RegisterInternalCall<icall::AudioListener_ReadExtensionPropertyValue>(&ReadExtensionPropertyValue<AudioListener>);
    RegisterInternalCall<icall::AudioListener_INTERNAL_CALL_ClearExtensionProperties>(&ClearExtensionProperties<AudioListener>);
}

void RegisterAudioClipPlayableInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioClipPlayable_InternalCreateAudioClipPlayable>(&CreateClipPlayable);
    RegisterInternalCall<icall::AudioClipPlayable_GetClipInternal>(&GetClip);
    RegisterInternalCall<icall::AudioClipPlayable_GetLoopedInternal>(&GetLooped);
    RegisterInternalCall<icall::AudioClipPlayable_GetIsChannelPlayingInternal>(&GetIsChannelPlaying);
    RegisterInternalCall<icall::AudioClipPlayable_GetStartDelayInternal>(&GetStartDelay);
    RegisterInternalCall<icall::AudioClipPlayable_SetStartDelayInternal>(&SetStartDelay);
    RegisterInternalCall<icall::AudioClipPlayable_GetPauseDelayInternal>(&GetPauseDelay);
    RegisterInternalCall<icall::AudioClipPlayable_SetPauseDelayInternal>(&SetPauseDelay);
}

void RegisterAudioMixerPlayableInternalCalls()
{
    RegisterInternalCall<icall::AudioMixerPlayable_CreateAudioMixerPlayableInternal>(&audio_bindings::CreateMixerPlayable);
}

void RegisterAudioPlayableGraphExtensionsInternalCalls()
{
    RegisterInternalCall<icall::AudioPlayableGraphExtensions_InternalCreateAudioOutput>(&audio_bindings::CreateAudioOutput);
}

void RegisterAudioPlayableOutputInternalCalls()
{
    using namespace audio_bindings;
    RegisterInternalCall<icall::AudioPlayableOutput_InternalGetTarget>(&GetTarget);
    RegisterInternalCall<icall::AudioPlayableOutput_InternalSetTarget>(&SetTarget);
    RegisterInternalCall<icall::AudioPlayableOutput_InternalGetEvaluateOnSeek>(&GetEvaluateOnSeek);
    RegisterInternalCall<icall::AudioPlayableOutput_InternalSetEvaluateOnSeek>(&SetEvaluateOnSeek);
}

void RegisterAudioSampleProviderInternalCalls()
{
    RegisterInternalCall<icall::AudioSampleProvider_InternalSetScriptingPtr>(&audio_bindings::SetProviderScriptingPtr);
}

const InternalCallClassEntry kAudioBindingClasses[] = {
    {"RederEngine.AudioSettings", &RegisterAudioSettingsInternalCalls},
    {"RederEngine.AudioExtensionManager", &RegisterAudioExtensionManagerInternalCalls},
    {"RederEngine.AudioClip", &RegisterAudioClipInternalCalls},
    {"RederEngine.AudioSource", &RegisterAudioSourceInternalCalls},
    {"RederEngine.AudioListener", &RegisterAudioListenerInternalCalls},
    {"RederEngine.Audio.AudioClipPlayable", &RegisterAudioClipPlayableInternalCalls},
    {"RederEngine.Audio.AudioMixerPlayable", &RegisterAudioMixerPlayableInternalCalls},
    {"RederEngine.Audio.AudioPlayableGraphExtensions", &RegisterAudioPlayableGraphExtensionsInternalCalls},
    {"RederEngine.Audio.AudioPlayableOutput", &RegisterAudioPlayableOutputInternalCalls},
    {"RederEngine.Experimental.Audio.AudioSampleProvider", &RegisterAudioSampleProviderInternalCalls},
};
const size_t kAudioBindingClassCount = std::size(kAudioBindingClasses);
