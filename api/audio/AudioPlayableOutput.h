// RederEngine.Audio.AudioPlayableOutput: a value type over one output handle that plays the tree
// below its source, optionally through a target AudioSource; AudioPlayableGraphExtensions makes
// the native output.
#pragma once
#include "api/core/Playable.h"
#include "api/core/PlayableBinding.h"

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

// The binding a timeline audio track offers: its output is an audio output bound to an AudioSource.
class AudioOutputBinding final : public System::Object
{
    REDER_CLASS(AudioOutputBinding, System::Object);

    // The factory delegate is made once and shared by every binding.
    struct Statics
    {
        Ref<Playables::PlayableBinding::OutputFactory> s_CreateAudioOutput;
        static void cctor(Statics&) {}
    };

    static Playables::PlayableBinding Create(Ref<System::String> name, Ref<RederEngine::Object> key);
    static Playables::PlayableOutput CreateAudioOutput(Playables::PlayableGraph graph, Ref<System::String> name);
};

class AudioPlayableGraphExtensions final : public System::Object
{
    REDER_CLASS(AudioPlayableGraphExtensions, System::Object);

    static bool InternalCreateAudioOutput(Playables::PlayableGraph& graph, Ref<System::String> name, Playables::PlayableOutputHandle& handle);
};
} // namespace RederEngine::Audio

REDER_VALUE_TYPE(RederEngine::Audio::AudioPlayableOutput);
