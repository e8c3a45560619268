#include "api/imgui/TextEditor.h"

#include <algorithm>
#include <iterator>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Input.h"
#include "api/core/SystemInfo.h"
#include "api/imgui/GUIUtility.h"
#include "api/imgui/UnicodeLetters.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedTypes.h"

namespace RederEngine
{
namespace
{
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsWordUnit(char16_t c) { return c == u'\'' || IsLetterOrDecimalDigit(c); }

// The operations' names as the runtime's enumeration prints them; a value without a name prints
// as its number.
const char* const kEditOpNames[] = {
    "MoveLeft", "MoveRight", "MoveUp", "MoveDown", "MoveLineStart", "MoveLineEnd",
    "MoveTextStart", "MoveTextEnd", "MovePageUp", "MovePageDown", "MoveVisualLineStart", "MoveVisualLineEnd",
    "MoveWordLeft", "MoveWordRight", "MoveNextParagraph", "MovePrevParagraph", "MoveNextWordStart", "MovePrevWordEnd",
    "SelectLeft", "SelectRight", "SelectUp", "SelectDown", "SelectTextStart", "SelectTextEnd",
    "SelectPageUp", "SelectPageDown", "ExtendSelectVisualLineStart", "ExtendSelectVisualLineEnd", "SelectVisualLineStart", "SelectVisualLineEnd",
    "SelectWordLeft", "SelectWordRight", "SelectPrevWordEnd", "SelectNextWordStart", "SelectPrevParagraph", "SelectNextParagraph",
    "Delete", "Backspace", "DeletePrevWord", "DeleteNextWord", "DeleteToLineStart", "Cut",
    "Copy", "Paste", "SelectAll", "SelectNone",
};

std::string EditOpName(EditOp operation)
{
    const int32_t value = int32_t(operation);
    return value >= 0 && value < int32_t(std::size(kEditOpNames)) ? kEditOpNames[value] : std::to_string(value);
}

// The key table: the eleven bindings of every platform, the fourteen shared descriptions with
// their family-1 and other operations, then each set's own.
struct Binding
{
    const char* key;
    EditOp op;
};
constexpr Binding kCommonBindings[] = {
    {"left", EditOp::MoveLeft}, {"right", EditOp::MoveRight}, {"up", EditOp::MoveUp}, {"down", EditOp::MoveDown},
    {"#left", EditOp::SelectLeft}, {"#right", EditOp::SelectRight}, {"#up", EditOp::SelectUp}, {"#down", EditOp::SelectDown},
    {"delete", EditOp::Delete}, {"backspace", EditOp::Backspace}, {"#backspace", EditOp::Backspace},
};
struct SharedBinding
{
    const char* key;
    EditOp family1;
    EditOp other;
};
constexpr SharedBinding kSharedBindings[] = {
    {"^left", EditOp::MoveVisualLineStart, EditOp::MovePrevWordEnd},
    {"^right", EditOp::MoveVisualLineEnd, EditOp::MoveNextWordStart},
    {"%left", EditOp::MoveVisualLineStart, EditOp::MoveWordLeft},
    {"%right", EditOp::MoveVisualLineEnd, EditOp::MoveWordRight},
    {"%up", EditOp::MoveTextStart, EditOp::MovePrevParagraph},
    {"%down", EditOp::MoveTextEnd, EditOp::MoveNextParagraph},
    {"#home", EditOp::SelectTextStart, EditOp::SelectVisualLineStart},
    {"#end", EditOp::SelectTextEnd, EditOp::SelectVisualLineEnd},
    {"#^left", EditOp::ExtendSelectVisualLineStart, EditOp::SelectPrevWordEnd},
    {"#^right", EditOp::ExtendSelectVisualLineEnd, EditOp::SelectNextWordStart},
    {"#^up", EditOp::SelectPrevParagraph, EditOp::SelectPrevParagraph},
    {"#^down", EditOp::SelectNextParagraph, EditOp::SelectNextParagraph},
    {"^a", EditOp::MoveLineStart, EditOp::SelectAll},
    {"%backspace", EditOp::DeleteToLineStart, EditOp::DeleteToLineStart},
};
constexpr Binding kFamily1Bindings[] = {
    {"&left", EditOp::MoveWordLeft}, {"&right", EditOp::MoveWordRight}, {"&up", EditOp::MovePrevParagraph},
    {"&down", EditOp::MoveNextParagraph}, {"#&left", EditOp::SelectWordLeft}, {"#&right", EditOp::SelectWordRight},
    {"#&up", EditOp::SelectPrevParagraph}, {"#&down", EditOp::SelectNextParagraph}, {"#%left", EditOp::ExtendSelectVisualLineStart},
    {"#%right", EditOp::ExtendSelectVisualLineEnd}, {"#%up", EditOp::SelectTextStart}, {"#%down", EditOp::SelectTextEnd},
    {"%a", EditOp::SelectAll}, {"%x", EditOp::Cut}, {"%c", EditOp::Copy}, {"%v", EditOp::Paste}, {"^d", EditOp::Delete},
    {"^h", EditOp::Backspace}, {"^b", EditOp::MoveLeft}, {"^f", EditOp::MoveRight}, {"^e", EditOp::MoveLineEnd},
    {"&delete", EditOp::DeleteNextWord}, {"&backspace", EditOp::DeletePrevWord},
};
constexpr Binding kOtherBindings[] = {
    {"home", EditOp::MoveVisualLineStart}, {"end", EditOp::MoveVisualLineEnd}, {"^up", EditOp::MovePrevParagraph},
    {"^down", EditOp::MoveNextParagraph}, {"^delete", EditOp::DeleteNextWord}, {"^backspace", EditOp::DeletePrevWord},
    {"^x", EditOp::Cut}, {"#delete", EditOp::Cut}, {"^c", EditOp::Copy}, {"^insert", EditOp::Copy}, {"^v", EditOp::Paste},
    {"#insert", EditOp::Paste},
};
static_assert(std::size(kCommonBindings) == 11 && std::size(kSharedBindings) == 14 && std::size(kFamily1Bindings) == 23 &&
              std::size(kOtherBindings) == 12);
} // namespace

void TextEditor::ctor()
{
    controlID = 0;
    style = GUIStyle::get_emptyStyle();
    content = New<GUIContent>();
    content->m_Text = Str("");
    m_CursorIndex = m_SelectIndex = 0;
    altCursorPixelPos = -1;
    dragStartIndex = 0;
    dragSnapMode = SnapMode::Words;
    backupCursorIndex = backupSelectIndex = 0;
}

std::u16string TextEditor::Text()
{
    Ref<System::String> text = content->m_Text;
    return text.Get() == nullptr ? std::u16string() : std::u16string(text->Chars(), size_t(text->get_Length()));
}

void TextEditor::SetTextUnits(const std::u16string& text)
{
    content->m_Text = System::String::FromUtf16(text.data(), int32_t(text.size()));
}

int32_t TextEditor::Length()
{
    Ref<System::String> text = content->m_Text;
    return text.Get() == nullptr ? 0 : text->get_Length();
}

void TextEditor::set_text(Ref<System::String> value)
{
    content->m_Text = value.Get() != nullptr ? value : Str("");
    m_CursorIndex = ValidIndex(m_CursorIndex);
    m_SelectIndex = ValidIndex(m_SelectIndex);
}

void TextEditor::set_position(Rect value)
{
    if (position.m_XMin == value.m_XMin && position.m_YMin == value.m_YMin && position.m_Width == value.m_Width && position.m_Height == value.m_Height)
        return;
    position = value;
    ComputeScrollOffset();
}

void TextEditor::set_cursorIndex(int32_t value)
{
    const int32_t old = m_CursorIndex;
    m_CursorIndex = ValidIndex(value);
    if (m_CursorIndex == old)
        return;
    scrollToCursor = true;
    OnCursorMoved();
}

void TextEditor::set_selectIndex(int32_t value)
{
    const int32_t old = m_SelectIndex;
    m_SelectIndex = ValidIndex(value);
    if (m_SelectIndex != old)
        OnAnchorMoved();
}

// ---- code points and classes

int32_t TextEditor::NextIndex(int32_t index)
{
    const std::u16string text = Text();
    const int32_t length = int32_t(text.size());
    if (index < length)
        ++index;
    while (index < length && IsLowSurrogate(text[size_t(index)]))
        ++index;
    return index;
}

int32_t TextEditor::PreviousIndex(int32_t index)
{
    const std::u16string text = Text();
    if (index > 0)
        --index;
    while (index > 0 && IsLowSurrogate(text[size_t(index)]))
        --index;
    return index;
}

int32_t TextEditor::ValidIndex(int32_t index)
{
    const std::u16string text = Text();
    index = std::clamp(index, 0, int32_t(text.size()));
    if (index == 0 || index == int32_t(text.size()) || !IsLowSurrogate(text[size_t(index)]))
        return index;
    return NextIndex(index);
}

TextEditor::CharKind TextEditor::ClassAt(int32_t index)
{
    const std::u16string text = Text();
    if (index < 0 || index >= int32_t(text.size()))
        return CharKind::Blank;
    const char16_t unit = text[size_t(index)];
    if (IsWhiteSpace(unit))
        return CharKind::Blank;
    return IsWordUnit(unit) ? CharKind::WordChar : CharKind::Symbol;
}

int32_t TextEditor::KindRunEnd(int32_t index, bool forwards)
{
    const int32_t length = Length();
    if (length == 0)
        return 0;
    if (index >= length)
        index = PreviousIndex(length);
    const CharKind kind = ClassAt(index);
    if (forwards)
    {
        while (index < length && ClassAt(index) == kind)
            index = NextIndex(index);
        return index;
    }
    while (true)
    {
        if (index == 0)
            return ClassAt(0) == kind ? 0 : NextIndex(0);
        const int32_t previous = PreviousIndex(index);
        if (ClassAt(previous) != kind)
            return index;
        index = previous;
    }
}

int32_t TextEditor::NextSeparator(int32_t index)
{
    const int32_t length = Length();
    while (index < length && ClassAt(index) != CharKind::WordChar)
        index = NextIndex(index);
    while (index < length && ClassAt(index) == CharKind::WordChar)
        index = NextIndex(index);
    return index;
}

int32_t TextEditor::PreviousSeparator(int32_t index)
{
    while (index > 0 && ClassAt(PreviousIndex(index)) != CharKind::WordChar)
        index = PreviousIndex(index);
    while (index > 0 && ClassAt(PreviousIndex(index)) == CharKind::WordChar)
        index = PreviousIndex(index);
    return index;
}

int32_t TextEditor::NextWordStart(int32_t index)
{
    const std::u16string text = Text();
    const int32_t length = int32_t(text.size());
    if (index >= length)
        return length;
    const CharKind kind = ClassAt(index);
    if (kind == CharKind::Blank && (text[size_t(index)] == u'\t' || text[size_t(index)] == u'\n'))
        return NextIndex(index);
    if (kind != CharKind::Blank)
        while (index < length && ClassAt(index) == kind)
            index = NextIndex(index);
    if (index >= length)
        return length;
    if (text[size_t(index)] == u' ')
        while (index < length && ClassAt(index) == CharKind::Blank)
            index = NextIndex(index);
    return index;
}

int32_t TextEditor::PrevWordEnd(int32_t index)
{
    if (index <= 0)
        return 0;
    const std::u16string text = Text();
    index = PreviousIndex(index);
    while (index > 0 && text[size_t(index)] == u' ')
        index = PreviousIndex(index);
    const CharKind kind = ClassAt(index);
    if (kind == CharKind::Blank)
        return index;
    while (index > 0 && ClassAt(PreviousIndex(index)) == kind)
        index = PreviousIndex(index);
    return index;
}

int32_t TextEditor::LineEndIndex(int32_t index)
{
    const std::u16string text = Text();
    const size_t found = text.find(u'\n', size_t(std::clamp(index, 0, int32_t(text.size()))));
    return found == std::u16string::npos ? int32_t(text.size()) : int32_t(found);
}

int32_t TextEditor::LineStartAfter(int32_t index)
{
    if (index < 0)
        return 0;
    const std::u16string text = Text();
    const size_t found = text.rfind(u'\n', size_t(std::min(index, int32_t(text.size()) - 1)));
    return found == std::u16string::npos ? 0 : int32_t(found) + 1;
}

int32_t TextEditor::StringIndexAt(Vector2 point)
{
    return style->GetCursorStringIndex(get_localPosition(), content, point);
}

int32_t TextEditor::VisualLineStart(int32_t index)
{
    Vector2 point = style->GetCursorPixelPosition(get_localPosition(), content, index);
    point.x = 0;
    return StringIndexAt(point);
}

int32_t TextEditor::VisualLineEnd(int32_t index)
{
    Vector2 point = style->GetCursorPixelPosition(get_localPosition(), content, index);
    point.x += 5000;
    return StringIndexAt(point);
}

// ---- focus, backup, keys

void TextEditor::OnFocusChange()
{
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    if (hasFocus && keyboard != controlID)
    {
        hasFocus = false;
        scrollOffset = Vector2{0, 0};
    }
    if (!hasFocus && keyboard == controlID)
    {
        if (multiline)
            SetBoth(0);
        else
        {
            set_cursorIndex(0);
            set_selectIndex(Length());
        }
        hasFocus = true;
    }
}

void TextEditor::StoreBackup()
{
    backupText = content->m_Text;
    backupCursorIndex = m_CursorIndex;
    backupSelectIndex = m_SelectIndex;
}

void TextEditor::BuildKeyBindings()
{
    auto& table = StaticsOf<TextEditor>().keyBindings;
    if (table.Get() != nullptr)
        return;
    table = New<System::Collections::Generic::Dictionary<Event, System::Object>>();
    const auto add = [&](const char* key, EditOp op) { table->Add(Event::KeyboardEvent(Str(key)), Ref<System::Object>(Box(int32_t(op)))); };
    for (const Binding& binding : kCommonBindings)
        add(binding.key, binding.op);
    const bool family1 = SystemInfo::get_operatingSystemFamily() == 1;
    for (const SharedBinding& binding : kSharedBindings)
        add(binding.key, family1 ? binding.family1 : binding.other);
    if (family1)
        for (const Binding& binding : kFamily1Bindings)
            add(binding.key, binding.op);
    else
        for (const Binding& binding : kOtherBindings)
            add(binding.key, binding.op);
}

bool TextEditor::HandleKeyEvent(Ref<Event> event)
{
    BuildKeyBindings();
    const EventModifiers modifiers = event->get_modifiers();
    event->set_modifiers(EventModifiers(int32_t(modifiers) & ~int32_t(EventModifiers::CapsLock)));
    Ref<System::Object> bound;
    const bool found = StaticsOf<TextEditor>().keyBindings->TryGetValue(event, bound);
    if (found)
        RunOperation(EditOp(Unbox<int32_t>(bound)));
    event->set_modifiers(modifiers);
    return found;
}

// ---- editing

void TextEditor::SetBoth(int32_t index)
{
    set_cursorIndex(index);
    set_selectIndex(m_CursorIndex);
}

void TextEditor::CollapseToLower() { SetBoth(std::min(m_CursorIndex, m_SelectIndex)); }
void TextEditor::CollapseToHigher() { SetBoth(std::max(m_CursorIndex, m_SelectIndex)); }

void TextEditor::GrabPixelPositions()
{
    cursorPixelPos = style->GetCursorPixelPosition(get_localPosition(), content, m_CursorIndex);
    selectPixelPos = style->GetCursorPixelPosition(get_localPosition(), content, m_SelectIndex);
}

bool TextEditor::RemoveRange(int32_t from, int32_t to)
{
    if (from > to)
        std::swap(from, to);
    if (from == to)
        return false;
    std::u16string text = Text();
    text.erase(size_t(from), size_t(to - from));
    SetTextUnits(text);
    SetBoth(from);
    ClearAltCursor();
    return true;
}

bool TextEditor::DeleteSelection()
{
    return get_hasSelection() && RemoveRange(m_CursorIndex, m_SelectIndex);
}

void TextEditor::ReplaceSelectedText(Ref<System::String> replacement)
{
    DeleteSelection();
    std::u16string text = Text();
    const std::u16string inserted = replacement.Get() != nullptr ? std::u16string(replacement->Chars(), size_t(replacement->get_Length())) : u"";
    text.insert(size_t(m_CursorIndex), inserted);
    SetTextUnits(text);
    SetBoth(m_CursorIndex + int32_t(inserted.size()));
    ClearAltCursor();
}

void TextEditor::Insert(char16_t character)
{
    ReplaceSelectedText(System::String::FromUtf16(&character, 1));
}

void TextEditor::Copy()
{
    if (!get_hasSelection() || passwordMode)
        return;
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex), to = std::max(m_CursorIndex, m_SelectIndex);
    GUIUtility::set_systemCopyBuffer(content->m_Text->Substring(from, to - from));
}

