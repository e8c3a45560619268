// Names an element class in the level editor's catalogue ("physics/hinge": folder, then name).
// The runtime records only that a class carries the attribute, so the arguments of each placed
// class live in one table here and `ForClass` builds the attribute from it. The running game never
// reads it.
#pragma once
#include "engine/scripting/runtime/ManagedType.h"
#include "engine/scripting/runtime/ManagedTypes.h"

class ElementMenuAttribute final : public System::Attribute
{
    REDER_CLASS(ElementMenuAttribute, System::Attribute);

    static constexpr int32_t kEditorWidth = 250;

    void ctor(Ref<System::String> menuPath, bool a, bool b, bool c, bool d);
    void ctor(Ref<System::String> menuPath, bool a, bool b, bool c, int32_t menuOrder);
    void ctor(Ref<System::String> menuPath, bool a, bool b, bool c, Ref<System::String> text, int32_t menuOrder, bool d);
    // The attribute of an element class by its full name; null for a class not in the catalogue.
    static Ref<ElementMenuAttribute> ForClass(Ref<System::String> className);

    bool flagA;
    Ref<System::String> path;
    bool flagB;
    bool flagC;
    int32_t order;
    Ref<System::String> description;
    bool flagD;
    int32_t editorWidth;
};
