// TypeReference: a serialisable reference to a type by name, for tools and stored data. A name
// that finds no type gives the default, the marker component.
#pragma once
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedType.h"

class TypeReference final : public System::Object
{
    REDER_CLASS(TypeReference, System::Object);

    void ctor(Ref<System::Object> by) { owner = by; }
    // Looked up in the game's code first, then in the engine and the class library.
    Ref<System::Type> get_Type();
    // Stores the full name, which get_Type finds again.
    void set_Type(Ref<System::Type> value);

    Ref<System::Object> owner;
    Ref<System::Object> context;
    Ref<System::String> typeName;
};
