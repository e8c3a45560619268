#include "api/imgui/GUILayoutControls.h"

#include <algorithm>
#include "api/core/Input.h"
#include "api/imgui/GUI.h"
#include "api/imgui/GUILayoutUtility.h"
#include "api/imgui/GUIUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
void GUILayoutControls::Label(Ref<System::String> text, GUISizeOptions options)
{
    Ref<GUIContent> content = GUIContent::UseTemp(text);
    Ref<GUIStyle> style = GUI::get_skin()->labelStyle;
    GUI::Label(GUILayoutUtility::ReserveRect(content, style, options), content, style);
}

bool GUILayoutControls::Button(Ref<System::String> text, GUISizeOptions options)
{
    Ref<GUIContent> content = GUIContent::UseTemp(text);
    Ref<GUIStyle> style = GUI::get_skin()->buttonStyle;
    return GUI::Button(GUILayoutUtility::ReserveRect(content, style, options), content, style);
}

Ref<System::String> GUILayoutControls::TextField(Ref<System::String> text, GUISizeOptions options)
{
    return DoTextField(text, false, GUI::get_skin()->textFieldStyle, options);
}

Ref<System::String> GUILayoutControls::TextArea(Ref<System::String> text, GUISizeOptions options)
{
    return DoTextField(text, true, GUI::get_skin()->textAreaStyle, options);
}

Ref<System::String> GUILayoutControls::DoTextField(Ref<System::String> text, bool multiline, Ref<GUIStyle> style, GUISizeOptions options)
{
    const int32_t id = GUIUtility::GetControlID(0, FocusType::Keyboard);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    Ref<GUIContent> content = GUIContent::UseTemp(focused ? System::String::Concat(text, Input::get_compositionString()) : text);
    const Rect rect = GUILayoutUtility::ReserveRect(content, style, options);
    if (focused)
        content = GUIContent::UseTemp(text);
    GUI::TextFieldControl(rect, id, content, multiline, -1, style);
    return content->m_Text;
}

int32_t GUILayoutControls::Toolbar(int32_t selected, Ref<System::Array<System::String>> texts, GUISizeOptions options)
{
    return Toolbar(selected, GUIContent::FromTexts(texts), GUI::get_skin()->buttonStyle, ToolbarSizing::Uniform, options);
}

int32_t GUILayoutControls::Toolbar(int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<GUIStyle> style, GUISizeOptions options)
{
    return Toolbar(selected, contents, style, ToolbarSizing::Uniform, options);
}

int32_t GUILayoutControls::Toolbar(int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<GUIStyle> style, ToolbarSizing sizing,
                                   GUISizeOptions options)
{
    Ref<GUIStyle> first, middle, last;
    GUI::PieceStyles(style, first, middle, last);
    const int32_t count = contents->get_Length();
    Vector2 size{0, 0};
    Ref<GUIStyle> current = count > 1 ? first : style;
    Ref<GUIStyle> next = count > 1 ? middle : style;
    int32_t margins = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (i == count - 2)
            next = last;
        const Vector2 button = current->CalcSize((*contents)[i]);
        size.x = sizing == ToolbarSizing::Uniform ? std::max(size.x, button.x) : size.x + button.x;
        size.y = std::max(size.y, button.y);
        // Neighbouring margins collapse to the larger; the last button adds its own.
        margins += i == count - 1 ? current->get_margin()->get_right() : std::max(current->get_margin()->get_right(), next->get_margin()->get_left());
        current = next;
    }
    size.x = sizing == ToolbarSizing::Uniform ? size.x * float(count) + float(margins) : size.x + float(margins);
    const Rect rect = GUILayoutUtility::ReserveRect(size.x, size.x, size.y, size.y, style, options);
    return GUI::Toolbar(rect, selected, contents, Ref<System::Array<System::String>>(), style, sizing);
}

float GUILayoutControls::HorizontalSlider(float value, float leftValue, float rightValue, GUISizeOptions options)
{
    Ref<GUISkin> skin = GUI::get_skin();
    // The text only gives the slider its measured size in its style.
    const Rect rect = GUILayoutUtility::ReserveRect(GUIContent::UseTemp(Str("mmmm")), skin->hSliderStyle, options);
    return GUI::HorizontalSlider(rect, value, leftValue, rightValue, skin->hSliderStyle, skin->hSliderThumbStyle);
}

void GUILayoutControls::BeginRow(GUISizeOptions options)
{
    BeginRow(GUIContent::get_none(), GUIStyle::get_emptyStyle(), options);
}

void GUILayoutControls::BeginRow(Ref<GUIContent> content, Ref<GUIStyle> style, GUISizeOptions options)
{
    Ref<GUILayoutGroup> group = GUILayoutUtility::OpenGroup(style, options, GUILayoutUtility::GroupType<GUILayoutGroup>());
    group->vertical = false;
    if (style.Get() != GUIStyle::get_emptyStyle().Get() || content.Get() != GUIContent::get_none().Get())
        GUI::Box(group->rect, content, style);
}

void GUILayoutControls::EndRow()
{
    GUILayoutUtility::CloseGroup();
}

void GUILayoutControls::BeginFixedArea(Rect screenRect)
{
    BeginFixedArea(screenRect, GUIContent::get_none(), GUIStyle::get_emptyStyle());
}

