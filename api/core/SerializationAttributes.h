// The attributes that steer how the engine serializes a script's fields. The engine finds them by
// name in the core module: a non-public field is serialized when it carries SerializeField or its
// class carries SerializePrivateVariables, and a field that carries FormerlySerializedAsAttribute
// also reads a value stored under its former name.
#pragma once
#include <algorithm>
#include "engine/scripting/runtime/AttributeArguments.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
class SerializeField : public System::Attribute
{
    REDER_CLASS(SerializeField, System::Attribute);
};

class SerializePrivateVariables : public System::Attribute
{
    REDER_CLASS(SerializePrivateVariables, System::Attribute);
};

// Asks that assets of the class be stored in binary form; the player only reads assets.
class PreferBinarySerialization : public System::Attribute
{
    REDER_CLASS(PreferBinarySerialization, System::Attribute);
};
} // namespace RederEngine

namespace RederEngine::Serialization
{
class FormerlySerializedAsAttribute : public System::Attribute
{
    REDER_CLASS(FormerlySerializedAsAttribute, System::Attribute);
    void ctor(Ref<System::String> oldName) { m_oldName = oldName; }
    Ref<System::String> get_oldName() { return m_oldName; }

    Ref<System::String> m_oldName;
};

// The attribute as a field carries it, with its argument: the runtime records the attributes of a
// member as classes, so each former name is a class of its own whose constructor passes the name
// on, the way an attribute record calls the attribute's constructor with the script's arguments.
//
//   REDER_FIELD(health).Attribute<RederEngine::Serialization::FormerlySerializedAs<"hp">>();
template<size_t N>
struct FormerName
{
    constexpr FormerName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

template<FormerName Name>
class FormerlySerializedAs final : public FormerlySerializedAsAttribute
{
    REDER_GENERIC_CLASS(FormerlySerializedAs, FormerlySerializedAsAttribute);
    void ctor() { FormerlySerializedAsAttribute::ctor(System::String::New(Name.value)); }
};

template<FormerName Name>
void FormerlySerializedAs<Name>::DescribeManagedClass(ManagedClassDescriber<FormerlySerializedAs>& d)
{
    d.Name("RederEngine.Serialization", "FormerlySerializedAsAttribute");
    SetAttributeTextArgument(d.GetClass(), Name.value);
}
} // namespace RederEngine::Serialization
