// RederEngine.Audio.AudioPlayableOutput: a value type over one output handle that plays the tree
// below its source, optionally through a target AudioSource; AudioPlayableGraphExtensions makes
// the native output.
#pragma once
#include "api/core/Playable.h"

namespace RederEngine
{
class AudioSource;
}

namespace RederEngine::Audio
{
struct AudioPlayableOutput
{
    Playables::PlayableOutputHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<AudioPlayableOutput>::ClassOf(); }

    AudioPlayableOutput() = default;
    // System.InvalidCastException for a valid handle of another output type.
    explicit AudioPlayableOutput(Playables::PlayableOutputHandle handle) { ctor(handle); }
    void ctor(Playables::PlayableOutputHandle handle);

    // The null output when the graph makes none.
    static AudioPlayableOutput Create(Playables::PlayableGraph graph, Ref<System::String> name, Ref<AudioSource> target);
    static AudioPlayableOutput get_Null() { return AudioPlayableOutput(Playables::PlayableOutputHandle::get_Null()); }
    Playables::PlayableOutputHandle GetHandle() const { return m_Handle; }
    static Playables::PlayableOutput op_Implicit(AudioPlayableOutput output) { return Playables::PlayableOutput(output.m_Handle); }
    static AudioPlayableOutput op_Explicit(Playables::PlayableOutput output) { return AudioPlayableOutput(output.GetHandle()); }

    Ref<AudioSource> GetTarget() const;
    void SetTarget(Ref<AudioSource> target) const;
    bool GetEvaluateOnSeek() const;
    void SetEvaluateOnSeek(bool value) const;
};

class AudioPlayableGraphExtensions final : public System::Object
{
    REDER_CLASS(AudioPlayableGraphExtensions, System::Object);

    static bool InternalCreateAudioOutput(Playables::PlayableGraph& graph, Ref<System::String> name, Playables::PlayableOutputHandle& handle);
};
} // namespace RederEngine::Audio

REDER_VALUE_TYPE(RederEngine::Audio::AudioPlayableOutput);