bool TextEditor::Paste()
{
    Ref<System::String> pasted = GUIUtility::get_systemCopyBuffer();
    if (pasted.Get() == nullptr || pasted->get_Length() == 0)
        return false;
    if (!multiline)
    {
        // A Windows line break becomes one space, not two.
        std::u16string text(pasted->Chars(), size_t(pasted->get_Length()));
        for (size_t at = text.find(u"\r\n"); at != std::u16string::npos; at = text.find(u"\r\n", at))
            text.erase(at, 1);
        std::replace(text.begin(), text.end(), u'\n', u' ');
        std::replace(text.begin(), text.end(), u'\r', u' ');
        pasted = System::String::FromUtf16(text.data(), int32_t(text.size()));
    }
    ReplaceSelectedText(pasted);
    return true;
}

void TextEditor::SelectWordLeft()
{
    ClearAltCursor();
    const int32_t oldSelect = m_SelectIndex, oldCursor = m_CursorIndex;
    set_selectIndex(m_CursorIndex);
    set_cursorIndex(PreviousSeparator(std::min(m_CursorIndex, m_SelectIndex)));
    set_selectIndex(m_CursorIndex);
    set_selectIndex(oldSelect);
    if (oldSelect < oldCursor)
        set_cursorIndex(std::max(m_CursorIndex, m_SelectIndex));
}

