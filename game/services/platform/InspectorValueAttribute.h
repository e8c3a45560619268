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
