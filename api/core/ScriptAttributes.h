// Attributes that scripts and assemblies carry for tools; the engine looks them up by name and
// nothing in the player reads their values.
#pragma once
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedType.h"

namespace RederEngine
{
// Adds a method to the component's context menu in the editor.
class ContextMenu : public System::Attribute
{
    REDER_CLASS(ContextMenu, System::Attribute);
    void ctor(Ref<System::String> itemName) { ctor(itemName, false, 1000000); }
    void ctor(Ref<System::String> itemName, bool isValidateFunction) { ctor(itemName, isValidateFunction, 1000000); }
    void ctor(Ref<System::String> itemName, bool isValidateFunction, int32_t priority)
    {
        menuItem = itemName;
        validate = isValidateFunction;
        this->priority = priority;
    }

    Ref<System::String> menuItem;
    bool validate;
    int32_t priority;
};

// Marks a class that extends an engine class in the editor.
class ExtensionOfNativeClassAttribute : public System::Attribute
{
    REDER_CLASS(ExtensionOfNativeClassAttribute, System::Attribute);
};

// Marks an assembly built for the editor only.
class AssemblyIsEditorAssembly : public System::Attribute
{
    REDER_CLASS(AssemblyIsEditorAssembly, System::Attribute);
};
} // namespace RederEngine
