#include "api/imgui/GUI.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>
#include "api/core/Debug.h"
#include "api/core/Input.h"
#include "api/core/TouchScreenKeyboard.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUILayoutControls.h"
#include "api/imgui/GUILayoutUtility.h"
#include "api/imgui/GUIUtility.h"
#include "api/imgui/SliderControl.h"
#include "api/imgui/TextEditor.h"
#include "api/text/Font.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"

namespace RederEngine
{
void GUI::Statics::cctor(Statics& statics)
{
    statics.boxHint = Str("Box")->GetHashCode();
    statics.buttonHint = Str("Button")->GetHashCode();
    statics.toggleHint = Str("Toggle")->GetHashCode();
    statics.repeatButtonHint = Str("repeatButton")->GetHashCode();
    statics.buttonGridHint = Str("ButtonGrid")->GetHashCode();
    statics.sliderHint = Str("Slider")->GetHashCode();
    statics.groupHint = Str("BeginGroup")->GetHashCode();
    statics.scrollViewHint = Str("scrollView")->GetHashCode();
    statics.hotTextFieldId = -1;
    statics.scrollViewStates = New<System::Collections::Generic::Stack<ScrollViewState>>();
    statics.nextScrollStepTime = System::DateTime::get_Now();
}

Ref<GUISkin> GUI::CurrentSkinField()
{
    return StaticsOf<GUI>().skin;
}

Ref<GUISkin> GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    return CurrentSkinField();
}

void GUI::set_skin(Ref<GUISkin> skin)
{
    GUIUtility::RequireGUIPass();
    DoSetSkin(skin);
}

void GUI::DoSetSkin(Ref<GUISkin> skin)
{
    if (!RederEngine::Object::OperatorBool(skin))
        skin = Ref<GUISkin>(static_cast<GUISkin*>(GUIUtility::GetDefaultSkin().Get()));
    StaticsOf<GUI>().skin = skin;
    if (skin.Get() != nullptr)
        skin->MakeCurrent();
}

void GUI::Label(Rect position, Ref<System::String> text)
{
    Label(position, GUIContent::UseTemp(text), CurrentSkinField()->GetStyleSlot(3));
}

void GUI::Label(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::RequireGUIPass();
    DrawLabelContent(position, content, style);
}

void GUI::DrawLabelContent(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    Ref<Event> current = Event::get_current();
    if (current->get_type() != EventType::Repaint)
        return;
    style->Draw(position, content, false, false, false, false);
    if (content.Get() == nullptr || System::String::IsNullOrEmpty(content->m_Tooltip))
        return;
    icall::RectABI visible{};
    InternalCall<icall::GUIClip_get_visibleRect_Injected>()(&visible);
    const Vector2 mouse = current->get_mousePosition();
    if (position.Contains(mouse) && std::bit_cast<Rect>(visible).Contains(mouse))
        GUIStyle::SetMouseTooltip(content->m_Tooltip, position);
}

void GUI::Box(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().boxHint, FocusType::Passive);
    if (Event::get_current()->get_type() == EventType::Repaint)
        style->Draw(position, content, id);
}

bool GUI::Button(Rect position, Ref<System::String> text)
{
    return Button(position, GUIContent::UseTemp(text), CurrentSkinField()->GetStyleSlot(1));
}

bool GUI::Button(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().buttonHint, FocusType::Passive, position);
    GUIUtility::RequireGUIPass();
    return ClickControl(position, content, style, id, false);
}

bool GUI::RepeatButtonControl(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, FocusType focus)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().repeatButtonHint, focus, position);
    Ref<Event> current = Event::get_current();
    const bool inside = position.Contains(current->get_mousePosition());
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (inside)
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() != id)
            return false;
        GUIUtility::set_hotControl(0);
        current->Use();
        return inside;
    case EventType::Repaint:
        style->Draw(position, content, id, false);
        return GUIUtility::get_hotControl() == id && inside;
    default:
        return false;
    }
}

namespace
{
int32_t MarginLeft(const Ref<GUIStyle>& style) { return style->get_margin()->get_left(); }
int32_t MarginRight(const Ref<GUIStyle>& style) { return style->get_margin()->get_right(); }

float GridSpacing(int32_t columns, const Ref<GUIStyle>& first, const Ref<GUIStyle>& middle, const Ref<GUIStyle>& last)
{
    if (columns < 2)
        return 0;
    if (columns == 2)
        return float(std::max(MarginRight(first), MarginLeft(last)));
    const int32_t inner = std::max(MarginLeft(middle), MarginRight(middle));
    return float((columns - 3) * inner + std::max(MarginRight(first), MarginLeft(middle)) + std::max(MarginRight(middle), MarginLeft(last)));
}

Ref<GUIStyle> PieceStyle(int32_t index, int32_t count, const Ref<GUIStyle>& style, const Ref<GUIStyle>& first, const Ref<GUIStyle>& middle,
                         const Ref<GUIStyle>& last)
{
    if (count == 1)
        return style;
    if (index == 0)
        return first;
    return index == count - 1 ? last : middle;
}
} // namespace

