#include "api/audio/AudioSettings.h"

#include "api/audio/AudioClip.h"
#include "api/audio/AudioExtensionManager.h"
#include "api/audio/AudioSource.h"
#include "api/core/DelegateField.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Ref<System::String> AudioSettings::GetSpatializerPluginName()
{
    return InternalCall<icall::AudioSettings_GetSpatializerPluginName>()();
}
Ref<System::String> AudioSettings::GetAmbisonicDecoderPluginName()
{
    return InternalCall<icall::AudioSettings_GetAmbisonicDecoderPluginName>()();
}

void AudioSettings::add_OnAudioConfigurationChanged(Ref<ConfigurationChangedHandler> handler)
{
    ExchangeDelegateField(StaticsOf<AudioSettings>().OnAudioConfigurationChanged, handler, true);
}
void AudioSettings::remove_OnAudioConfigurationChanged(Ref<ConfigurationChangedHandler> handler)
{
    ExchangeDelegateField(StaticsOf<AudioSettings>().OnAudioConfigurationChanged, handler, false);
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (Ref<ConfigurationChangedHandler> handler = StaticsOf<AudioSettings>().OnAudioConfigurationChanged; handler.Get() != nullptr)
        handler->Invoke(deviceWasChanged);
}

void AudioSettings::InvokeOnAudioManagerUpdate()
{
    AudioExtensionManager::UpdateExtensions();
}

void AudioSettings::InvokeOnAudioSourcePlay(Ref<AudioSource> source)
{
    if (Ref<SourceAudioExtension> extension = AudioExtensionManager::AttachSourceSpatializer(source); extension.Get() != nullptr)
        AudioExtensionManager::StartExtension(extension);
    Ref<AudioClip> clip = source->get_clip();
    if (clip.Get() != nullptr && clip->get_ambisonic())
        if (Ref<SourceAudioExtension> extension = AudioExtensionManager::AttachSourceAmbisonicDecoder(source); extension.Get() != nullptr)
            AudioExtensionManager::StartExtension(extension);
}

REDER_CLASS_BEGIN(AudioSettings::ConfigurationChangedHandler, "RederEngine", "ConfigurationChangedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSettings, "RederEngine", "AudioSettings")
    REDER_NESTED(ConfigurationChangedHandler);
    REDER_STATIC_FIELD(OnAudioConfigurationChanged);
    REDER_METHOD(add_OnAudioConfigurationChanged);
    REDER_METHOD(remove_OnAudioConfigurationChanged);
    REDER_METHOD(GetSpatializerPluginName);
    REDER_METHOD(GetAmbisonicDecoderPluginName);
    REDER_METHOD(InvokeOnAudioConfigurationChanged);
    REDER_METHOD(InvokeOnAudioManagerUpdate);
    REDER_METHOD(InvokeOnAudioSourcePlay);
REDER_CLASS_END()
} // namespace RederEngine