void TextEditor::SelectWordRight()
{
    ClearAltCursor();
    const int32_t oldSelect = m_SelectIndex, oldCursor = m_CursorIndex;
    set_selectIndex(m_CursorIndex);
    SetBoth(NextSeparator(std::max(m_CursorIndex, m_SelectIndex)));
    set_selectIndex(oldSelect);
    if (oldCursor < oldSelect)
        set_cursorIndex(std::min(m_CursorIndex, m_SelectIndex));
}

bool TextEditor::RunOperation(EditOp operation)
{
    scrollToCursor = true;
    const int32_t c = m_CursorIndex, s = m_SelectIndex, length = Length();
    const int32_t lower = std::min(c, s), higher = std::max(c, s);
    switch (operation)
    {
    case EditOp::MoveLeft:
        if (get_hasSelection())
            CollapseToLower();
        else
            SetBoth(PreviousIndex(s));
        ClearAltCursor();
        return false;
    case EditOp::MoveRight:
        ClearAltCursor();
        if (get_hasSelection())
            CollapseToHigher();
        else
        {
            set_cursorIndex(NextIndex(s));
            CheckFocusChange();
            set_selectIndex(m_CursorIndex);
        }
        return false;
    case EditOp::MoveUp:
        CollapseToHigher();
        GrabPixelPositions();
        cursorPixelPos.y -= 1;
        SetBoth(StringIndexAt(cursorPixelPos));
        if (m_CursorIndex <= 0)
            ClearAltCursor();
        return false;
    case EditOp::MoveDown:
        CollapseToLower();
        GrabPixelPositions();
        cursorPixelPos.y += style->get_lineHeight() + 5;
        SetBoth(StringIndexAt(cursorPixelPos));
        if (m_CursorIndex == Length())
            ClearAltCursor();
        return false;
    case EditOp::MoveLineStart:
        SetBoth(LineStartAfter(lower - 1));
        return false;
    case EditOp::MoveLineEnd:
        SetBoth(LineEndIndex(higher));
        return false;
    case EditOp::MoveTextStart:
        SetBoth(0);
        return false;
    case EditOp::MoveTextEnd:
        SetBoth(length);
        return false;
    case EditOp::MoveVisualLineStart:
        SetBoth(VisualLineStart(lower));
        return false;
    case EditOp::MoveVisualLineEnd:
        SetBoth(VisualLineEnd(higher));
        return false;
    case EditOp::MoveWordLeft:
        set_cursorIndex(PreviousSeparator(lower));
        set_selectIndex(m_CursorIndex);
        return false;
    case EditOp::MoveWordRight:
        SetBoth(NextSeparator(higher));
        ClearAltCursor();
        return false;
    case EditOp::MoveNextParagraph:
        set_cursorIndex(higher);
        if (higher < length)
            SetBoth(LineEndIndex(higher + 1));
        return false;
    case EditOp::MovePrevParagraph:
        SetBoth(lower > 1 ? LineStartAfter(lower - 2) : 0);
        return false;
    case EditOp::MoveNextWordStart:
        ClearAltCursor();
        if (get_hasSelection())
            return RunOperation(EditOp::MoveRight);
        SetBoth(NextWordStart(c));
        return false;
    case EditOp::MovePrevWordEnd:
        ClearAltCursor();
        if (get_hasSelection())
            return RunOperation(EditOp::MoveLeft);
        SetBoth(PrevWordEnd(c));
        return false;
    case EditOp::SelectLeft:
    case EditOp::SelectRight:
    {
        const bool left = operation == EditOp::SelectLeft;
        if (justSelected && (left ? c > s : c < s))
        {
            m_CursorIndex = s;
            m_SelectIndex = c;
        }
        justSelected = false;
        set_cursorIndex(left ? PreviousIndex(m_CursorIndex) : NextIndex(m_CursorIndex));
        return false;
    }
    case EditOp::SelectUp:
    case EditOp::SelectDown:
        GrabPixelPositions();
        cursorPixelPos.y += operation == EditOp::SelectUp ? -1 : style->get_lineHeight() + 5;
        set_cursorIndex(StringIndexAt(cursorPixelPos));
        return false;
    case EditOp::SelectTextStart:
        set_cursorIndex(0);
        return false;
    case EditOp::SelectTextEnd:
        set_cursorIndex(length);
        return false;
    case EditOp::ExtendSelectVisualLineStart:
        ClearAltCursor();
        if (c < s)
            set_cursorIndex(VisualLineStart(c));
        else
        {
            set_cursorIndex(VisualLineStart(s));
            set_selectIndex(c);
        }
        return false;
    case EditOp::ExtendSelectVisualLineEnd:
        ClearAltCursor();
        if (c > s)
            set_cursorIndex(VisualLineEnd(c));
        else
        {
            set_cursorIndex(VisualLineEnd(s));
            set_selectIndex(c);
        }
        return false;
    case EditOp::SelectVisualLineStart:
        ClearAltCursor();
        set_cursorIndex(VisualLineStart(c));
        return false;
    case EditOp::SelectVisualLineEnd:
        ClearAltCursor();
        set_cursorIndex(VisualLineEnd(c));
        return false;
    case EditOp::SelectWordLeft:
        SelectWordLeft();
        return false;
    case EditOp::SelectWordRight:
        SelectWordRight();
        return false;
    case EditOp::SelectPrevWordEnd:
        ClearAltCursor();
        set_cursorIndex(PrevWordEnd(c));
        return false;
    case EditOp::SelectNextWordStart:
        ClearAltCursor();
        set_cursorIndex(NextWordStart(c));
        return false;
    case EditOp::SelectNextParagraph:
        ClearAltCursor();
        if (c < length)
        {
            set_cursorIndex(LineEndIndex(c + 1));
            if (c < s && m_CursorIndex > s)
                set_cursorIndex(s);
        }
        return false;
    case EditOp::SelectPrevParagraph:
        ClearAltCursor();
        if (c > 1)
        {
            set_cursorIndex(LineStartAfter(c - 2));
            if (c > s && m_CursorIndex < s)
                set_cursorIndex(s);
        }
        else
            SetBoth(0);
        return false;
    case EditOp::Delete:
        if (get_hasSelection())
            return DeleteSelection();
        return c < length && RemoveRange(c, NextIndex(c));
    case EditOp::Backspace:
        if (get_hasSelection())
            return DeleteSelection();
        return c > 0 && RemoveRange(PreviousIndex(c), c);
    case EditOp::DeletePrevWord:
        if (get_hasSelection())
            return DeleteSelection();
        return RemoveRange(PrevWordEnd(c), c);
    case EditOp::DeleteNextWord:
        if (get_hasSelection())
            return DeleteSelection();
        return c < length && RemoveRange(c, NextWordStart(c));
    case EditOp::DeleteToLineStart:
        if (get_hasSelection())
            return DeleteSelection();
        return RemoveRange(LineStartAfter(c - 1), c);
    case EditOp::Cut:
        if (passwordMode)
            return false;
        Copy();
        return DeleteSelection();
    case EditOp::Copy:
        Copy();
        return false;
    case EditOp::Paste:
        return Paste();
    case EditOp::SelectAll:
        set_cursorIndex(0);
        set_selectIndex(length);
        ClearAltCursor();
        return false;
    case EditOp::SelectNone:
        set_selectIndex(m_CursorIndex);
        ClearAltCursor();
        return false;
    default:
    {
        const std::string message = "Unimplemented: " + EditOpName(operation);
        Debug::Log(Str(message.c_str()));
        return false;
    }
    }
}

