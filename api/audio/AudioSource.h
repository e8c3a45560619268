// RederEngine.AudioBehaviour, AudioSource and AudioListener: the script faces of the scene's audio
// components. The state lives in the native components.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/PropertyName.h"

namespace RederEngine
{
class AudioClip;
class SourceAudioExtension;
class ListenerAudioExtension;

class AudioBehaviour : public Behaviour
{
    REDER_CLASS(AudioBehaviour, Behaviour);
};

class AudioSource final : public AudioBehaviour
{
    REDER_CLASS(AudioSource, AudioBehaviour);

    void set_volume(float value);
    Ref<AudioClip> get_clip();
    void set_clip(Ref<AudioClip> value);
    // delay: samples at 44100 Hz (deprecated form; 0 plays at once).
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    bool get_isPlaying();
    bool get_loop();
    void set_loop(bool value);
    void set_spatialBlend(float value);
    bool get_spatializeInternal();
    bool get_spatialize() { return get_spatializeInternal(); }

    Ref<SourceAudioExtension> spatializerExtension;
    Ref<SourceAudioExtension> ambisonicExtension;
    int32_t GetNumExtensionProperties();
    float ReadExtensionPropertyValue(int32_t index);
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);
    static void INTERNAL_CALL_ReadExtensionName(Ref<AudioSource> self, int32_t index, PropertyName& name);
    static void INTERNAL_CALL_ReadExtensionPropertyName(Ref<AudioSource> self, int32_t index, PropertyName& name);
    static void INTERNAL_CALL_ClearExtensionProperties(Ref<AudioSource> self, PropertyName& name);
};

class AudioListener final : public AudioBehaviour
{
    REDER_CLASS(AudioListener, AudioBehaviour);
    int32_t GetNumExtensionProperties();
    float ReadExtensionPropertyValue(int32_t index);
    PropertyName ReadExtensionName(int32_t index);
    PropertyName ReadExtensionPropertyName(int32_t index);
    void ClearExtensionProperties(PropertyName extensionName);
    static void INTERNAL_CALL_ReadExtensionName(Ref<AudioListener> self, int32_t index, PropertyName& name);
    static void INTERNAL_CALL_ReadExtensionPropertyName(Ref<AudioListener> self, int32_t index, PropertyName& name);
    static void INTERNAL_CALL_ClearExtensionProperties(Ref<AudioListener> self, PropertyName& name);

    Ref<ListenerAudioExtension> spatializerExtension;
};
} // namespace RederEngine
