#include "api/audio/AudioSource.h"

#include "api/audio/AudioClip.h"
#include "api/audio/AudioExtensionManager.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void AudioSource::set_volume(float value) { InternalCall<icall::AudioSource_set_volume>()(this, value); }
Ref<AudioClip> AudioSource::get_clip() { return static_cast<AudioClip*>(InternalCall<icall::AudioSource_get_clip>()(this)); }
void AudioSource::set_clip(Ref<AudioClip> value) { InternalCall<icall::AudioSource_set_clip>()(this, value.Get()); }
void AudioSource::Play(uint64_t delay) { InternalCall<icall::AudioSource_Play>()(this, delay); }
void AudioSource::Stop() { InternalCall<icall::AudioSource_Stop>()(this); }
bool AudioSource::get_isPlaying() { return InternalCall<icall::AudioSource_get_isPlaying>()(this); }
bool AudioSource::get_loop() { return InternalCall<icall::AudioSource_get_loop>()(this); }
void AudioSource::set_loop(bool value) { InternalCall<icall::AudioSource_set_loop>()(this, value); }
void AudioSource::set_spatialBlend(float value) { InternalCall<icall::AudioSource_set_spatialBlend>()(this, value); }
bool AudioSource::get_spatializeInternal() { return InternalCall<icall::AudioSource_get_spatializeInternal>()(this); }

// The extension-property members both components carry, each over its own internal calls.
#define REDER_AUDIO_EXTENSION_MEMBERS(C)                                                                                                  \
    int32_t C::GetNumExtensionProperties() { return InternalCall<icall::C##_GetNumExtensionProperties>()(this); }                         \
    float C::ReadExtensionPropertyValue(int32_t index) { return InternalCall<icall::C##_ReadExtensionPropertyValue>()(this, index); }    \
    void C::INTERNAL_CALL_ReadExtensionName(Ref<C> self, int32_t index, PropertyName& name)                                              \
    {                                                                                                                                    \
        InternalCall<icall::C##_INTERNAL_CALL_ReadExtensionName>()(self.Get(), index, &name.m_Id);                                      \
    }                                                                                                                                    \
    void C::INTERNAL_CALL_ReadExtensionPropertyName(Ref<C> self, int32_t index, PropertyName& name)                                      \
    {                                                                                                                                    \
        InternalCall<icall::C##_INTERNAL_CALL_ReadExtensionPropertyName>()(self.Get(), index, &name.m_Id);                              \
    }                                                                                                                                    \
    void C::INTERNAL_CALL_ClearExtensionProperties(Ref<C> self, PropertyName& name)                                                      \
    {                                                                                                                                    \
        InternalCall<icall::C##_INTERNAL_CALL_ClearExtensionProperties>()(self.Get(), &name.m_Id);                                      \
    }                                                                                                                                    \
    PropertyName C::ReadExtensionName(int32_t index)                                                                                     \
    {                                                                                                                                    \
        PropertyName name{0};                                                                                                            \
        INTERNAL_CALL_ReadExtensionName(this, index, name);                                                                              \
        return name;                                                                                                                     \
    }                                                                                                                                    \
    PropertyName C::ReadExtensionPropertyName(int32_t index)                                                                             \
    {                                                                                                                                    \
        PropertyName name{0};                                                                                                            \
        INTERNAL_CALL_ReadExtensionPropertyName(this, index, name);                                                                      \
        return name;                                                                                                                     \
    }                                                                                                                                    \
    void C::ClearExtensionProperties(PropertyName extensionName) { INTERNAL_CALL_ClearExtensionProperties(this, extensionName); }
REDER_AUDIO_EXTENSION_MEMBERS(AudioSource)
REDER_AUDIO_EXTENSION_MEMBERS(AudioListener)
#undef REDER_AUDIO_EXTENSION_MEMBERS

#define REDER_AUDIO_EXTENSION_METHODS()                   \
    REDER_METHOD(GetNumExtensionProperties);              \
    REDER_METHOD(ReadExtensionPropertyValue);             \
    REDER_METHOD(ReadExtensionName);                      \
    REDER_METHOD(ReadExtensionPropertyName);              \
    REDER_METHOD(ClearExtensionProperties);               \
    REDER_METHOD(INTERNAL_CALL_ReadExtensionName);        \
    REDER_METHOD(INTERNAL_CALL_ReadExtensionPropertyName); \
    REDER_METHOD(INTERNAL_CALL_ClearExtensionProperties)

REDER_CLASS_BEGIN(AudioBehaviour, "RederEngine", "AudioBehaviour")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSource, "RederEngine", "AudioSource")
    REDER_FIELD(spatializerExtension);
    REDER_FIELD(ambisonicExtension);
    REDER_METHOD(set_volume);
    REDER_METHOD(get_clip);
    REDER_METHOD(set_clip);
    REDER_METHOD_SIGNATURE(Play, void(uint64_t));
    REDER_METHOD_SIGNATURE(Play, void());
    REDER_METHOD(Stop);
    REDER_METHOD(get_isPlaying);
    REDER_METHOD(get_loop);
    REDER_METHOD(set_loop);
    REDER_METHOD(set_spatialBlend);
    REDER_METHOD(get_spatializeInternal);
    REDER_METHOD(get_spatialize);
    REDER_AUDIO_EXTENSION_METHODS();
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioListener, "RederEngine", "AudioListener")
    REDER_FIELD(spatializerExtension);
    REDER_AUDIO_EXTENSION_METHODS();
REDER_CLASS_END()
#undef REDER_AUDIO_EXTENSION_METHODS
} // namespace RederEngine
