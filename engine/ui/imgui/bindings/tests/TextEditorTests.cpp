// The text editor's operations on surrogate pairs, selections, words and the copy buffer, and the
// text fields around it on a desktop and on the phone's on-screen keyboard.
#include <gtest/gtest.h>
#include "api/imgui/TextEditor.h"
#include "engine/core/system/HostServices.h"
#include "engine/input/InputManager.h"
#include "engine/ui/text/TextRenderingModule.h"
#include "engine/ui/text/CachedTextLayout.h"
#include "engine/ui/text/tests/TextTestFonts.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"

namespace
{
using namespace imgui_script_tests;
using RE::EditOp;

class TextEditorTest : public GUIControlTest
{
protected:
    Ref<RE::TextEditor> Editor(const char16_t* text, int32_t cursor, int32_t select)
    {
        Ref<RE::TextEditor> editor = New<RE::TextEditor>();
        editor->controlID = 77; // not the keyboard control: no focus change
        editor->set_text(System::String::FromUtf16(text, int32_t(std::char_traits<char16_t>::length(text))));
        editor->set_cursorIndex(cursor);
        editor->set_selectIndex(select);
        return editor;
    }
    static std::string Text(const Ref<RE::TextEditor>& editor) { return editor->get_text()->ToUtf8(); }
};

TEST_F(TextEditorTest, IndicesNeverSplitASurrogatePair)
{
    // U+1F600 takes units 1 and 2.
    Ref<RE::TextEditor> editor = Editor(u"a\U0001F600b", 1, 1);
    editor->RunOperation(EditOp::MoveRight);
    EXPECT_EQ(editor->get_cursorIndex(), 3);
    EXPECT_TRUE(editor->RunOperation(EditOp::Backspace));
    EXPECT_EQ(Text(editor), "ab");
    EXPECT_EQ(editor->get_cursorIndex(), 1);
    Ref<RE::TextEditor> other = Editor(u"a\U0001F600b", 0, 0);
    other->set_cursorIndex(2);
    EXPECT_EQ(other->get_cursorIndex(), 3);
}

TEST_F(TextEditorTest, MovesCollapseASelectionToItsEnds)
{
    Ref<RE::TextEditor> editor = Editor(u"abcdefg", 5, 2);
    editor->RunOperation(EditOp::MoveLeft);
    EXPECT_EQ(editor->get_cursorIndex(), 2);
    EXPECT_EQ(editor->get_selectIndex(), 2);
    editor->set_cursorIndex(5);
    editor->RunOperation(EditOp::MoveRight);
    EXPECT_EQ(editor->get_cursorIndex(), 5);
    EXPECT_EQ(editor->get_selectIndex(), 5);
}

TEST_F(TextEditorTest, SelectingWordsLeftExtendsAndKeepsTheAnchor)
{
    Ref<RE::TextEditor> editor = Editor(u"one two three", 13, 13);
    editor->RunOperation(EditOp::SelectWordLeft);
    EXPECT_EQ(editor->get_cursorIndex(), 8);
    editor->RunOperation(EditOp::SelectWordLeft);
    EXPECT_EQ(editor->get_cursorIndex(), 4);
    EXPECT_EQ(editor->get_selectIndex(), 13);
}

TEST_F(TextEditorTest, AWordWithAnApostropheIsSelectedWhole)
{
    Ref<RE::TextEditor> editor = Editor(u"say don't go", 6, 6);
    editor->SelectWordAtCursor();
    EXPECT_EQ(std::min(editor->get_cursorIndex(), editor->get_selectIndex()), 4);
    EXPECT_EQ(std::max(editor->get_cursorIndex(), editor->get_selectIndex()), 9);
}

// Word moves stop at what is not a letter or a decimal digit by its Unicode category, outside
// ASCII too: combining marks and Arabic punctuation separate words, the feminine ordinal is a
// letter.
TEST_F(TextEditorTest, WordsAreLettersAndDigitsByTheirUnicodeCategories)
{
    struct Case
    {
        const char16_t* text;
        int32_t wordEnd;
    };
    const Case cases[] = {
        {u"ab\u0301cd ef", 2},     // a combining acute accent is not a letter
        {u"\u0627\u060Cxy z", 1}, // the Arabic comma ends the word
        {u"n\u00BAxx yy", 4},      // the masculine ordinal indicator is a letter
        {u"x\u00B5y z", 3},        // and so is the micro sign
        {u"\u0663\u0664 q", 2},   // Arabic-Indic digits are decimal digits
    };
    for (const Case& c : cases)
    {
        Ref<RE::TextEditor> editor = Editor(c.text, 0, 0);
        editor->RunOperation(EditOp::MoveWordRight);
        EXPECT_EQ(editor->get_cursorIndex(), c.wordEnd) << editor->get_text()->ToUtf8();
    }
}

// Moving to the next paragraph from a selection that reaches the text's end puts the cursor there.
TEST_F(TextEditorTest, TheNextParagraphFromTheEndCollapsesOnTheEnd)
{
    Ref<RE::TextEditor> editor = Editor(u"one\ntwo", 2, 7);
    editor->RunOperation(EditOp::MoveNextParagraph);
    EXPECT_EQ(editor->get_cursorIndex(), 7);
    Ref<RE::TextEditor> middle = Editor(u"one\ntwo\nsix", 3, 3);
    middle->RunOperation(EditOp::MoveNextParagraph);
    EXPECT_EQ(middle->get_cursorIndex(), 7);
    EXPECT_EQ(middle->get_selectIndex(), 7);
}

TEST_F(TextEditorTest, TheCopyBufferPastesOnOneLineAndPasswordsAreNotCopied)
{
    SetClipboardText("a\nb");
    Ref<RE::TextEditor> editor = Editor(u"xy", 1, 1);
    EXPECT_TRUE(editor->RunOperation(EditOp::Paste));
    EXPECT_EQ(Text(editor), "xa by");
    EXPECT_EQ(editor->get_cursorIndex(), 4);

    SetClipboardText("kept");
    Ref<RE::TextEditor> secret = Editor(u"secret", 0, 6);
    secret->passwordMode = true;
    EXPECT_FALSE(secret->RunOperation(EditOp::Copy));
    EXPECT_FALSE(secret->RunOperation(EditOp::Cut));
    EXPECT_EQ(GetClipboardText(), "kept");
    EXPECT_EQ(Text(secret), "secret");
}

TEST_F(TextEditorTest, EachFamilysKeyTableBindsItsCopyKeys)
{
    struct Case
    {
        int32_t family;
        const char* copy;
        const char* other;
    };
    for (const Case& c : {Case{0, "^c", "%c"}, Case{1, "%c", "^c"}})
    {
        s_OperatingSystemFamily = c.family;
        ResetManagedStatics(); // the table is built once per run
        SetClipboardText("none");
        Ref<RE::TextEditor> editor = Editor(u"copy me", 0, 4);
        EXPECT_FALSE(editor->HandleKeyEvent(RE::Event::KeyboardEvent(Str(c.other)))) << c.family;
        EXPECT_EQ(GetClipboardText(), "none");
        EXPECT_TRUE(editor->HandleKeyEvent(RE::Event::KeyboardEvent(Str(c.copy)))) << c.family;
        EXPECT_EQ(GetClipboardText(), "copy") << c.family;
    }
}

// Measured with a font of 5-pixel cells and 12-pixel lines.
class MeasuredEditorTest : public TextEditorTest
{
protected:
    void SetUp() override
    {
        TextEditorTest::SetUp();
        TextRendering::InitializeTextRenderingModule();
        m_Font = TextTestFonts::MakeCellFontAsset();
        TextRendering::SetDefaultTextFont(&m_Font->GetImpl());
    }
    void TearDown() override
    {
        TextRendering::CleanupTextRenderingModule();
        TextRendering::SetDefaultTextFont(nullptr);
        DestroyObject(m_Font);
        TextEditorTest::TearDown();
    }
    Ref<RE::TextEditor> Measured(const char16_t* text, int32_t cursor, int32_t select, float width)
    {
        Ref<RE::TextEditor> editor = Editor(text, cursor, select);
        editor->style = New<RE::GUIStyle>();
        editor->set_position(RE::Rect{0, 0, width, 40});
        return editor;
    }
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(MeasuredEditorTest, LineMovesCollapseASelectionFirst)
{
    // Line 2 column 1 to line 3 column 2.
    Ref<RE::TextEditor> up = Measured(u"abc\ndef\nghi", 5, 10, 200);
    up->RunOperation(EditOp::MoveUp);
    EXPECT_EQ(up->get_cursorIndex(), 6);
    EXPECT_EQ(up->get_selectIndex(), 6);
    Ref<RE::TextEditor> down = Measured(u"abc\ndef\nghi", 5, 10, 200);
    down->RunOperation(EditOp::MoveDown);
    EXPECT_EQ(down->get_cursorIndex(), 9);
}

TEST_F(MeasuredEditorTest, OnlyTextWiderThanTheFieldScrollsToTheCursor)
{
    Ref<RE::TextEditor> wide = Measured(u"abcdefghij", 0, 0, 200);
    wide->set_cursorIndex(10);
    wide->ComputeScrollOffset();
    EXPECT_FLOAT_EQ(wide->scrollOffset.x, 0);
    Ref<RE::TextEditor> narrow = Measured(u"abcdefghij", 0, 0, 30);
    narrow->set_cursorIndex(10);
    narrow->ComputeScrollOffset();
    EXPECT_FLOAT_EQ(narrow->scrollOffset.x, 50 - 30);
}

TEST_F(TextEditorTest, APageOperationOnlyLogs)
{
    Ref<RE::TextEditor> editor = Editor(u"abc", 1, 2);
    LogCapture log;
    EXPECT_FALSE(editor->RunOperation(EditOp::MovePageDown));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_NE(log.ConsoleText().find("MovePageDown"), std::string::npos) << "the message names the operation";
    EXPECT_EQ(Text(editor), "abc");
    EXPECT_EQ(editor->get_cursorIndex(), 1);
    EXPECT_EQ(editor->get_selectIndex(), 2);
}

// One text field at (0, 0, 200, 20) in a pass, with its identifier given the keyboard.
class TextFieldTest : public TextEditorTest
{
protected:
    void SetUp() override
    {
        TextEditorTest::SetUp();
        s_Platform = 13;
    }
    std::string Field(int64_t type, const char* text, bool multiline = false, int32_t maxLength = -1, bool focused = true)
    {
        return Pass(type, 5, 5, [&] {
            Ref<RE::GUIContent> content = RE::GUIContent::UseTemp(Str(text));
            m_ID = RE::GUIUtility::GetControlID(0, RE::FocusType::Keyboard, RE::Rect{0, 0, 200, 20});
            if (focused)
                RE::GUIUtility::set_keyboardControl(m_ID);
            RE::GUI::TextFieldControl(RE::Rect{0, 0, 200, 20}, m_ID, content, multiline, maxLength, m_Skin->textFieldStyle);
            return content->m_Text->ToUtf8();
        });
    }
    void Key(char16_t character, int32_t modifiers = 0)
    {
        GUIEvent& event = GetGUIState(0).GetEvent();
        event.character = character;
        event.modifiers = modifiers;
    }
    int32_t m_ID = 0;
};

TEST_F(TextFieldTest, AMaximumLengthCutsTheShownAndReturnedText)
{
    EXPECT_EQ(Field(kGUIEventRepaint, "abcde", false, 3, false), "abc");
}

TEST_F(TextFieldTest, ReturnInsertsALineFeedOnlyWithAltOnOneLine)
{
    Key(u'\n');
    EXPECT_EQ(Field(kGUIEventKeyDown, "ab"), "ab");
    EXPECT_FALSE(m_Changed);
    Key(u'\n', int32_t(RE::EventModifiers::Alt));
    const std::string edited = Field(kGUIEventKeyDown, "ab");
    EXPECT_NE(edited.find('\n'), std::string::npos);
    EXPECT_TRUE(m_Changed);
    Key(u'\n');
    EXPECT_NE(Field(kGUIEventKeyDown, "ab", true).find('\n'), std::string::npos);
}

TEST_F(TextFieldTest, ACompositionInProgressDeletesTheSelectionOnce)
{
    InputManager* input = NewObject<InputManager>();
    SetGameManagerByIndex(kManagerInputManager, input);
    input->SetCompositionString("ka");
    Field(kGUIEventRepaint, "abc"); // gaining focus selects all
    Key(0);
    EXPECT_EQ(Field(kGUIEventKeyDown, "abc"), "");
    EXPECT_TRUE(m_Changed);
}
} // namespace

namespace
{
// Two fields side by side on the phone, whose text comes from the on-screen keyboard.
class TouchFieldTest : public TextEditorTest
{
protected:
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        TextEditorTest::TearDown();
    }
    void Fields(int64_t type, float x)
    {
        Pass(type, x, 5, [&] {
            for (int32_t i = 0; i < 2; ++i)
            {
                const RE::Rect rect{float(i) * 100, 0, 90, 20};
                m_IDs2[i] = RE::GUIUtility::GetControlID(0, RE::FocusType::Keyboard, rect);
                RE::GUI::TextFieldControl(rect, m_IDs2[i], RE::GUIContent::UseTemp(Str("text")), false, -1, m_Skin->textFieldStyle);
            }
            return 0;
        });
    }
    Ref<RE::TextEditor> EditorOf(int32_t field)
    {
        Ref<System::Type> type(static_cast<System::Type*>(ManagedClassTypeObject(RE::TextEditor::ClassOf())));
        return Cast<RE::TextEditor>(RE::GUIUtility::StateObjectFor(type, m_IDs2[field]));
    }
    int32_t m_IDs2[2] = {};
};

TEST_F(TouchFieldTest, PressingASecondFieldTakesTheKeyboardAndItsClosingChangesOnce)
{
    Fields(kGUIEventMouseDown, 10);
    ASSERT_NE(EditorOf(0)->touchKeyboard.Get(), nullptr);
    Fields(kGUIEventMouseDown, 110);
    EXPECT_EQ(EditorOf(0)->touchKeyboard.Get(), nullptr);
    Ref<RE::TouchScreenKeyboard> keyboard = EditorOf(1)->touchKeyboard;
    ASSERT_NE(keyboard.Get(), nullptr);
    EXPECT_EQ(RE::GUIUtility::get_keyboardControl(), m_IDs2[1]);

    Fields(kGUIEventRepaint, 0);
    EXPECT_FALSE(m_Changed);
    keyboard->set_active(false);
    Fields(kGUIEventRepaint, 0);
    EXPECT_TRUE(m_Changed);
    Fields(kGUIEventRepaint, 0);
    EXPECT_FALSE(m_Changed);
}
} // namespace