// ---- mouse selection

void TextEditor::MoveCursorToPosition(Vector2 cursorPosition)
{
    MoveCursorToPositionSelecting(cursorPosition, Event::get_current()->get_shift());
}

void TextEditor::MoveCursorToPositionSelecting(Vector2 cursorPosition, bool shift)
{
    set_selectIndex(StringIndexAt(Vector2{cursorPosition.x + scrollOffset.x, cursorPosition.y + scrollOffset.y}));
    if (!shift)
        set_cursorIndex(m_SelectIndex);
    CheckFocusChange();
}

void TextEditor::SetDragWholeWords(bool whole)
{
    dragWholeWords = whole;
    dragStartIndex = m_CursorIndex;
}

void TextEditor::SelectWordAtCursor()
{
    const int32_t p = m_CursorIndex;
    if (m_CursorIndex < m_SelectIndex)
    {
        set_cursorIndex(KindRunEnd(p, false));
        set_selectIndex(KindRunEnd(p, true));
    }
    else
    {
        set_cursorIndex(KindRunEnd(p, true));
        set_selectIndex(KindRunEnd(p, false));
    }
    ClearAltCursor();
    justSelected = true;
}

void TextEditor::SelectParagraphAtCursor()
{
    ClearAltCursor();
    if (m_CursorIndex < Length())
        set_cursorIndex(LineEndIndex(m_CursorIndex) + 1);
    if (m_SelectIndex != 0)
        set_selectIndex(LineStartAfter(m_SelectIndex - 1));
}