void GUI::PieceStyles(Ref<GUIStyle>& style, Ref<GUIStyle>& first, Ref<GUIStyle>& middle, Ref<GUIStyle>& last)
{
    Ref<GUISkin> skin = get_skin();
    if (style.Get() == nullptr)
        style = skin->GetStyleSlot(1);
    const auto piece = [&](const char* suffix, const Ref<GUIStyle>& fallback) {
        Ref<GUIStyle> found = skin->LookupStyle(System::String::Concat(style->get_name(), Str(suffix)));
        return found.Get() != nullptr ? found : fallback;
    };
    middle = piece("mid", style);
    first = piece("left", middle);
    last = piece("right", middle);
}

int32_t GUI::Toolbar(Rect position, int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<System::Array<System::String>> names,
                     Ref<GUIStyle> style, ToolbarSizing sizing)
{
    GUIUtility::RequireGUIPass();
    Ref<GUIStyle> first, middle, last;
    PieceStyles(style, first, middle, last);
    return ButtonGrid(position, selected, contents, names, contents->get_Length(), style, first, middle, last, sizing);
}

std::vector<Rect> GUI::GridRects(Rect position, Ref<System::Array<GUIContent>> contents, int32_t columns, float cellWidth, float cellHeight,
                                 float rowSpacing, Ref<GUIStyle> style, Ref<GUIStyle> first, Ref<GUIStyle> middle, Ref<GUIStyle> last,
                                 ToolbarSizing sizing)
{
    const int32_t count = contents->get_Length();
    std::vector<Rect> rects(static_cast<size_t>(count));
    float x = position.m_XMin, y = position.m_YMin;
    Ref<GUIStyle> current = count == 1 ? style : first;
    for (int32_t i = 0; i < count; ++i)
    {
        const float width = sizing == ToolbarSizing::Uniform ? cellWidth : current->CalcSize((*contents)[i]).x;
        int32_t pixelWidth = 0, pixelHeight = 0;
        rects[size_t(i)] = GUIUtility::AlignRectToDevice(Rect{x, y, width, cellHeight}, pixelWidth, pixelHeight);
        Ref<GUIStyle> next = (i == columns - 2 || i == count - 2) ? last : middle;
        x = rects[size_t(i)].m_XMin + rects[size_t(i)].m_Width + float(std::max(MarginRight(current), MarginLeft(next)));
        if ((i + 1) % columns == 0)
        {
            x = position.m_XMin;
            y += cellHeight + rowSpacing;
            next = first;
        }
        current = next;
    }
    return rects;
}

int32_t GUI::ButtonGrid(Rect position, int32_t selected, Ref<System::Array<GUIContent>> contents, Ref<System::Array<System::String>> names,
                        int32_t columns, Ref<GUIStyle> style, Ref<GUIStyle> first, Ref<GUIStyle> middle, Ref<GUIStyle> last,
                        ToolbarSizing sizing)
{
    GUIUtility::RequireGUIPass();
    const int32_t count = contents->get_Length();
    if (count == 0)
        return selected;
    if (columns <= 0)
    {
        Debug::LogWarning(Str("You are trying to create a SelectionGrid with zero or less elements to be displayed in the horizontal direction. Set xCount to a positive value."));
        return selected;
    }
    const int32_t rows = (count + columns - 1) / columns;
    const int32_t rowSpacing = std::max(style->get_margin()->get_top(), style->get_margin()->get_bottom());
    float cellWidth = (position.m_Width - GridSpacing(columns, first, middle, last)) / float(columns);
    float cellHeight = (position.m_Height - float((rows - 1) * rowSpacing)) / float(rows);
    if (style->get_fixedWidth() != 0)
        cellWidth = style->get_fixedWidth();
    if (style->get_fixedHeight() != 0)
        cellHeight = style->get_fixedHeight();

    const std::vector<Rect> rects = GridRects(position, contents, columns, cellWidth, cellHeight, float(rowSpacing), style, first, middle, last, sizing);

    Ref<Event> event = Event::get_current();
    const Vector2 mouse = event->get_mousePosition();
    const int32_t hot = GUIUtility::get_hotControl();
    const bool enabled = get_enabled();
    int32_t selectedID = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (names.Get() != nullptr && i < names->get_Length())
            SetNextControlName((*names)[i]);
        const Rect& r = rects[size_t(i)];
        const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().buttonGridHint, FocusType::Passive, r);
        if (i == selected)
            selectedID = id;
        switch (event->GetTypeForControl(id))
        {
        case EventType::MouseDown:
            if (r.Contains(mouse))
            {
                GUIUtility::set_hotControl(id);
                event->Use();
            }
            break;
        case EventType::MouseDrag:
            if (GUIUtility::get_hotControl() == id)
                event->Use();
            break;
        case EventType::MouseUp:
            if (GUIUtility::get_hotControl() == id)
            {
                GUIUtility::set_hotControl(0);
                event->Use();
                set_changed(true);
                return i;
            }
            break;
        case EventType::Repaint:
        {
            const bool over = r.Contains(mouse), isHot = id == hot;
            if (i != selected)
                PieceStyle(i, count, style, first, middle, last)->Draw(r, (*contents)[i], over && (isHot || (enabled && hot == 0)), enabled && isHot, false, false);
            if (over)
            {
                GUIUtility::set_mouseUsed(true);
                Ref<GUIContent> content = (*contents)[i];
                if (content.Get() != nullptr && !System::String::IsNullOrEmpty(content->m_Tooltip))
                    GUIStyle::SetMouseTooltip(content->m_Tooltip, r);
            }
            break;
        }
        default:
            break;
        }
    }
    if (event->get_type() == EventType::Repaint && selected >= 0 && selected < count)
    {
        const Rect& r = rects[size_t(selected)];
        const bool over = r.Contains(mouse), isHot = selectedID == hot;
        PieceStyle(selected, count, style, first, middle, last)->Draw(r, (*contents)[selected], over && (isHot || (enabled && hot == 0)), enabled && isHot, true, false);
    }
    return selected;
}