void GUILayoutControls::BeginFixedArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::RequireGUIPass();
    Ref<GUILayoutGroup> group = GUILayoutUtility::OpenArea(style, GUILayoutUtility::GroupType<GUILayoutGroup>());
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        group->resetPosition = true;
        group->minWidth = group->maxWidth = screenRect.m_Width;
        group->minHeight = group->maxHeight = screenRect.m_Height;
        // The minimum corner moves, the maximum corner stays: the solve sets the size.
        const float xMax = group->rect.m_XMin + group->rect.m_Width, yMax = group->rect.m_YMin + group->rect.m_Height;
        group->rect = Rect{screenRect.m_XMin, screenRect.m_YMin, xMax - screenRect.m_XMin, yMax - screenRect.m_YMin};
    }
    GUI::BeginGroup(group->rect, content, style);
}

void GUILayoutControls::EndFixedArea()
{
    GUIUtility::RequireGUIPass();
    if (Event::get_current()->get_type() == EventType::Used)
        return;
    GUILayoutUtility::PopGroup();
    GUI::EndGroup();
}

Vector2 GUILayoutControls::BeginScroll(Vector2 position, GUISizeOptions options)
{
    Ref<GUISkin> skin = GUI::get_skin();
    return BeginScroll(position, false, false, skin->hScrollbarStyle, skin->vScrollbarStyle, skin->scrollViewStyle, options);
}

Vector2 GUILayoutControls::BeginScroll(Vector2 position, bool alwaysShowHorizontal, bool alwaysShowVertical, Ref<GUIStyle> horizontalBarStyle,
                                       Ref<GUIStyle> verticalBarStyle, Ref<GUIStyle> backgroundStyle, GUISizeOptions options)
{
    GUIUtility::RequireGUIPass();
    Ref<GUIScrollGroup> group =
        Cast<GUIScrollGroup>(GUILayoutUtility::OpenGroup(backgroundStyle, GUISizeOptions(), GUILayoutUtility::GroupType<GUIScrollGroup>()));
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        group->resetPosition = true;
        group->vertical = true;
        group->stretchX = group->stretchY = 1;
        group->barStyleY = verticalBarStyle;
        group->barStyleX = horizontalBarStyle;
        group->showBarY = alwaysShowVertical;
        group->showBarX = alwaysShowHorizontal;
        group->TakeOptions(options);
    }
    return GUI::BeginScrollView(group->rect, position, Rect{0, 0, group->contentWidth, group->contentHeight}, alwaysShowHorizontal,
                                alwaysShowVertical, horizontalBarStyle, verticalBarStyle, backgroundStyle);
}

void GUILayoutControls::EndScroll()
{
    EndScroll(true);
}

void GUILayoutControls::EndScroll(bool handleScrollWheel)
{
    GUILayoutUtility::CloseGroup();
    GUI::EndScrollView(handleScrollWheel);
}

Ref<GUISizeOption> GUILayoutControls::WidthOption(float width)
{
    return New<GUISizeOption>(int32_t(GUISizeOption::FixedWidth), Ref<System::Object>(Box(width)));
}

Ref<GUISizeOption> GUILayoutControls::HeightOption(float height)
{
    return New<GUISizeOption>(int32_t(GUISizeOption::FixedHeight), Ref<System::Object>(Box(height)));
}

REDER_CLASS_BEGIN(GUILayoutControls, "RederEngine", "GUILayoutControls")
    REDER_METHOD(Label);
    REDER_METHOD(Button);
    REDER_METHOD(TextField);
    REDER_METHOD(TextArea);
    REDER_METHOD(DoTextField);
    REDER_STATIC_METHOD_SIGNATURE(Toolbar, int32_t(int32_t, Ref<System::Array<System::String>>, GUISizeOptions));
    REDER_STATIC_METHOD_SIGNATURE(Toolbar, int32_t(int32_t, Ref<System::Array<GUIContent>>, Ref<GUIStyle>, GUISizeOptions));
    REDER_STATIC_METHOD_SIGNATURE(Toolbar, int32_t(int32_t, Ref<System::Array<GUIContent>>, Ref<GUIStyle>, ToolbarSizing, GUISizeOptions));
    REDER_METHOD(HorizontalSlider);
    REDER_STATIC_METHOD_SIGNATURE(BeginRow, void(GUISizeOptions));
    REDER_STATIC_METHOD_SIGNATURE(BeginRow, void(Ref<GUIContent>, Ref<GUIStyle>, GUISizeOptions));
    REDER_METHOD(EndRow);
    REDER_STATIC_METHOD_SIGNATURE(BeginFixedArea, void(Rect));
    REDER_STATIC_METHOD_SIGNATURE(BeginFixedArea, void(Rect, Ref<GUIContent>, Ref<GUIStyle>));
    REDER_METHOD(EndFixedArea);
    REDER_STATIC_METHOD_SIGNATURE(BeginScroll, Vector2(Vector2, GUISizeOptions));
    REDER_STATIC_METHOD_SIGNATURE(BeginScroll, Vector2(Vector2, bool, bool, Ref<GUIStyle>, Ref<GUIStyle>, Ref<GUIStyle>, GUISizeOptions));
    REDER_STATIC_METHOD_SIGNATURE(EndScroll, void());
    REDER_STATIC_METHOD_SIGNATURE(EndScroll, void(bool));
    REDER_METHOD(WidthOption);
    REDER_METHOD(HeightOption);
REDER_CLASS_END()
} // namespace RederEngine