void TextEditor::SelectToPosition(Vector2 cursorPosition)
{
    int32_t q = StringIndexAt(Vector2{cursorPosition.x + scrollOffset.x, cursorPosition.y + scrollOffset.y});
    if (!dragWholeWords)
    {
        set_cursorIndex(q);
        return;
    }
    q = ValidIndex(q);
    const int32_t initial = dragStartIndex = ValidIndex(dragStartIndex);
    const bool forwards = q >= initial;
    if (dragSnapMode == SnapMode::Words)
    {
        set_cursorIndex(KindRunEnd(q, forwards));
        set_selectIndex(KindRunEnd(initial, !forwards));
        return;
    }
    if (forwards)
    {
        set_cursorIndex(q >= Length() ? Length() : LineEndIndex(q));
        set_selectIndex(LineStartAfter(std::max(0, initial - 2)));
        return;
    }
    set_cursorIndex(q == 0 ? 0 : LineStartAfter(std::max(0, q - 2)));
    set_selectIndex(std::max(0, LineStartAfter(initial) - 1));
}

// ---- scrolling and drawing

void TextEditor::ComputeScrollOffset()
{
    Ref<RectOffset> padding = style->get_padding();
    cursorPixelPos = style->GetCursorPixelPosition(Rect{0, 0, position.m_Width, position.m_Height}, content, m_CursorIndex);
    const Rect view = padding->Remove(position);
    const Vector2 textSize{style->CalcSize(content).x, style->CalcHeight(content, position.m_Width)};
    const float lineHeight = style->get_lineHeight();
    if (textSize.x < position.m_Width)
        scrollOffset.x = 0;
    else if (scrollToCursor)
    {
        if (cursorPixelPos.x + 1 > scrollOffset.x + view.m_Width)
            scrollOffset.x = cursorPixelPos.x - view.m_Width;
        if (cursorPixelPos.x < scrollOffset.x + float(padding->get_left()))
            scrollOffset.x = cursorPixelPos.x - float(padding->get_left());
    }
    if (textSize.y < view.m_Height)
        scrollOffset.y = 0;
    else if (scrollToCursor)
    {
        if (cursorPixelPos.y + lineHeight > scrollOffset.y + view.m_Height + float(padding->get_top()))
            scrollOffset.y = cursorPixelPos.y - view.m_Height - float(padding->get_top()) + lineHeight;
        if (cursorPixelPos.y < scrollOffset.y + float(padding->get_top()))
            scrollOffset.y = cursorPixelPos.y - float(padding->get_top());
    }
    const float paddingVertical = float(padding->get_top() + padding->get_bottom());
    if (scrollOffset.y > 0 && textSize.y - scrollOffset.y < view.m_Height + paddingVertical)
        scrollOffset.y = textSize.y - view.m_Height - paddingVertical;
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
    scrollToCursor = false;
}

