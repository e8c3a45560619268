// Developer menu rows that edit a value: a toggle, a number and a text.
#pragma once
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/dev/DevOption.h"

class DevOverlay;

class ToggleOption final : public DevOption
{
    REDER_CLASS(ToggleOption, DevOption);
    void ctor(Ref<System::String> toggleCaption, Ref<System::FuncOf<bool, bool>> toggleFilter, bool initial);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    // The GUI's answer: a changed value goes through the filter.
    void Accept(bool shown);
    bool get_Value() { return value; }
    Ref<System::FuncOf<bool, bool>> filter;
    bool value;
    Ref<System::String> caption;
};

class IntOption final : public DevOption
{
    REDER_CLASS(IntOption, DevOption);
    void ctor(Ref<System::String> intCaption, Ref<System::FuncOf<int32_t, int32_t>> intFilter, int32_t initial);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    // The field's text: a decimal number that differs from the value goes through the filter;
    // any other text leaves the value.
    void Accept(Ref<System::String> typed);
    int32_t get_Value() { return value; }
    int32_t value;
    Ref<System::String> caption;
    Ref<System::String> text; // empty until the user types
    Ref<System::FuncOf<int32_t, int32_t>> filter;
};

class TextOption final : public DevOption
{
    REDER_CLASS(TextOption, DevOption);
    void ctor(Ref<System::FuncOf<System::String, System::String>> textFilter, int32_t lineCount);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    void Accept(Ref<System::String> typed) { text = filter->Invoke(typed); }
    Ref<System::String> get_Text() { return text; }
    Ref<System::FuncOf<System::String, System::String>> filter;
    int32_t lines;
    Ref<System::String> text;
};