Ref<System::String> GUI::TextField(Rect position, Ref<System::String> text)
{
    Ref<GUIContent> content = GUIContent::UseTemp(text);
    const int32_t id = GUIUtility::GetControlID(0, FocusType::Keyboard, position);
    TextFieldControl(position, id, content, false, -1, get_skin()->textFieldStyle);
    return content->m_Text;
}

Ref<System::String> GUI::TextArea(Rect position, Ref<System::String> text)
{
    Ref<GUIContent> content = GUIContent::UseTemp(text);
    const int32_t id = GUIUtility::GetControlID(0, FocusType::Keyboard, position);
    TextFieldControl(position, id, content, true, -1, get_skin()->textAreaStyle);
    return content->m_Text;
}

namespace
{
Ref<System::String> CutToLength(Ref<System::String> text, int32_t maxLength)
{
    if (maxLength >= 0 && text.Get() != nullptr && text->get_Length() > maxLength)
        return text->Substring(0, maxLength);
    return text;
}

bool FontHasCharacter(Ref<GUIStyle> style, Ref<GUISkin> skin, char16_t character)
{
    const auto asFont = [](System::Object* object) -> Font* {
        if (object == nullptr || !ManagedClassIsSubclassOf(object->GetManagedClass(), Font::ClassOf()))
            return nullptr;
        Font* font = static_cast<Font*>(object);
        return RederEngine::Object::OperatorBool(Ref<RederEngine::Object>(font)) ? font : nullptr;
    };
    Font* font = asFont(style->get_font().Get());
    if (font == nullptr)
        font = asFont(skin->get_font().Get());
    return font != nullptr && font->HasCharacter(character);
}
} // namespace

void GUI::TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style)
{
    GUIUtility::RequireGUIPass();
    content->m_Text = CutToLength(content->m_Text, maxLength);
    Ref<System::Type> type(static_cast<System::Type*>(ManagedClassTypeObject(TextEditor::ClassOf())));
    Ref<TextEditor> editor = Cast<TextEditor>(GUIUtility::StateObjectFor(type, id));
    editor->set_text(content->m_Text);
    editor->StoreBackup();
    editor->set_position(position);
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->CheckFocusChange();
    if (TouchScreenKeyboard::get_supported())
        TouchTextField(position, id, content, multiline, maxLength, style, editor);
    else
        DesktopTextField(position, id, content, multiline, maxLength, style, editor);
    editor->RefreshScrollOffset(Event::get_current());
}

void GUI::TouchTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                         Ref<TextEditor> editor)
{
    Statics& statics = StaticsOf<GUI>();
    Ref<Event> event = Event::get_current();
    const EventType type = event->GetTypeForControl(id);
    if (type == EventType::MouseDown && position.Contains(event->get_mousePosition()))
    {
        GUIUtility::set_hotControl(id);
        if (statics.hotTextFieldId != -1 && statics.hotTextFieldId != id)
        {
            Ref<System::Type> editorType(static_cast<System::Type*>(ManagedClassTypeObject(TextEditor::ClassOf())));
            Cast<TextEditor>(GUIUtility::StateObjectFor(editorType, statics.hotTextFieldId))->touchKeyboard = Ref<TouchScreenKeyboard>();
        }
        statics.hotTextFieldId = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        editor->touchKeyboard = TouchScreenKeyboard::Show(content->m_Text, TouchScreenKeyboardType::Default, true, multiline, false);
        event->Use();
    }
    else if (type == EventType::Repaint)
    {
        if (editor->touchKeyboard.Get() != nullptr)
        {
            content->m_Text = CutToLength(editor->touchKeyboard->get_text(), maxLength);
            // A keyboard that is no longer visible has delivered its text.
            if (editor->touchKeyboard->get_status() != 0)
            {
                editor->touchKeyboard = Ref<TouchScreenKeyboard>();
                set_changed(true);
            }
        }
        style->Draw(position, content, id, false);
    }
}

