// RederEngine.Playables.Playable, PlayableOutput and ScriptPlayableOutput: the value types that
// wrap one playable or output handle, as the timeline, animation and audio playables do.
#pragma once
#include <cstdint>
#include "api/core/PlayableGraph.h"
#include "api/core/PlayableHandle.h"

namespace RederEngine::Playables
{
struct Playable
{
    PlayableHandle m_Handle;

    struct Statics;

    static ManagedClass* ClassOf() { return Boxed<Playable>::ClassOf(); }

    Playable() = default;
    explicit Playable(PlayableHandle handle) : m_Handle(handle) {}
    void ctor(PlayableHandle handle) { m_Handle = handle; }

    static Playable get_Null();
    // No validity check: a refused handle gives a playable that reads as invalid.
    static Playable Create(PlayableGraph graph, int32_t inputCount);
    PlayableHandle GetHandle() const { return m_Handle; }
    Ref<System::Type> GetPlayableType() const { return m_Handle.GetPlayableType(); }
    bool Equals(Playable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};

struct PlayableOutput
{
    PlayableOutputHandle m_Handle;

    struct Statics;

    static ManagedClass* ClassOf() { return Boxed<PlayableOutput>::ClassOf(); }

    PlayableOutput() = default;
    explicit PlayableOutput(PlayableOutputHandle handle) : m_Handle(handle) {}
    void ctor(PlayableOutputHandle handle) { m_Handle = handle; }

    static PlayableOutput get_Null();
    PlayableOutputHandle GetHandle() const { return m_Handle; }
    Ref<System::Type> GetPlayableOutputType() const { return m_Handle.GetPlayableOutputType(); }
    bool Equals(PlayableOutput other) const { return PlayableOutputHandle::CompareVersion(m_Handle, other.m_Handle); }
};

struct ScriptPlayableOutput
{
    PlayableOutputHandle m_Handle;

    static ManagedClass* ClassOf() { return Boxed<ScriptPlayableOutput>::ClassOf(); }

    ScriptPlayableOutput() = default;
    // InvalidCastException for a valid handle of another output type; an invalid one is kept as is.
    explicit ScriptPlayableOutput(PlayableOutputHandle handle) { ctor(handle); }
    void ctor(PlayableOutputHandle handle);

    // The null script output when the graph refuses the output.
    static ScriptPlayableOutput Create(PlayableGraph graph, Ref<System::String> name);
    static ScriptPlayableOutput get_Null();
    PlayableOutputHandle GetHandle() const { return m_Handle; }
    static PlayableOutput op_Implicit(ScriptPlayableOutput output) { return PlayableOutput(output.m_Handle); }
};

struct Playable::Statics
{
    Playable m_NullPlayable;
    static void cctor(Statics& statics);
};

struct PlayableOutput::Statics
{
    PlayableOutput m_NullPlayableOutput;
    static void cctor(Statics& statics);
};
} // namespace RederEngine::Playables

REDER_VALUE_TYPE(RederEngine::Playables::Playable);
REDER_VALUE_TYPE(RederEngine::Playables::PlayableOutput);
REDER_VALUE_TYPE(RederEngine::Playables::ScriptPlayableOutput);
