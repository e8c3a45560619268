#include "api/audio/AudioSource.h"

#include "api/audio/AudioClip.h"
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

int32_t AudioSource::GetNumExtensionProperties() { return InternalCall<icall::AudioSource_GetNumExtensionProperties>()(this); }
float AudioSource::ReadExtensionPropertyValue(int32_t index) { return InternalCall<icall::AudioSource_ReadExtensionPropertyValue>()(this, index); }
void AudioSource::INTERNAL_CALL_ReadExtensionName(Ref<AudioSource> self, int32_t index, PropertyName& name)
{
    InternalCall<icall::AudioSource_INTERNAL_CALL_ReadExtensionName>()(self.Get(), index, &name.m_Id);
}
void AudioSource::INTERNAL_CALL_ReadExtensionPropertyName(Ref<AudioSource> self, int32_t index, PropertyName& name)
{
    InternalCall<icall::AudioSource_INTERNAL_CALL_ReadExtensionPropertyName>()(self.Get(), index, &name.m_Id);
}
void AudioSource::INTERNAL_CALL_ClearExtensionProperties(Ref<AudioSource> self, PropertyName& name)
{
    InternalCall<icall::AudioSource_INTERNAL_CALL_ClearExtensionProperties>()(self.Get(), &name.m_Id);
}
PropertyName AudioSource::ReadExtensionName(int32_t index)
{
    PropertyName name{0};
    INTERNAL_CALL_ReadExtensionName(this, index, name);
    return name;
}
PropertyName AudioSource::ReadExtensionPropertyName(int32_t index)
{
    PropertyName name{0};
    INTERNAL_CALL_ReadExtensionPropertyName(this, index, name);
    return name;
}
void AudioSource::ClearExtensionProperties(PropertyName extensionName) { INTERNAL_CALL_ClearExtensionProperties(this, extensionName); }

int32_t AudioListener::GetNumExtensionProperties() { return InternalCall<icall::AudioListener_GetNumExtensionProperties>()(this); }
float AudioListener::ReadExtensionPropertyValue(int32_t index) { return InternalCall<icall::AudioListener_ReadExtensionPropertyValue>()(this, index); }
void AudioListener::INTERNAL_CALL_ReadExtensionName(Ref<AudioListener> self, int32_t index, PropertyName& name)
{
    InternalCall<icall::AudioListener_INTERNAL_CALL_ReadExtensionName>()(self.Get(), index, &name.m_Id);
}
void AudioListener::INTERNAL_CALL_ReadExtensionPropertyName(Ref<AudioListener> self, int32_t index, PropertyName& name)
{
    InternalCall<icall::AudioListener_INTERNAL_CALL_ReadExtensionPropertyName>()(self.Get(), index, &name.m_Id);
}
void AudioListener::INTERNAL_CALL_ClearExtensionProperties(Ref<AudioListener> self, PropertyName& name)
{
    InternalCall<icall::AudioListener_INTERNAL_CALL_ClearExtensionProperties>()(self.Get(), &name.m_Id);
}
PropertyName AudioListener::ReadExtensionName(int32_t index)
{
    PropertyName name{0};
    INTERNAL_CALL_ReadExtensionName(this, index, name);
    return name;
}
PropertyName AudioListener::ReadExtensionPropertyName(int32_t index)
{
    PropertyName name{0};
    INTERNAL_CALL_ReadExtensionPropertyName(this, index, name);
    return name;
}
void AudioListener::ClearExtensionProperties(PropertyName extensionName) { INTERNAL_CALL_ClearExtensionProperties(this, extensionName); }

REDER_CLASS_BEGIN(AudioBehaviour, "RederEngine", "AudioBehaviour")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSource, "RederEngine", "AudioSource")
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
    REDER_METHOD(GetNumExtensionProperties);
    REDER_METHOD(ReadExtensionPropertyValue);
    REDER_METHOD(ReadExtensionName);
    REDER_METHOD(ReadExtensionPropertyName);
    REDER_METHOD(ClearExtensionProperties);
    REDER_METHOD(INTERNAL_CALL_ReadExtensionName);
    REDER_METHOD(INTERNAL_CALL_ReadExtensionPropertyName);
    REDER_METHOD(INTERNAL_CALL_ClearExtensionProperties);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioListener, "RederEngine", "AudioListener")
    REDER_METHOD(GetNumExtensionProperties);
    REDER_METHOD(ReadExtensionPropertyValue);
    REDER_METHOD(ReadExtensionName);
    REDER_METHOD(ReadExtensionPropertyName);
    REDER_METHOD(ClearExtensionProperties);
    REDER_METHOD(INTERNAL_CALL_ReadExtensionName);
    REDER_METHOD(INTERNAL_CALL_ReadExtensionPropertyName);
    REDER_METHOD(INTERNAL_CALL_ClearExtensionProperties);
REDER_CLASS_END()
} // namespace RederEngine