void GUI::DesktopTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                           Ref<TextEditor> editor)
{
    Ref<Event> event = Event::get_current();
    bool edited = false;
    switch (event->GetTypeForControl(id))
    {
    case EventType::MouseDown:
    {
        if (!position.Contains(event->get_mousePosition()))
            break;
        GUIUtility::set_hotControl(id);
        GUIUtility::set_keyboardControl(id);
        editor->hasFocus = true;
        editor->MoveCursorToPosition(event->get_mousePosition());
        Ref<GUISettings> settings = get_skin()->get_settings();
        if (event->get_clickCount() == 2 && settings->wordOnDoubleClick)
        {
            editor->SelectWordAtCursor();
            editor->SetSnapMode(TextEditor::SnapMode::Words);
            editor->SetDragWholeWords(true);
        }
        else if (event->get_clickCount() == 3 && settings->lineOnTripleClick)
        {
            editor->SelectParagraphAtCursor();
            editor->SetDragWholeWords(true);
            editor->SetSnapMode(TextEditor::SnapMode::Paragraphs);
        }
        event->Use();
        break;
    }
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            editor->SetDragWholeWords(false);
            GUIUtility::set_hotControl(0);
            event->Use();
        }
        break;
    case EventType::MouseDrag:
        if (GUIUtility::get_hotControl() == id)
        {
            if (event->get_shift())
                editor->MoveCursorToPosition(event->get_mousePosition());
            else
                editor->SelectToPosition(event->get_mousePosition());
            event->Use();
        }
        break;
    case EventType::KeyDown:
    {
        if (GUIUtility::get_keyboardControl() != id)
            return;
        if (editor->HandleKeyEvent(event))
        {

            event->Use();
            content->m_Text = editor->get_text();
            edited = true;
            break;
        }
        const char16_t character = event->get_character();
        if (event->get_keyCode() == 9 || character == u'\t')
            return;
        if (character == u'\n' && !multiline && !event->get_alt())
            return;
        if (character == u'\n' || (character != 0 && FontHasCharacter(style, get_skin(), character)))
        {
            editor->Insert(character);
            edited = true;
        }
        else if (character == 0)
        {
            if (!System::String::IsNullOrEmpty(Input::get_compositionString()))
            {
                editor->ReplaceSelectedText(Str(""));
                edited = true;
            }
            event->Use();
        }
        break;
    }
    case EventType::Repaint:
        if (GUIUtility::get_keyboardControl() == id)
            editor->DrawFocusedText(content->m_Text);
        else
            style->Draw(position, content, id, false);
        break;
    default:
        break;
    }
    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    if (!edited)
        return;
    set_changed(true);
    content->m_Text = CutToLength(editor->get_text(), maxLength);
    event->Use();
}

bool GUI::Toggle(Rect position, bool value, Ref<System::String> text)
{
    return Toggle(position, value, GUIContent::UseTemp(text), CurrentSkinField()->GetStyleSlot(2));
}

bool GUI::Toggle(Rect position, bool value, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().toggleHint, FocusType::Passive, position);
    return ClickControl(position, content, style, id, value);
}

bool GUI::ClickControl(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, int32_t id, bool on)
{
    Ref<Event> current = Event::get_current();
    bool clicked = false;
    switch (current->get_type())
    {
    case EventType::MouseDown:
        if (position.Contains(current->get_mousePosition()))
        {
            GrabMouseControl(id);
            current->Use();
        }
        break;
    case EventType::MouseUp:
        if (HasMouseControl(id))
        {
            ReleaseMouseControl();
            current->Use();
            clicked = position.Contains(current->get_mousePosition());
        }
        break;
    case EventType::MouseDrag:
        if (HasMouseControl(id))
            current->Use();
        break;
    case EventType::KeyDown:
        if (current->get_character() == u' ' && GUIUtility::get_keyboardControl() == id)
        {
            current->Use();
            clicked = true;
        }
        break;
    case EventType::Repaint:
        style->Draw(position, content, id, on);
        break;
    default:
        break;
    }
    if (!clicked)
        return on;
    set_changed(true);
    return !on;
}

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
{
    Ref<GUISkin> skin = get_skin();
    return HorizontalSlider(position, value, leftValue, rightValue, skin->hSliderStyle, skin->hSliderThumbStyle);
}

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue, Ref<GUIStyle> slider, Ref<GUIStyle> thumb)
{
    return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true, 0);
}

