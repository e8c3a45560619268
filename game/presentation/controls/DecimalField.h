// DecimalField: an immediate-mode text field that takes only numbers; typing that does not parse
// is discarded, and an empty field reads 0. The runtime has no decimal type: the value is a double.
#pragma once
#include "api/imgui/GUILayoutEntry.h"
#include "engine/scripting/runtime/ManagedString.h"

class DecimalField final : public System::Object
{
    REDER_CLASS(DecimalField, System::Object);
    void ctor();
    void ctor(double initial);
    double Draw(RederEngine::GUISizeOptions options);
    // Keeps the text and value when the text does not parse.
    void Take(Ref<System::String> typed);
    static bool TryParse(Ref<System::String> typed, double& result);

    Ref<System::String> text;
    double value;
};
