#include "api/audio/AudioPlayableOutput.h"

#include "api/audio/AudioSource.h"
#include "engine/audio/bindings/AudioABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Audio
{
namespace
{
const icall::PlayableHandleABI* OutputAbiOf(const void* value)
{
    return static_cast<const icall::PlayableHandleABI*>(value);
}
} // namespace

void AudioPlayableOutput::ctor(Playables::PlayableOutputHandle handle)
{
    if (handle.IsValid() && handle.GetPlayableOutputType().Get() != ManagedClassTypeObject(ClassOf()))
        ThrowNew<System::InvalidCastException>(Str("Can't set handle: the output is not an AudioPlayableOutput."));
    m_Handle = handle;
}

AudioPlayableOutput AudioPlayableOutput::Create(Playables::PlayableGraph graph, Ref<System::String> name, Ref<AudioSource> target)
{
    Playables::PlayableOutputHandle handle{};
    if (!AudioPlayableGraphExtensions::InternalCreateAudioOutput(graph, name, handle))
        return get_Null();
    AudioPlayableOutput output(handle);
    output.SetTarget(target);
    return output;
}

Ref<AudioSource> AudioPlayableOutput::GetTarget() const
{
    return static_cast<AudioSource*>(InternalCall<icall::AudioPlayableOutput_InternalGetTarget>()(OutputAbiOf(&m_Handle)));
}
void AudioPlayableOutput::SetTarget(Ref<AudioSource> target) const { InternalCall<icall::AudioPlayableOutput_InternalSetTarget>()(OutputAbiOf(&m_Handle), target.Get()); }
bool AudioPlayableOutput::GetEvaluateOnSeek() const { return InternalCall<icall::AudioPlayableOutput_InternalGetEvaluateOnSeek>()(OutputAbiOf(&m_Handle)); }
void AudioPlayableOutput::SetEvaluateOnSeek(bool value) const
{
    InternalCall<icall::AudioPlayableOutput_InternalSetEvaluateOnSeek>()(OutputAbiOf(&m_Handle), value);
}

bool AudioPlayableGraphExtensions::InternalCreateAudioOutput(Playables::PlayableGraph& graph, Ref<System::String> name, Playables::PlayableOutputHandle& handle)
{
    return InternalCall<icall::AudioPlayableGraphExtensions_InternalCreateAudioOutput>()(OutputAbiOf(&graph), ManagedStringRef{name.Get()},
                                                                                          static_cast<icall::PlayableHandleABI*>(static_cast<void*>(&handle)));
}

Playables::PlayableBinding AudioOutputBinding::Create(Ref<System::String> name, Ref<RederEngine::Object> key)
{
    Ref<Playables::PlayableBinding::OutputFactory>& factory = StaticsOf<AudioOutputBinding>().s_CreateAudioOutput;
    if (factory.Get() == nullptr)
        factory = Playables::PlayableBinding::OutputFactory::Bind(&CreateAudioOutput);
    return Playables::PlayableBinding::CreateInternal(name, key, TypeOfClass<AudioSource>(), factory);
}

Playables::PlayableOutput AudioOutputBinding::CreateAudioOutput(Playables::PlayableGraph graph, Ref<System::String> name)
{
    return AudioPlayableOutput::op_Implicit(AudioPlayableOutput::Create(graph, name, Ref<AudioSource>()));
}

REDER_CLASS_BEGIN(AudioOutputBinding, "RederEngine.Audio", "AudioOutputBinding")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_CreateAudioOutput);
    REDER_METHOD(Create);
    REDER_METHOD(CreateAudioOutput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AudioPlayableGraphExtensions, "RederEngine.Audio", "AudioPlayableGraphExtensions")
    REDER_METHOD(InternalCreateAudioOutput);
REDER_CLASS_END()
} // namespace RederEngine::Audio

REDER_VALUE_TYPE_BEGIN(RederEngine::Audio::AudioPlayableOutput, "RederEngine.Audio", "AudioPlayableOutput")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableOutputHandle));
    REDER_METHOD(Create);
    REDER_METHOD(get_Null);
    REDER_METHOD(GetHandle);
    REDER_METHOD(op_Implicit);
    REDER_METHOD(op_Explicit);
    REDER_METHOD(GetTarget);
    REDER_METHOD(SetTarget);
    REDER_METHOD(GetEvaluateOnSeek);
    REDER_METHOD(SetEvaluateOnSeek);
REDER_VALUE_TYPE_END()