float GUI::Slider(Rect position, float value, float size, float start, float end, Ref<GUIStyle> slider, Ref<GUIStyle> thumb, bool horizontal,
                  int32_t id)
{
    GUIUtility::RequireGUIPass();
    if (id == 0)
        id = GUIUtility::GetControlID(StaticsOf<GUI>().sliderHint, FocusType::Passive, position);
    SliderControl control{position, value, size, start, end, slider, thumb, horizontal, id};
    return control.Handle();
}

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> style)
{
    return ScrollbarOfStyle(position, value, size, leftValue, rightValue, style, "leftbutton", "rightbutton", true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue, Ref<GUIStyle> style)
{
    return ScrollbarOfStyle(position, value, size, topValue, bottomValue, style, "upbutton", "downbutton", false);
}

float GUI::ScrollbarOfStyle(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> style, const char* firstSuffix,
                            const char* secondSuffix, bool horizontal)
{
    Ref<GUISkin> skin = get_skin();
    Ref<System::String> name = style->get_name();
    const auto part = [&](const char* suffix) { return skin->StyleOrError(System::String::Concat(name, Str(suffix))); };
    return ScrollbarControl(position, value, size, leftValue, rightValue, style, part("thumb"), part(firstSuffix), part(secondSuffix), horizontal);
}

float GUI::ScrollbarControl(Rect position, float value, float size, float leftValue, float rightValue, Ref<GUIStyle> style, Ref<GUIStyle> thumb,
                            Ref<GUIStyle> first, Ref<GUIStyle> second, bool horizontal)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().sliderHint, FocusType::Passive, position);
    Rect track, firstRect, secondRect;
    if (horizontal)
    {
        const float firstWidth = first->get_fixedWidth(), secondWidth = second->get_fixedWidth();
        track = Rect{position.m_XMin + firstWidth, position.m_YMin, position.m_Width - firstWidth - secondWidth, position.m_Height};
        firstRect = Rect{position.m_XMin, position.m_YMin, firstWidth, position.m_Height};
        secondRect = Rect{position.m_XMin + position.m_Width - secondWidth, position.m_YMin, secondWidth, position.m_Height};
    }
    else
    {
        const float firstHeight = first->get_fixedHeight(), secondHeight = second->get_fixedHeight();
        track = Rect{position.m_XMin, position.m_YMin + firstHeight, position.m_Width, position.m_Height - firstHeight - secondHeight};
        firstRect = Rect{position.m_XMin, position.m_YMin, position.m_Width, firstHeight};
        secondRect = Rect{position.m_XMin, position.m_YMin + position.m_Height - secondHeight, position.m_Width, secondHeight};
    }
    value = Slider(track, value, size, leftValue, rightValue, style, thumb, horizontal, id);

    Ref<Event> event = Event::get_current();
    const bool wasMouseUp = event->get_type() == EventType::MouseUp;
    const float step = leftValue < rightValue ? 10.0f : -10.0f;
    if (ScrollStepButton(id, firstRect, first))
        value -= step;
    if (ScrollStepButton(id, secondRect, second))
        value += step;
    // A release on a step button makes the next press wait the first delay again.
    if (wasMouseUp && event->get_type() == EventType::Used)
        StaticsOf<GUI>().scrollControlId = 0;
    const float low = leftValue < rightValue ? leftValue : rightValue;
    const float high = leftValue < rightValue ? rightValue - size : leftValue - size;
    if (value < low)
        return low;
    return value > high ? high : value;
}

bool GUI::ScrollStepButton(int32_t scrollerID, Rect position, Ref<GUIStyle> style)
{
    if (!RepeatButtonControl(position, GUIContent::get_none(), style, FocusType::Passive))
        return false;
    Statics& statics = StaticsOf<GUI>();
    const System::DateTime now = System::DateTime::get_Now();
    bool fired = false;
    if (statics.scrollControlId != scrollerID)
    {
        statics.scrollControlId = scrollerID;
        statics.nextScrollStepTime = now.AddMilliseconds(250);
        fired = true;
    }
    else if (now.CompareTo(statics.nextScrollStepTime) >= 0)
    {
        statics.nextScrollStepTime = now.AddMilliseconds(30);
        fired = true;
    }
    if (Event::get_current()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return fired;
}

void GUI::BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    BeginGroup(position, content, style, Vector2{0, 0});
}

