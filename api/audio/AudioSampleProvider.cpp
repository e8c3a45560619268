#include "api/audio/AudioSampleProvider.h"

#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine::Experimental::Audio
{
void AudioSampleProvider::add_sampleFramesAvailable(Ref<SampleFramesEventHandler> handler)
{
    sampleFramesAvailable = CombineDelegates(sampleFramesAvailable, handler);
}
void AudioSampleProvider::remove_sampleFramesAvailable(Ref<SampleFramesEventHandler> handler)
{
    sampleFramesAvailable = static_cast<SampleFramesEventHandler*>(System::Delegate::Remove(sampleFramesAvailable, handler).Get());
}
void AudioSampleProvider::add_sampleFramesOverflow(Ref<SampleFramesEventHandler> handler)
{
    sampleFramesOverflow = CombineDelegates(sampleFramesOverflow, handler);
}
void AudioSampleProvider::remove_sampleFramesOverflow(Ref<SampleFramesEventHandler> handler)
{
    sampleFramesOverflow = static_cast<SampleFramesEventHandler*>(System::Delegate::Remove(sampleFramesOverflow, handler).Get());
}

void AudioSampleProvider::InvokeSampleFramesAvailable(int32_t sampleFrameCount)
{
    if (Ref<SampleFramesEventHandler> handler = sampleFramesAvailable)
        handler->Invoke(this, uint32_t(sampleFrameCount));
}

void AudioSampleProvider::InvokeSampleFramesOverflow(int32_t droppedSampleFrameCount)
{
    if (Ref<SampleFramesEventHandler> handler = sampleFramesOverflow)
        handler->Invoke(this, uint32_t(droppedSampleFrameCount));
}

void AudioSampleProvider::Dispose()
{
    if (id != 0)
    {
        InternalSetScriptingPtr(id, Ref<AudioSampleProvider>());
        id = 0;
    }
}

void AudioSampleProvider::InternalSetScriptingPtr(uint32_t providerId, Ref<AudioSampleProvider> provider)
{
    InternalCall<icall::AudioSampleProvider_InternalSetScriptingPtr>()(providerId, provider.Get());
}

REDER_CLASS_BEGIN(AudioSampleProvider::SampleFramesEventHandler, "RederEngine.Experimental.Audio", "SampleFramesEventHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSampleProvider::ConsumeSampleFramesFunction, "RederEngine.Experimental.Audio", "ConsumeSampleFramesFunction")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioSampleProvider, "RederEngine.Experimental.Audio", "AudioSampleProvider")
    REDER_NESTED(SampleFramesEventHandler);
    REDER_NESTED(ConsumeSampleFramesFunction);
    REDER_FIELD(id);
    REDER_FIELD_ACCESS(sampleFramesAvailable, kFieldPrivate);
    REDER_FIELD_ACCESS(sampleFramesOverflow, kFieldPrivate);
    REDER_METHOD(get_id);
    REDER_METHOD(add_sampleFramesAvailable);
    REDER_METHOD(remove_sampleFramesAvailable);
    REDER_METHOD(add_sampleFramesOverflow);
    REDER_METHOD(remove_sampleFramesOverflow);
    REDER_METHOD(InvokeSampleFramesAvailable);
    REDER_METHOD(InvokeSampleFramesOverflow);
    REDER_METHOD(Dispose);
    REDER_METHOD(InternalSetScriptingPtr);
REDER_CLASS_END()
} // namespace RederEngine::Experimental::Audio
