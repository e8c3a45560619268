#include "game/dev/DevOption.h"

#include <string>
#include "api/imgui/GUI.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/dev/DevOverlay.h"

RederEngine::Rect DevOption::DrawIfVisible(Ref<DevOverlay> overlay, RederEngine::Rect row)
{
    return IsVisible(overlay->pageMask) ? Draw(overlay, row) : row;
}

RederEngine::Rect DevOption::Below(RederEngine::Rect row, float rows)
{
    return {row.m_XMin, row.m_YMin + row.m_Height * rows, row.m_Width, row.m_Height};
}

void LabelOption::ctor(Ref<System::String> labelText, Ref<System::FuncOf<System::String, System::String>> labelFilter)
{
    DevOption::ctor();
    text = labelText;
    filter = labelFilter;
}

RederEngine::Rect LabelOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    if (filter)
        text = filter->Invoke(text);
    RederEngine::GUI::Label(row, text);
    return Below(row);
}

void ButtonOption::ctor(Ref<System::String> buttonCaption, Ref<System::ActionOf<ButtonOption>> clicked)
{
    DevOption::ctor();
    caption = buttonCaption;
    action = clicked;
}

RederEngine::Rect ButtonOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    if (RederEngine::GUI::Button(row, caption))
        action->Invoke(this);
    return Below(row);
}

REDER_CLASS_BEGIN(DevOption, "", "DevOption")
    REDER_FIELD(mask);
    REDER_METHOD(Draw);
    REDER_METHOD(DrawIfVisible);
    REDER_METHOD(IsVisible);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LabelOption, "", "LabelOption")
    REDER_FIELD(text);
    REDER_FIELD(filter);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::FuncOf<System::String, System::String>>));
REDER_CLASS_END()

REDER_CLASS_BEGIN(ButtonOption, "", "ButtonOption")
    REDER_FIELD(caption);
    REDER_FIELD(action);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::ActionOf<ButtonOption>>));
REDER_CLASS_END()
