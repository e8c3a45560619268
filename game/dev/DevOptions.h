// The developer overlay's rows. Each row belongs to the pages of its mask and draws itself with
// the immediate-mode GUI at a row rectangle, answering where the next row starts. The state each
// row keeps between passes (a typed number, a choice) changes through small operations of its
// own, which the drawing calls.
#pragma once
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedString.h"

class ContentPackage;
class DevOverlay;

class DevOption : public System::Object
{
    REDER_CLASS(DevOption, System::Object);
    void ctor() { mask = 1; }
    virtual RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) = 0;
    RederEngine::Rect DrawIfVisible(Ref<DevOverlay> overlay, RederEngine::Rect row);
    bool IsVisible(int32_t pages) { return (mask & pages) != 0; }
    static RederEngine::Rect Below(RederEngine::Rect row, float rows = 1.0f);

    int32_t mask; // the pages that show the row; -1 every page
};

class LabelOption final : public DevOption
{
    REDER_CLASS(LabelOption, DevOption);
    void ctor(Ref<System::String> labelText, Ref<System::FuncOf<System::String, System::String>> labelFilter);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    Ref<System::String> text;
    Ref<System::FuncOf<System::String, System::String>> filter;
};

class ButtonOption final : public DevOption
{
    REDER_CLASS(ButtonOption, DevOption);
    void ctor(Ref<System::String> buttonCaption, Ref<System::ActionOf<ButtonOption>> clicked);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    Ref<System::String> caption;
    Ref<System::ActionOf<ButtonOption>> action;
};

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

class ChoiceOption final : public DevOption
{
    REDER_CLASS(ChoiceOption, DevOption);
    void ctor(Ref<System::String> choiceCaption, Ref<System::Collections::Generic::List<System::Object>> choiceItems,
              Ref<System::FuncOf<int32_t, int32_t>> chosen, bool noneAllowed, int32_t initial);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    // The previous and next buttons, wrapping round (through the no-choice entry when allowed).
    void Previous();
    void Next();
    Ref<System::String> ValueText();
    Ref<System::Collections::Generic::List<System::Object>> items;
    Ref<System::FuncOf<int32_t, int32_t>> callback;
    bool allowNone;
    int32_t index;
    Ref<System::String> caption;
};

class ActionOption final : public DevOption
{
    REDER_CLASS(ActionOption, DevOption);
    void ctor(Ref<System::Action> everyPass);
    // Runs on every pass while its page shows; draws nothing.
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    Ref<System::Action> action;
};

// Three rows: the package's name with its message, the message again, and its load progress.
class PackageOption final : public DevOption
{
    REDER_CLASS(PackageOption, DevOption);
    void ctor(Ref<ContentPackage> shownPackage);
    RederEngine::Rect Draw(Ref<DevOverlay> overlay, RederEngine::Rect row) override;
    Ref<ContentPackage> package;
    float progress;
};
