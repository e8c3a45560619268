#include "api/audio/AudioSampleProvider.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::Experimental::Audio
{
REDER_CLASS_BEGIN(AudioSampleProvider, "RederEngine.Experimental.Audio", "AudioSampleProvider")
    REDER_FIELD(id);
    REDER_METHOD(get_id);
    REDER_METHOD(InvokeSampleFramesAvailable);
    REDER_METHOD(InvokeSampleFramesOverflow);
REDER_CLASS_END()
} // namespace RederEngine::Experimental::Audio
