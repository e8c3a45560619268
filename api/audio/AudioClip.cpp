#include "api/audio/AudioClip.h"

#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
float AudioClip::get_length() { return InternalCall<icall::AudioClip_get_length>()(this); }
int32_t AudioClip::get_samples() { return InternalCall<icall::AudioClip_get_samples>()(this); }
int32_t AudioClip::get_frequency() { return InternalCall<icall::AudioClip_get_frequency>()(this); }
bool AudioClip::get_ambisonic() { return InternalCall<icall::AudioClip_get_ambisonic>()(this); }

REDER_CLASS_BEGIN(AudioClip, "RederEngine", "AudioClip")
    REDER_METHOD(get_length);
    REDER_METHOD(get_samples);
    REDER_METHOD(get_frequency);
    REDER_METHOD(get_ambisonic);
    REDER_METHOD(InvokePCMReaderCallback_Internal);
    REDER_METHOD(InvokePCMSetPositionCallback_Internal);
REDER_CLASS_END()
} // namespace RederEngine