void GUI::BeginGroup(Rect position, Ref<GUIContent> content, Ref<GUIStyle> style, Vector2 scrollOffset)
{
    GUIUtility::RequireGUIPass();
    const int32_t id = GUIUtility::GetControlID(StaticsOf<GUI>().groupHint, FocusType::Passive);
    if (content.Get() != GUIContent::get_none().Get() || style.Get() != GUIStyle::get_emptyStyle().Get())
    {
        Ref<Event> event = Event::get_current();
        if (event->get_type() == EventType::Repaint)
            style->Draw(position, content, id);
        else if (position.Contains(event->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    GUIClip::Push(position, scrollOffset, Vector2{0, 0}, false);
}

void GUI::EndGroup()
{
    GUIUtility::RequireGUIPass();
    GUIClip::Pop();
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    Ref<GUISkin> skin = get_skin();
    return BeginScrollView(position, scrollPosition, viewRect, false, false, skin->hScrollbarStyle, skin->vScrollbarStyle, skin->scrollViewStyle);
}

void GUI::SkipScrollbarIDs()
{
    Statics& statics = StaticsOf<GUI>();
    GUIUtility::GetControlID(statics.sliderHint, FocusType::Passive);
    GUIUtility::GetControlID(statics.repeatButtonHint, FocusType::Passive);
    GUIUtility::GetControlID(statics.repeatButtonHint, FocusType::Passive);
}

namespace
{
float ClampScroll(float value, float maximum)
{
    if (value < 0)
        return 0;
    return value > maximum ? maximum : value;
}
} // namespace

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                             Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar, Ref<GUIStyle> background)
{
    GUIUtility::RequireGUIPass();
    Statics& statics = StaticsOf<GUI>();
    const int32_t id = GUIUtility::GetControlID(statics.scrollViewHint, FocusType::Passive);
    Ref<System::Type> type(static_cast<System::Type*>(ManagedClassTypeObject(ScrollViewState::ClassOf())));
    Ref<ScrollViewState> state(static_cast<ScrollViewState*>(GUIUtility::StateObjectFor(type, id).Get()));
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = state->visibleRect = viewRect;
    state->visibleRect.m_Width = position.m_Width;
    state->visibleRect.m_Height = position.m_Height;
    statics.scrollViewStates->Push(state);

    Rect clip = position;
    Ref<Event> event = Event::get_current();
    const EventType eventType = event->get_type();
    if (eventType == EventType::Layout)
    {
        SkipScrollbarIDs();
        SkipScrollbarIDs();
    }
    else if (eventType != EventType::Used)
    {
        Ref<GUIStyle> empty = GUIStyle::get_emptyStyle();
        const float barHeight = horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
        const float barWidth = verticalScrollbar->get_fixedWidth() + float(verticalScrollbar->get_margin()->get_left());
        bool needHorizontal = false;
        const auto showHorizontal = [&] {
            needHorizontal = true;
            state->visibleRect.m_Height = position.m_Height - horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
            clip.m_Height -= barHeight;
        };
        if (alwaysShowHorizontal || viewRect.m_Width > clip.m_Width)
            showHorizontal();
        const bool needVertical = alwaysShowVertical || viewRect.m_Height > clip.m_Height;
        if (needVertical)
        {
            state->visibleRect.m_Width = position.m_Width - verticalScrollbar->get_fixedWidth() + float(verticalScrollbar->get_margin()->get_left());
            clip.m_Width -= barWidth;
            // The vertical bar's width can make the content too wide.
            if (!needHorizontal && viewRect.m_Width > clip.m_Width)
                showHorizontal();
        }
        if (eventType == EventType::Repaint && background.Get() != empty.Get())
            background->Draw(position, position.Contains(event->get_mousePosition()), false, needHorizontal && needVertical, false);
        if (needHorizontal && horizontalScrollbar.Get() != empty.Get())
            scrollPosition.x = HorizontalScrollbar(Rect{position.m_XMin, position.m_YMin + position.m_Height - horizontalScrollbar->get_fixedHeight(),
                                                        clip.m_Width, horizontalScrollbar->get_fixedHeight()},
                                                   scrollPosition.x, std::min(clip.m_Width, viewRect.m_Width), 0, viewRect.m_Width, horizontalScrollbar);
        else
        {
            SkipScrollbarIDs();
            scrollPosition.x = horizontalScrollbar.Get() == empty.Get()
                                   ? ClampScroll(scrollPosition.x, std::max(viewRect.m_Width - position.m_Width, 0.0f))
                                   : 0.0f;
        }
        if (needVertical && verticalScrollbar.Get() != empty.Get())
            scrollPosition.y = VerticalScrollbar(Rect{clip.m_XMin + clip.m_Width + float(verticalScrollbar->get_margin()->get_left()), clip.m_YMin,
                                                      verticalScrollbar->get_fixedWidth(), clip.m_Height},
                                                 scrollPosition.y, std::min(clip.m_Height, viewRect.m_Height), 0, viewRect.m_Height, verticalScrollbar);
        else
        {
            SkipScrollbarIDs();
            scrollPosition.y = verticalScrollbar.Get() == empty.Get()
                                   ? ClampScroll(scrollPosition.y, std::max(viewRect.m_Height - position.m_Height, 0.0f))
                                   : 0.0f;
        }
    }
    GUIClip::Push(clip, Vector2{std::nearbyint(-scrollPosition.x - viewRect.m_XMin), std::nearbyint(-scrollPosition.y - viewRect.m_YMin)},
                  Vector2{0, 0}, false);
    return scrollPosition;
}

void GUI::EndScrollView()
{
    EndScrollView(true);
}

void GUI::EndScrollView(bool handleScrollWheel)
{
    GUIUtility::RequireGUIPass();
    auto& states = *StaticsOf<GUI>().scrollViewStates;
    Ref<ScrollViewState> state = states.Peek();
    GUIClip::Pop();
    states.Pop();
    Ref<Event> event = Event::get_current();
    if (!handleScrollWheel || event->get_type() != EventType::ScrollWheel || !state->position.Contains(event->get_mousePosition()))
        return;
    const Vector2 delta = event->get_delta();
    state->scrollPosition.x = ClampScroll(state->scrollPosition.x + delta.x * 20, state->viewRect.m_Width - state->visibleRect.m_Width);
    state->scrollPosition.y = ClampScroll(state->scrollPosition.y + delta.y * 20, state->viewRect.m_Height - state->visibleRect.m_Height);
    state->scrollPosition.x = std::max(state->scrollPosition.x, 0.0f);
    state->scrollPosition.y = std::max(state->scrollPosition.y, 0.0f);
    state->apply = true;
    event->Use();
}

void GUI::CallWindowDelegate(Ref<WindowFunction> function, int32_t id, int32_t, Ref<GUISkin> skin, int32_t forceRect, float width, float height,
                             Ref<GUIStyle> style)
{
    GUILayoutUtility::SelectRoots(id, true);
    Ref<GUISkin> callerSkin = get_skin();
    const bool layout = Event::get_current()->get_type() == EventType::Layout;
    if (layout)
    {
        GUISizeOptions options;
        if (forceRect != 0)
        {
            options = System::Array<GUISizeOption>::New(2);
            (*options)[0] = GUILayoutControls::WidthOption(width);
            (*options)[1] = GUILayoutControls::HeightOption(height);
        }
        GUILayoutUtility::BeginWindowRoots(id, style, options);
    }
    else
        GUILayoutUtility::BeginWindowRoots(id, GUIStyle::get_emptyStyle(), GUISizeOptions());
    set_skin(skin);
    function->Invoke(id);
    if (layout)
        GUILayoutUtility::SolveLayout();
    set_skin(callerSkin);
}

bool GUI::get_changed() { return InternalCall<icall::GUI_get_changed>()(); }
void GUI::set_changed(bool changed) { InternalCall<icall::GUI_set_changed>()(changed); }
bool GUI::get_enabled() { return InternalCall<icall::GUI_get_enabled>()(); }
void GUI::set_enabled(bool enabled) { InternalCall<icall::GUI_set_enabled>()(enabled); }
void GUI::GrabMouseControl(int32_t id) { InternalCall<icall::GUI_GrabMouseControl>()(id); }
bool GUI::HasMouseControl(int32_t id) { return InternalCall<icall::GUI_HasMouseControl>()(id); }
void GUI::ReleaseMouseControl() { InternalCall<icall::GUI_ReleaseMouseControl>()(); }
void GUI::SetNextControlName(Ref<System::String> name) { InternalCall<icall::GUI_SetNextControlName>()(ManagedStringRef{name.Get()}); }
bool GUI::get_usePageScrollbars() { return InternalCall<icall::GUI_get_usePageScrollbars>()(); }
void GUI::InternalRepaintEditorWindow() { InternalCall<icall::GUI_InternalRepaintEditorWindow>()(); }
int32_t GUI::get_scrollTroughSide() { return StaticsOf<GUI>().scrollTroughSide; }
void GUI::set_scrollTroughSide(int32_t side) { StaticsOf<GUI>().scrollTroughSide = side; }
System::DateTime GUI::get_nextScrollStepTime() { return StaticsOf<GUI>().nextScrollStepTime; }
void GUI::set_nextScrollStepTime(System::DateTime time) { StaticsOf<GUI>().nextScrollStepTime = time; }

REDER_CLASS_BEGIN(GUI::WindowFunction, "RederEngine", "WindowFunction")
REDER_CLASS_END()

REDER_CLASS_BEGIN(GUI, "RederEngine", "GUI")
    REDER_NESTED(WindowFunction);
    REDER_STATICS();
    REDER_STATIC_FIELD(boxHint);
    REDER_STATIC_FIELD(buttonHint);
    REDER_STATIC_FIELD(toggleHint);
    REDER_STATIC_FIELD(repeatButtonHint);
    REDER_STATIC_FIELD(buttonGridHint);
    REDER_STATIC_FIELD(sliderHint);
    REDER_STATIC_FIELD(groupHint);
    REDER_STATIC_FIELD(scrollViewHint);
    REDER_STATIC_FIELD(hotTextFieldId);
    REDER_STATIC_FIELD(scrollViewStates);
    REDER_STATIC_FIELD(scrollControlId);
    REDER_STATIC_FIELD(scrollTroughSide);
    REDER_STATIC_FIELD(nextScrollStepTime);
    REDER_STATIC_FIELD(skin);
    REDER_METHOD(get_skin);
    REDER_METHOD(set_skin);
    REDER_METHOD(DoSetSkin);
    REDER_STATIC_METHOD_SIGNATURE(Label, void(Rect, Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(Label, void(Rect, Ref<GUIContent>, Ref<GUIStyle>));
    REDER_METHOD(Box);
    REDER_STATIC_METHOD_SIGNATURE(Button, bool(Rect, Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(Button, bool(Rect, Ref<GUIContent>, Ref<GUIStyle>));
    REDER_METHOD(RepeatButtonControl);
    REDER_METHOD(PieceStyles);
    REDER_METHOD(Toolbar);
    REDER_METHOD(ButtonGrid);
    REDER_METHOD(DrawLabelContent);
    REDER_METHOD(TextField);
    REDER_METHOD(TextArea);
    REDER_METHOD(TextFieldControl);
    REDER_METHOD(TouchTextField);
    REDER_METHOD(DesktopTextField);
    REDER_STATIC_METHOD_SIGNATURE(Toggle, bool(Rect, bool, Ref<System::String>));
    REDER_STATIC_METHOD_SIGNATURE(Toggle, bool(Rect, bool, Ref<GUIContent>, Ref<GUIStyle>));
    REDER_STATIC_METHOD_SIGNATURE(HorizontalSlider, float(Rect, float, float, float));
    REDER_STATIC_METHOD_SIGNATURE(HorizontalSlider, float(Rect, float, float, float, Ref<GUIStyle>, Ref<GUIStyle>));
    REDER_METHOD(Slider);
    REDER_METHOD(HorizontalScrollbar);
    REDER_METHOD(VerticalScrollbar);
    REDER_METHOD(ScrollbarControl);
    REDER_METHOD(ScrollStepButton);
    REDER_METHOD(SkipScrollbarIDs);
    REDER_STATIC_METHOD_SIGNATURE(BeginGroup, void(Rect, Ref<GUIContent>, Ref<GUIStyle>));
    REDER_STATIC_METHOD_SIGNATURE(BeginGroup, void(Rect, Ref<GUIContent>, Ref<GUIStyle>, Vector2));
    REDER_METHOD(EndGroup);
    REDER_STATIC_METHOD_SIGNATURE(BeginScrollView, Vector2(Rect, Vector2, Rect));
    REDER_STATIC_METHOD_SIGNATURE(BeginScrollView, Vector2(Rect, Vector2, Rect, bool, bool, Ref<GUIStyle>, Ref<GUIStyle>, Ref<GUIStyle>));
    REDER_STATIC_METHOD_SIGNATURE(EndScrollView, void());
    REDER_STATIC_METHOD_SIGNATURE(EndScrollView, void(bool));
    REDER_INTERNAL_CALL_SITE(icall::GUIClip_get_visibleRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::GUIStyle_SetMouseTooltip_Injected);
    REDER_METHOD(get_matrix);
    REDER_METHOD(set_matrix);
    REDER_METHOD(get_changed);
    REDER_METHOD(set_changed);
    REDER_METHOD(get_enabled);
    REDER_METHOD(set_enabled);
    REDER_METHOD(GrabMouseControl);
    REDER_METHOD(HasMouseControl);
    REDER_METHOD(ReleaseMouseControl);
    REDER_METHOD(SetNextControlName);
    REDER_METHOD(get_usePageScrollbars);
    REDER_METHOD(InternalRepaintEditorWindow);
    REDER_METHOD(get_scrollTroughSide);
    REDER_METHOD(set_scrollTroughSide);
    REDER_METHOD(get_nextScrollStepTime);
    REDER_METHOD(set_nextScrollStepTime);
    REDER_METHOD(CallWindowDelegate);
    REDER_INTERNAL_CALL_SITE(icall::GUI_get_changed);
    REDER_INTERNAL_CALL_SITE(icall::GUI_set_changed);
    REDER_INTERNAL_CALL_SITE(icall::GUI_get_enabled);
    REDER_INTERNAL_CALL_SITE(icall::GUI_set_enabled);
    REDER_INTERNAL_CALL_SITE(icall::GUI_GrabMouseControl);
    REDER_INTERNAL_CALL_SITE(icall::GUI_HasMouseControl);
    REDER_INTERNAL_CALL_SITE(icall::GUI_ReleaseMouseControl);
    REDER_INTERNAL_CALL_SITE(icall::GUI_SetNextControlName);
    REDER_INTERNAL_CALL_SITE(icall::GUI_get_usePageScrollbars);
    REDER_INTERNAL_CALL_SITE(icall::GUI_InternalRepaintEditorWindow);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::ToolbarSizing, "RederEngine", "ToolbarSizing")
    REDER_ENUM_VALUE(Uniform);
    REDER_ENUM_VALUE(FitContents);
REDER_VALUE_TYPE_END()
