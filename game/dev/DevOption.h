// The developer menu's row base, with the label and button rows.
#pragma once
#include "api/core/math/Rect.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedString.h"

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
