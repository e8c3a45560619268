// RederEngine.Playables.PlayableBinding: what a playable asset says it binds to (a name, a key
// object, the type bound) and how to make the output in a graph. ScriptPlayableBinding makes the
// bindings whose outputs are script outputs.
#pragma once
#include <cmath>
#include "api/core/Playable.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
class Object;
}

namespace RederEngine::Playables
{
struct PlayableBinding
{
    class OutputFactory final : public DelegateOf<OutputFactory, PlayableOutput(PlayableGraph, Ref<System::String>)>
    {
        REDER_CLASS(OutputFactory, System::MulticastDelegate);
    };

    Ref<System::String> m_Name;
    Ref<RederEngine::Object> m_Source;
    Ref<System::Type> m_SourceBindingType;
    Ref<OutputFactory> m_OutputFactory;

    struct Statics
    {
        Ref<System::Array<PlayableBinding>> None;
        double DefaultDuration;
        static void cctor(Statics& statics);
    };

    static ManagedClass* ClassOf() { return Boxed<PlayableBinding>::ClassOf(); }

    Ref<RederEngine::Object> get_source() const { return m_Source; }
    // The null output when no factory is set.
    PlayableOutput CreateOutput(PlayableGraph graph) const;
    static PlayableBinding CreateInternal(Ref<System::String> name, Ref<RederEngine::Object> sourceObject, Ref<System::Type> sourceType,
                                          Ref<OutputFactory> createFunction);
};

class ScriptPlayableBinding final : public System::Object
{
    REDER_CLASS(ScriptPlayableBinding, System::Object);

    // The factory delegate is made once and shared by every binding.
    struct Statics
    {
        Ref<PlayableBinding::OutputFactory> s_CreateScriptOutput;
        static void cctor(Statics&) {}
    };

    static PlayableBinding Create(Ref<System::String> name, Ref<RederEngine::Object> key, Ref<System::Type> type);
    static PlayableOutput CreateScriptOutput(PlayableGraph graph, Ref<System::String> name);
};
} // namespace RederEngine::Playables

REDER_VALUE_TYPE(RederEngine::Playables::PlayableBinding);
