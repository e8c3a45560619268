// RederEngine.TextEditor: the editing model behind an immediate-mode text field. It holds the
// text with a cursor and an anchored selection end, runs the editing operations (moves by
// character, word, line and paragraph, selections, deletions, the copy buffer), maps key-downs to
// operations through one key table, places the cursor from mouse positions, keeps the cursor
// scrolled into view and draws the focused field. Indices lie between UTF-16 units and never
// inside a surrogate pair.
#pragma once
#include <cstdint>
#include <string>
#include "api/core/TouchScreenKeyboard.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/imgui/Event.h"
#include "api/imgui/GUIContent.h"
#include "api/imgui/GUIStyle.h"
#include "engine/scripting/runtime/ManagedDictionary.h"

namespace RederEngine
{
enum class EditOp : int32_t
{
    MoveLeft, MoveRight, MoveUp, MoveDown, MoveLineStart, MoveLineEnd, MoveTextStart, MoveTextEnd, MovePageUp, MovePageDown,
    MoveVisualLineStart, MoveVisualLineEnd, MoveWordLeft, MoveWordRight, MoveNextParagraph, MovePrevParagraph, MoveNextWordStart,
    MovePrevWordEnd, SelectLeft, SelectRight, SelectUp, SelectDown, SelectTextStart, SelectTextEnd, SelectPageUp, SelectPageDown,
    ExtendSelectVisualLineStart, ExtendSelectVisualLineEnd, SelectVisualLineStart, SelectVisualLineEnd, SelectWordLeft, SelectWordRight,
    SelectPrevWordEnd, SelectNextWordStart, SelectPrevParagraph, SelectNextParagraph, Delete, Backspace, DeletePrevWord, DeleteNextWord,
    DeleteToLineStart, Cut, Copy, Paste, SelectAll, SelectNone,
};

class TextEditor : public System::Object
{
    REDER_CLASS(TextEditor, System::Object);

    // What a code unit counts as for word moves.
    enum class CharKind : int32_t
    {
        WordChar = 0,
        Symbol = 1,
        Blank = 3,
    };

    enum class SnapMode : int32_t
    {
        Words,
        Paragraphs,
    };

    struct Statics
    {
        Ref<System::Collections::Generic::Dictionary<Event, System::Object>> keyBindings;
        static void cctor(Statics&) {}
    };

    void ctor();

    Ref<System::String> get_text() { return content->m_Text; }
    // Null reads as empty; both indices are made valid without the move notifications.
    void set_text(Ref<System::String> value);
    Rect get_position() { return position; }
    void set_position(Rect value);
    int32_t get_cursorIndex() { return m_CursorIndex; }
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() { return m_SelectIndex; }
    void set_selectIndex(int32_t value);
    bool get_hasSelection() { return m_CursorIndex != m_SelectIndex; }

    // The rect text is measured and hit-tested in.
    virtual Rect get_localPosition() { return position; }
    virtual void OnFocusChange();
    virtual void OnCursorMoved() {}
    virtual void OnAnchorMoved() {}

    void CheckFocusChange() { OnFocusChange(); }
    void StoreBackup();
    // True when the key table binds the event (caps lock aside); its operation then ran.
    bool HandleKeyEvent(Ref<Event> event);
    // True only when a deletion, cut or paste changed the text. Page moves only log.
    bool RunOperation(EditOp operation);
    void Insert(char16_t character);
    void ReplaceSelectedText(Ref<System::String> replacement);
    bool DeleteSelection();
    void MoveCursorToPosition(Vector2 cursorPosition);
    void MoveCursorToPositionSelecting(Vector2 cursorPosition, bool shift);
    void SelectToPosition(Vector2 cursorPosition);
    void SelectWordAtCursor();
    void SelectParagraphAtCursor();
    void SetDragWholeWords(bool whole);
    void SetSnapMode(SnapMode mode) { dragSnapMode = mode; }
    void ComputeScrollOffset();
    // Not in Repaint or Layout, which only draw what the other events placed.
    void RefreshScrollOffset(Ref<Event> event);
    void DrawFocusedText(Ref<System::String> newText);

    Ref<TouchScreenKeyboard> touchKeyboard;
    int32_t controlID;
    Ref<GUIStyle> style;
    bool multiline;
    bool passwordMode;
    bool hasFocus;
    Vector2 scrollOffset;
    Ref<GUIContent> content;
    Rect position;
    int32_t m_CursorIndex;
    int32_t m_SelectIndex;
    bool scrollToCursor;
    Vector2 cursorPixelPos;
    Vector2 selectPixelPos;
    bool dragWholeWords;
    int32_t dragStartIndex;
    SnapMode dragSnapMode;
    bool justSelected;
    int32_t altCursorPixelPos;
    Ref<System::String> backupText;
    int32_t backupCursorIndex;
    int32_t backupSelectIndex;

private:
    std::u16string Text();
    void SetTextUnits(const std::u16string& text);
    int32_t Length();
    int32_t NextIndex(int32_t index);
    int32_t PreviousIndex(int32_t index);
    int32_t ValidIndex(int32_t index);
    CharKind ClassAt(int32_t index);
    int32_t KindRunEnd(int32_t index, bool forwards);
    int32_t NextSeparator(int32_t index);
    int32_t PreviousSeparator(int32_t index);
    int32_t NextWordStart(int32_t index);
    int32_t PrevWordEnd(int32_t index);
    int32_t LineEndIndex(int32_t index);
    // One past the last line feed at or before the index (0 without one).
    int32_t LineStartAfter(int32_t index);
    int32_t VisualLineStart(int32_t index);
    int32_t VisualLineEnd(int32_t index);
    int32_t StringIndexAt(Vector2 point);
    void SetBoth(int32_t index);
    void CollapseToLower();
    void CollapseToHigher();
    void GrabPixelPositions();
    void ClearAltCursor() { altCursorPixelPos = -1; }
    // Removes the units between the indices; both collapse to the lower. False when empty.
    bool RemoveRange(int32_t from, int32_t to);
    void Copy();
    bool Paste();
    void SelectWordLeft();
    void SelectWordRight();
    static void BuildKeyBindings();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::EditOp);
