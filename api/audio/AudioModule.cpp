#include "api/audio/AudioModule.h"

#include "api/audio/AudioClip.h"
#include "api/audio/AudioClipPlayable.h"
#include "api/audio/AudioExtensionManager.h"
#include "api/audio/AudioPlayableOutput.h"
#include "api/audio/AudioSampleProvider.h"
#include "api/audio/AudioSettings.h"
#include "api/audio/AudioSource.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineAudioModule)
    REDER_ASSEMBLY_CLASS(RederEngine::AudioClip);
    REDER_ASSEMBLY_CLASS(RederEngine::AudioBehaviour);
    REDER_ASSEMBLY_CLASS(RederEngine::AudioSource);
    REDER_ASSEMBLY_CLASS(RederEngine::AudioListener);
    REDER_ASSEMBLY_CLASS(RederEngine::AudioSettings);
    REDER_ASSEMBLY_CLASS(RederEngine::AudioSettings::ConfigurationChangedHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::SourceAudioExtension);
    REDER_ASSEMBLY_CLASS(RederEngine::ListenerAudioExtension);
    REDER_ASSEMBLY_CLASS(RederEngine::AudioExtensionManager);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Audio::AudioClipPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Audio::AudioMixerPlayable);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::Audio::AudioPlayableOutput);
    REDER_ASSEMBLY_CLASS(RederEngine::Audio::AudioPlayableGraphExtensions);
    REDER_ASSEMBLY_CLASS(RederEngine::Audio::AudioOutputBinding);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Audio::AudioSampleProvider);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Audio::AudioSampleProvider::SampleFramesEventHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::Experimental::Audio::AudioSampleProvider::ConsumeSampleFramesFunction);
REDER_ASSEMBLY_END()