void TextEditor::RefreshScrollOffset(Ref<Event> event)
{
    const EventType type = event->get_type();
    if (type != EventType::Repaint && type != EventType::Layout)
        ComputeScrollOffset();
}

void TextEditor::DrawFocusedText(Ref<System::String> newText)
{
    Ref<System::String> kept = content->m_Text;
    int32_t cursor = m_CursorIndex;
    Ref<System::String> composition = Input::get_compositionString();
    const bool composing = !System::String::IsNullOrEmpty(composition);
    if (composing)
    {
        content->m_Text = System::String::Concat(kept->Substring(0, m_CursorIndex), composition, kept->Substring(m_SelectIndex));
        cursor += composition->get_Length();
    }
    else
        content->m_Text = newText;
    cursorPixelPos = style->GetCursorPixelPosition(Rect{0, 0, position.m_Width, position.m_Height}, content, cursor);
    const Vector2 contentOffset = style->get_contentOffset();
    style->set_contentOffset(Vector2{contentOffset.x - scrollOffset.x, contentOffset.y - scrollOffset.y});
    style->set_Internal_clipOffset(scrollOffset);
    Input::set_compositionCursorPos(Vector2{cursorPixelPos.x + position.m_XMin - scrollOffset.x,
                                            cursorPixelPos.y + position.m_YMin + style->get_lineHeight() - scrollOffset.y});
    if (composing)
        style->DrawWithTextSelection(position, content, controlID, m_CursorIndex, m_CursorIndex + composition->get_Length(), true);
    else
        style->DrawWithTextSelection(position, content, controlID, m_CursorIndex, m_SelectIndex);
    if (altCursorPixelPos != -1)
        style->DrawCursor(position, content, altCursorPixelPos);
    style->set_contentOffset(contentOffset);
    style->set_Internal_clipOffset(Vector2{0, 0});
    content->m_Text = kept;
}

