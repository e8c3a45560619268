#include "api/core/Playable.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace RederEngine::Playables
{
void Playable::Statics::cctor(Statics& statics) { statics.m_NullPlayable = Playable(PlayableHandle::get_Null()); }
void PlayableOutput::Statics::cctor(Statics& statics) { statics.m_NullPlayableOutput = PlayableOutput(PlayableOutputHandle::get_Null()); }

Playable Playable::get_Null() { return StaticsOf<Playable>().m_NullPlayable; }

Playable Playable::Create(PlayableGraph graph, int32_t inputCount)
{
    const Playable playable(graph.CreatePlayableHandle());
    playable.m_Handle.SetInputCount(inputCount);
    return playable;
}

PlayableOutput PlayableOutput::get_Null() { return StaticsOf<PlayableOutput>().m_NullPlayableOutput; }

void ScriptPlayableOutput::ctor(PlayableOutputHandle handle)
{
    if (handle.IsValid() && handle.GetPlayableOutputType().Get() != ManagedClassTypeObject(ClassOf()))
        ThrowNew<System::InvalidCastException>(Str("Can't set handle: the playable is not an ScriptPlayableOutput."));
    m_Handle = handle;
}

ScriptPlayableOutput ScriptPlayableOutput::Create(PlayableGraph graph, Ref<System::String> name)
{
    PlayableOutputHandle handle{};
    if (!graph.CreateScriptOutputInternal(name, handle))
        return get_Null();
    return ScriptPlayableOutput(handle);
}

ScriptPlayableOutput ScriptPlayableOutput::get_Null() { return ScriptPlayableOutput(PlayableOutputHandle::get_Null()); }
} // namespace RederEngine::Playables

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::Playable, "RederEngine.Playables", "Playable")
    using RederEngine::Playables::Playable;
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(m_NullPlayable);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableHandle));
    REDER_METHOD(get_Null);
    REDER_METHOD(Create);
    REDER_METHOD(GetHandle);
    REDER_METHOD(GetPlayableType);
    REDER_METHOD_SIGNATURE(Equals, bool(Playable) const);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::PlayableOutput, "RederEngine.Playables", "PlayableOutput")
    using RederEngine::Playables::PlayableOutput;
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(m_NullPlayableOutput);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableOutputHandle));
    REDER_METHOD(get_Null);
    REDER_METHOD(GetHandle);
    REDER_METHOD(GetPlayableOutputType);
    REDER_METHOD_SIGNATURE(Equals, bool(PlayableOutput) const);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::ScriptPlayableOutput, "RederEngine.Playables", "ScriptPlayableOutput")
    REDER_FIELD_ACCESS(m_Handle, kFieldPrivate);
    REDER_CONSTRUCTOR(void(RederEngine::Playables::PlayableOutputHandle));
    REDER_METHOD(Create);
    REDER_METHOD(get_Null);
    REDER_METHOD(GetHandle);
    REDER_METHOD(op_Implicit);
REDER_VALUE_TYPE_END()
