// RederEngine.Experimental.Audio.AudioSampleProvider: the script face of a native sample provider,
// by its identifier (0 when detached). The engine raises its two events by name from the thread
// that queues frames.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "engine/scripting/runtime/Ref.h"

namespace RederEngine::Experimental::Audio
{
class AudioSampleProvider final : public System::Object
{
    REDER_CLASS(AudioSampleProvider, System::Object);

    class SampleFramesEventHandler final : public DelegateOf<SampleFramesEventHandler, void(Ref<AudioSampleProvider>, uint32_t)>
    {
        REDER_CLASS(SampleFramesEventHandler, System::MulticastDelegate);
    };
    // A consumer of frames from a provider: its identifier, the interleaved frames and their
    // count; answers the frames it took.
    class ConsumeSampleFramesFunction final : public DelegateOf<ConsumeSampleFramesFunction, uint32_t(uint32_t, float*, uint32_t)>
    {
        REDER_CLASS(ConsumeSampleFramesFunction, System::MulticastDelegate);
    };

    uint32_t get_id() const { return id; }
    void add_sampleFramesAvailable(Ref<SampleFramesEventHandler> handler);
    void remove_sampleFramesAvailable(Ref<SampleFramesEventHandler> handler);
    void add_sampleFramesOverflow(Ref<SampleFramesEventHandler> handler);
    void remove_sampleFramesOverflow(Ref<SampleFramesEventHandler> handler);
    void InvokeSampleFramesAvailable(int32_t sampleFrameCount);
    void InvokeSampleFramesOverflow(int32_t droppedSampleFrameCount);
    // Clears the native link once; the finaliser calls it too.
    void Dispose();
    void Finalize() override { Dispose(); }
    static void InternalSetScriptingPtr(uint32_t providerId, Ref<AudioSampleProvider> provider);

    uint32_t id;
    Ref<SampleFramesEventHandler> sampleFramesAvailable;
    Ref<SampleFramesEventHandler> sampleFramesOverflow;
};
} // namespace RederEngine::Experimental::Audio