REDER_CLASS_BEGIN(TextEditor, "RederEngine", "TextEditor")
    REDER_STATICS();
    REDER_STATIC_FIELD(keyBindings);
    REDER_FIELD(touchKeyboard);
    REDER_FIELD(controlID);
    REDER_FIELD(style);
    REDER_FIELD(multiline);
    REDER_FIELD(passwordMode);
    REDER_FIELD(hasFocus);
    REDER_FIELD(scrollOffset);
    REDER_FIELD(content);
    REDER_FIELD(position);
    REDER_FIELD(m_CursorIndex);
    REDER_FIELD(m_SelectIndex);
    REDER_FIELD(scrollToCursor);
    REDER_FIELD(cursorPixelPos);
    REDER_FIELD(selectPixelPos);
    REDER_FIELD(dragWholeWords);
    REDER_FIELD(dragStartIndex);
    REDER_FIELD(justSelected);
    REDER_FIELD(altCursorPixelPos);
    REDER_FIELD(backupText);
    REDER_FIELD(backupCursorIndex);
    REDER_FIELD(backupSelectIndex);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_text);
    REDER_METHOD(set_text);
    REDER_METHOD(get_position);
    REDER_METHOD(set_position);
    REDER_METHOD(get_cursorIndex);
    REDER_METHOD(set_cursorIndex);
    REDER_METHOD(get_selectIndex);
    REDER_METHOD(set_selectIndex);
    REDER_METHOD(get_hasSelection);
    REDER_METHOD(get_localPosition);
    REDER_METHOD(OnFocusChange);
    REDER_METHOD(OnCursorMoved);
    REDER_METHOD(OnAnchorMoved);
    REDER_METHOD(CheckFocusChange);
    REDER_METHOD(StoreBackup);
    REDER_METHOD(HandleKeyEvent);
    REDER_METHOD(RunOperation);
    REDER_METHOD(Insert);
    REDER_METHOD(ReplaceSelectedText);
    REDER_METHOD(DeleteSelection);
    REDER_METHOD(MoveCursorToPosition);
    REDER_METHOD(MoveCursorToPositionSelecting);
    REDER_METHOD(SelectToPosition);
    REDER_METHOD(SelectWordAtCursor);
    REDER_METHOD(SelectParagraphAtCursor);
    REDER_METHOD(SetDragWholeWords);
    REDER_METHOD(ComputeScrollOffset);
    REDER_METHOD(RefreshScrollOffset);
    REDER_METHOD(DrawFocusedText);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::EditOp, "RederEngine", "EditOp")
    REDER_ENUM_VALUE(MoveLeft);
    REDER_ENUM_VALUE(MoveRight);
    REDER_ENUM_VALUE(MoveUp);
    REDER_ENUM_VALUE(MoveDown);
    REDER_ENUM_VALUE(MoveLineStart);
    REDER_ENUM_VALUE(MoveLineEnd);
    REDER_ENUM_VALUE(MoveTextStart);
    REDER_ENUM_VALUE(MoveTextEnd);
    REDER_ENUM_VALUE(MovePageUp);
    REDER_ENUM_VALUE(MovePageDown);
    REDER_ENUM_VALUE(MoveVisualLineStart);
    REDER_ENUM_VALUE(MoveVisualLineEnd);
    REDER_ENUM_VALUE(MoveWordLeft);
    REDER_ENUM_VALUE(MoveWordRight);
    REDER_ENUM_VALUE(MoveNextParagraph);
    REDER_ENUM_VALUE(MovePrevParagraph);
    REDER_ENUM_VALUE(MoveNextWordStart);
    REDER_ENUM_VALUE(MovePrevWordEnd);
    REDER_ENUM_VALUE(SelectLeft);
    REDER_ENUM_VALUE(SelectRight);
    REDER_ENUM_VALUE(SelectUp);
    REDER_ENUM_VALUE(SelectDown);
    REDER_ENUM_VALUE(SelectTextStart);
    REDER_ENUM_VALUE(SelectTextEnd);
    REDER_ENUM_VALUE(SelectPageUp);
    REDER_ENUM_VALUE(SelectPageDown);
    REDER_ENUM_VALUE(ExtendSelectVisualLineStart);
    REDER_ENUM_VALUE(ExtendSelectVisualLineEnd);
    REDER_ENUM_VALUE(SelectVisualLineStart);
    REDER_ENUM_VALUE(SelectVisualLineEnd);
    REDER_ENUM_VALUE(SelectWordLeft);
    REDER_ENUM_VALUE(SelectWordRight);
    REDER_ENUM_VALUE(SelectPrevWordEnd);
    REDER_ENUM_VALUE(SelectNextWordStart);
    REDER_ENUM_VALUE(SelectPrevParagraph);
    REDER_ENUM_VALUE(SelectNextParagraph);
    REDER_ENUM_VALUE(Delete);
    REDER_ENUM_VALUE(Backspace);
    REDER_ENUM_VALUE(DeletePrevWord);
    REDER_ENUM_VALUE(DeleteNextWord);
    REDER_ENUM_VALUE(DeleteToLineStart);
    REDER_ENUM_VALUE(Cut);
    REDER_ENUM_VALUE(Copy);
    REDER_ENUM_VALUE(Paste);
    REDER_ENUM_VALUE(SelectAll);
    REDER_ENUM_VALUE(SelectNone);
REDER_VALUE_TYPE_END()
