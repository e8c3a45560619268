#include "api/core/PlayableBinding.h"

#include <limits>
#include "api/core/Object.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"

namespace RederEngine::Playables
{
void PlayableBinding::Statics::cctor(Statics& statics)
{
    statics.None = System::Array<PlayableBinding>::New(0);
    statics.DefaultDuration = std::numeric_limits<double>::infinity();
}

PlayableOutput PlayableBinding::CreateOutput(PlayableGraph graph) const
{
    if (m_OutputFactory.Get() == nullptr)
        return PlayableOutput::get_Null();
    return m_OutputFactory->Invoke(graph, m_Name);
}

PlayableBinding PlayableBinding::CreateInternal(Ref<System::String> name, Ref<RederEngine::Object> sourceObject, Ref<System::Type> sourceType,
                                                Ref<OutputFactory> createFunction)
{
    PlayableBinding binding{};
    binding.m_Name = name;
    binding.m_Source = sourceObject;
    binding.m_SourceBindingType = sourceType;
    binding.m_OutputFactory = createFunction;
    return binding;
}

PlayableBinding ScriptPlayableBinding::Create(Ref<System::String> name, Ref<RederEngine::Object> key, Ref<System::Type> type)
{
    Ref<PlayableBinding::OutputFactory>& factory = StaticsOf<ScriptPlayableBinding>().s_CreateScriptOutput;
    if (factory.Get() == nullptr)
        factory = PlayableBinding::OutputFactory::Bind(&CreateScriptOutput);
    return PlayableBinding::CreateInternal(name, key, type, factory);
}

PlayableOutput ScriptPlayableBinding::CreateScriptOutput(PlayableGraph graph, Ref<System::String> name)
{
    return ScriptPlayableOutput::op_Implicit(ScriptPlayableOutput::Create(graph, name));
}
} // namespace RederEngine::Playables

REDER_CLASS_BEGIN(RederEngine::Playables::PlayableBinding::OutputFactory, "RederEngine.Playables", "OutputFactory")
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(RederEngine::Playables::PlayableBinding, "RederEngine.Playables", "PlayableBinding")
    REDER_NESTED(RederEngine::Playables::PlayableBinding::OutputFactory);
    REDER_FIELD_ACCESS(m_Name, kFieldPrivate);
    REDER_FIELD_ACCESS(m_Source, kFieldPrivate);
    REDER_FIELD_ACCESS(m_SourceBindingType, kFieldPrivate);
    REDER_FIELD_ACCESS(m_OutputFactory, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(None);
    REDER_STATIC_FIELD(DefaultDuration);
    REDER_METHOD(get_source);
    REDER_METHOD(CreateOutput);
    REDER_METHOD(CreateInternal);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(RederEngine::Playables::ScriptPlayableBinding, "RederEngine.Playables", "ScriptPlayableBinding")
    REDER_STATICS();
    REDER_STATIC_FIELD(s_CreateScriptOutput);
    REDER_METHOD(Create);
    REDER_METHOD(CreateScriptOutput);
REDER_CLASS_END()
