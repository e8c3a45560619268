// Attributes that give the inspector a text and the platform check.
#pragma once
#include "engine/scripting/runtime/ManagedType.h"

// Applied with a text such as "list"; the applying code sets the named values.
class InspectorTextAttribute final : public System::Attribute
{
    REDER_CLASS(InspectorTextAttribute, System::Attribute);
    void ctor(Ref<System::String> held) { text = held; }
    Ref<System::String> text;
    Ref<System::String> entries;
    Ref<System::String> rb;
};

// Beside the header "Integrity check : Supported platforms".
class PlatformCheckAttribute final : public System::Attribute
{
    REDER_CLASS(PlatformCheckAttribute, System::Attribute);
};
