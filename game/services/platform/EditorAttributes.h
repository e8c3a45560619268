// Attributes that annotate fields for the editor; nothing reads them at run time.
#pragma once
#include "engine/scripting/runtime/ManagedType.h"

// Marks a field for the editor's own drawing.
class EditorMarkerAttribute final : public System::Attribute
{
    REDER_CLASS(EditorMarkerAttribute, System::Attribute);
};

class InspectorAttribute final : public System::Attribute
{
    REDER_CLASS(InspectorAttribute, System::Attribute);
};

class InspectorValueAttribute final : public System::Attribute
{
    REDER_CLASS(InspectorValueAttribute, System::Attribute);
    void ctor(Ref<System::Object> held) { value = held; }
    Ref<System::Object> get_Value() { return value; }
    Ref<System::Object> value;
};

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
