#include "game/dev/IntOption.h"
#include "game/dev/DevOption.h"

#include <string>
#include "api/imgui/GUI.h"
#include "api/imgui/GUISkin.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/dev/DevOverlay.h"

void ToggleOption::ctor(Ref<System::String> toggleCaption, Ref<System::FuncOf<bool, bool>> toggleFilter, bool initial)
{
    DevOption::ctor();
    caption = toggleCaption;
    filter = toggleFilter;
    value = initial;
}

void ToggleOption::Accept(bool shown)
{
    if (shown == value)
        return;
    value = shown;
    value = filter->Invoke(shown);
}

RederEngine::Rect ToggleOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    Accept(RederEngine::GUI::Toggle(row, value, caption));
    return Below(row);
}

void IntOption::ctor(Ref<System::String> intCaption, Ref<System::FuncOf<int32_t, int32_t>> intFilter, int32_t initial)
{
    DevOption::ctor();
    caption = intCaption;
    filter = intFilter;
    value = initial;
}

void IntOption::Accept(Ref<System::String> typed)
{
    text = typed;
    int32_t number = 0;
    if (!typed || !System::Int32::TryParse(typed, number) || number == value)
        return;
    value = number;
    value = filter->Invoke(number);
}

RederEngine::Rect IntOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    const float half = row.m_Width * 0.5f;
    RederEngine::GUI::Label({row.m_XMin, row.m_YMin, half, row.m_Height}, caption);
    Accept(RederEngine::GUI::TextField({row.m_XMin + half, row.m_YMin, half, row.m_Height}, text ? text : Str("")));
    return Below(row);
}

void TextOption::ctor(Ref<System::FuncOf<System::String, System::String>> textFilter, int32_t lineCount)
{
    DevOption::ctor();
    filter = textFilter;
    lines = lineCount;
}

RederEngine::Rect TextOption::Draw(Ref<DevOverlay>, RederEngine::Rect row)
{
    const RederEngine::Rect area{row.m_XMin, row.m_YMin, row.m_Width, row.m_Height * static_cast<float>(lines)};
    Accept(RederEngine::GUI::TextArea(area, text ? text : Str("")));
    return Below(row, static_cast<float>(lines));
}

REDER_CLASS_BEGIN(ToggleOption, "", "ToggleOption")
    REDER_FIELD(filter);
    REDER_FIELD(value);
    REDER_FIELD(caption);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::FuncOf<bool, bool>>, bool));
    REDER_METHOD(get_Value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IntOption, "", "IntOption")
    REDER_FIELD(value);
    REDER_FIELD(caption);
    REDER_FIELD(text);
    REDER_FIELD(filter);
    REDER_CONSTRUCTOR(void(Ref<System::String>, Ref<System::FuncOf<int32_t, int32_t>>, int32_t));
    REDER_METHOD(get_Value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TextOption, "", "TextOption")
    REDER_FIELD(filter);
    REDER_FIELD(lines);
    REDER_FIELD(text);
    REDER_CONSTRUCTOR(void(Ref<System::FuncOf<System::String, System::String>>, int32_t));
    REDER_METHOD(get_Text);
REDER_CLASS_END()
