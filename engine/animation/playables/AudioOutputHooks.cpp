#include "engine/animation/playables/AudioOutputHooks.h"

AudioOutputHooks& GetAudioOutputHooks()
{
    static AudioOutputHooks hooks;
    return hooks;
}
