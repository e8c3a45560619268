// Input fields: values cut to the length limit, the character validations, what content kinds and
// line modes force, and edits through a scripted on-screen keyboard on the phone: cancel, done,
// a line feed in a submitting multi-line field and a read-only field; keys edited in place on the
// desktop; the shown window of a long value, the caret's blink phases and the field's layout answers.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RederEvent.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GUIEventManager.h"
#include "engine/objects/TimeManager.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/TouchScreenKeyboardABI.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/imgui/bindings/IMGUIABI.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/InputField.h"
#include "packages/ui-toolkit/core/LayoutQuery.h"
#include "packages/ui-toolkit/events/StandaloneInputModule.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;
using Heard = std::vector<std::string>;

// The host's on-screen keyboard as the tests script it.
struct ScriptedKeyboard
{
    std::u16string text;
    int32_t status = 0;
    bool active = false;
};
ScriptedKeyboard s_Keyboard;
std::u16string s_Clipboard;

void RegisterScriptedKeyboard()
{
    RegisterInternalCall<icall::TouchScreenKeyboard_InternalConstructorHelper>(
        +[](icall::TouchScreenKeyboardArgumentsABI*, ManagedStringRef text, ManagedStringRef) -> void* {
            s_Keyboard = ScriptedKeyboard{std::u16string(text.Chars(), size_t(text.Length())), 0, true};
            return &s_Keyboard;
        });
    RegisterInternalCall<icall::TouchScreenKeyboard_Internal_Destroy>(+[](void*) {});
    RegisterInternalCall<icall::TouchScreenKeyboard_get_text>(
        +[](System::Object*) { return System::String::FromUtf16(s_Keyboard.text.data(), int32_t(s_Keyboard.text.size())).Get(); });
    RegisterInternalCall<icall::TouchScreenKeyboard_set_text>(
        +[](System::Object*, ManagedStringRef value) { s_Keyboard.text.assign(value.Chars(), size_t(value.Length())); });
    RegisterInternalCall<icall::TouchScreenKeyboard_set_hideInput>(+[](bool) {});
    RegisterInternalCall<icall::TouchScreenKeyboard_get_active>(+[](System::Object*) { return s_Keyboard.active; });
    RegisterInternalCall<icall::TouchScreenKeyboard_set_active>(+[](System::Object*, bool value) { s_Keyboard.active = value; });
    RegisterInternalCall<icall::TouchScreenKeyboard_get_status>(+[](System::Object*) { return s_Keyboard.status; });
    RegisterInternalCall<icall::TouchScreenKeyboard_set_characterLimit>(+[](System::Object*, int32_t) {});
    RegisterInternalCall<icall::GUIUtility_get_systemCopyBuffer>(
        +[]() -> System::Object* { return System::String::FromUtf16(s_Clipboard.data(), int32_t(s_Clipboard.size())).Get(); });
    RegisterInternalCall<icall::GUIUtility_set_systemCopyBuffer>(+[](ManagedStringRef value) { s_Clipboard.assign(value.Chars(), size_t(value.Length())); });
}

constexpr int32_t kShift = 1, kControl = 2;

std::string Utf8(const Ref<System::String>& text) { return text.Get() != nullptr ? text->ToUtf8() : std::string("(null)"); }

class InputFieldTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        RegisterScriptedKeyboard();
        m_Time = NewObject<TimeManager>();
        m_Time->ResetToDefaults();
        SetGameManagerByIndex(kManagerTimeManager, m_Time);
        m_Delayed = NewObject<DelayedCallManager>();
        SetGameManagerByIndex(kManagerDelayedCallManager, m_Delayed);
        m_System = Object("Events")->AddComponent<EventSystem>();
        Ref<RE::GameObject> label = Object("Label");
        m_Text = label->AddComponent<Text>();
        m_Text->SetFont(CellFont(10));
        m_Text->GetRectTransform()->set_sizeDelta(RE::Vector2{50, 20});
        m_Field = Object("Field")->AddComponent<InputField>();
        label->get_transform()->SetParent(m_Field->get_transform(), false);
        m_Field->SetTextView(m_Text);
        m_Field->get_onValueChanged()->AddCallback(
            RE::Events::RederAction1<System::String>::FromLambda([this](Ref<System::String> value) { m_Heard.push_back("changed " + Utf8(value)); }));
        m_Field->get_onEditEnd()->AddCallback(
            RE::Events::RederAction1<System::String>::FromLambda([this](Ref<System::String> value) { m_Heard.push_back("ended " + Utf8(value)); }));
    }
    Ref<RE::GameObject> Object(const char* name)
    {
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, {"RectTransform", "CanvasRenderer"})));
    }
    std::string Value() { return Utf8(m_Field->GetValue()); }
    // Starts an edit on the phone with the value and the keyboard showing it.
    void EditOnPhone(const char* start)
    {
        ToolkitTesting::s_Platform = ToolkitTesting::kPhonePlatform;
        m_Field->SetValue(Str(start));
        m_Heard.clear();
        m_Field->BeginEditing();
        m_Field->LateUpdate();
        ASSERT_TRUE(m_Field->IsEditing());
        ASSERT_TRUE(s_Keyboard.active);
    }
    void KeyboardShows(const char16_t* text, int32_t status = 0)
    {
        s_Keyboard.text = text;
        s_Keyboard.status = status;
        m_Field->LateUpdate();
    }

    // Advances the unscaled clock and runs the due coroutine steps.
    void Frame(float dt)
    {
        ToolkitTesting::s_UnscaledDeltaTime = dt;
        ToolkitTesting::s_UnscaledTime += dt;
        m_Time->Update();
        m_Delayed->RunDueCalls(kRunDynamicFrameRate);
    }
    std::string Shown() { return Utf8(m_Text->GetText()); }
    // Starts an edit in place with the value, all of it selected.
    void EditInPlace(const char* start)
    {
        m_Field->SetValue(Str(start));
        m_Heard.clear();
        m_Field->BeginEditing();
        m_Field->LateUpdate();
        ASSERT_TRUE(m_Field->IsEditing());
    }
    // The text lays out its slice first, then the field draws over that layout.
    void RebuildGraphics()
    {
        m_Text->Rebuild(RebuildStage::BeforeRender);
        m_Field->Rebuild(RebuildStage::LateBeforeRender);
    }
    EditResult Key(int32_t keyCode, int32_t modifiers = 0, char16_t c = 0) { return m_Field->KeyPress(keyCode, modifiers, c); }
    EditResult Type(char16_t c) { return m_Field->KeyPress(c, 0, c); }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Delayed = nullptr;
    Ref<EventSystem> m_System;
    Ref<Text> m_Text;
    Ref<InputField> m_Field;
    Heard m_Heard;
};

TEST_F(InputFieldTest, AValueIsCutToTheLimitAndRaisesTextChangedOnceAndTheSameValueNothing)
{
    m_Field->SetMaxLength(3);
    m_Field->SetValue(Str("abcdef"));
    EXPECT_EQ("abc", Value());
    EXPECT_EQ((Heard{"changed abc"}), m_Heard);
    EXPECT_EQ("abc", Utf8(m_Text->GetText()));
    m_Field->SetValue(Str("abc"));
    EXPECT_EQ(1u, m_Heard.size());
    EXPECT_EQ(m_Field->get_onValueChanged().Get(), m_Field->get_onValueChange().Get()) << "the older name reads the same event";

    m_Field->SetMaxLength(0);
    m_Field->SetValue(Str("a\nb"));
    EXPECT_EQ("ab", Value()) << "a single-line value loses its line feeds";
    m_Field->SetContentKind(InputContentKind::Password);
    m_Field->ForceRefreshDisplay();
    EXPECT_EQ("**", Utf8(m_Text->GetText()));
}

TEST_F(InputFieldTest, APersonsNameTakesAccentedLettersUnderAnyLocale)
{
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    m_Field->SetCharValidation(CharValidationKind::PersonName);
    m_Field->SetValue(Str("\u00e9mile M\u00dcLLER-ni\u00f1o"));
    std::setlocale(LC_CTYPE, previous.c_str());
    EXPECT_EQ("\u00c9mile M\u00fcllerni\u00f1o", Value());
}

TEST_F(InputFieldTest, EachValidationKeepsOnlyTheCharactersItAccepts)
{
    struct Case
    {
        CharValidationKind kind;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {CharValidationKind::Integer, "-5-", "-5"},
        {CharValidationKind::Integer, "1.5", "15"},
        {CharValidationKind::Decimal, "1.2.3", "1.23"},
        {CharValidationKind::Alphanumeric, "a-b_1", "ab1"},
        {CharValidationKind::PersonName, "john smith", "John Smith"},
        {CharValidationKind::PersonName, "JOHN", "John"},
        {CharValidationKind::PersonName, "a  b", "A B"},
        {CharValidationKind::PersonName, "o' b''c", "O'bc"},
        {CharValidationKind::Email, "a@b@c", "a@bc"},
        {CharValidationKind::Email, "a..b", "a.b"},
        {CharValidationKind::Email, "x+y@z.io", "x+y@z.io"},
    };
    for (const Case& c : cases)
    {
        m_Field->SetValue(Str(""));
        m_Field->SetCharValidation(c.kind);
        m_Field->SetValue(Str(c.typed));
        EXPECT_EQ(c.kept, Value()) << int32_t(c.kind) << " typed " << c.typed;
    }

    m_Field->SetCharValidation(CharValidationKind::Integer);
    m_Field->SetValue(Str("-5"));
    m_Field->SetCursorIndex(0);
    EXPECT_EQ(0, m_Field->ValidateChar(Str("-5"), 0, u'3')) << "no digit before the leading minus";
    m_Field->SetSelectionFocus(2);
    EXPECT_EQ(u'3', m_Field->ValidateChar(Str("-5"), 0, u'3')) << "unless the selection covers it";
}

TEST_F(InputFieldTest, ContentKindsForceTheirSettingsAndALaterChangeMakesThemCustom)
{
    m_Field->SetContentKind(InputContentKind::Pin);
    EXPECT_EQ(InputEntryKind::Password, m_Field->GetInputKind());
    EXPECT_EQ(RE::TouchScreenKeyboardType::NumberPad, m_Field->GetKeyboardKind());
    EXPECT_EQ(CharValidationKind::Integer, m_Field->GetCharValidation());
    EXPECT_EQ(InputLineMode::Single, m_Field->GetLineMode());
    m_Field->SetKeyboardKind(RE::TouchScreenKeyboardType::Default);
    EXPECT_EQ(InputContentKind::Custom, m_Field->GetContentKind());

    m_Field->SetContentKind(InputContentKind::Standard);
    m_Field->SetLineMode(InputLineMode::MultiNewline);
    EXPECT_EQ(InputContentKind::Standard, m_Field->GetContentKind());
    EXPECT_EQ(RE::HorizontalWrapMode::Wrap, m_Text->GetHorizontalOverflow());
    m_Field->SetContentKind(InputContentKind::Integer);
    EXPECT_EQ(RE::HorizontalWrapMode::Overflow, m_Text->GetHorizontalOverflow()) << "Integer is single line";
    m_Field->SetLineMode(InputLineMode::MultiSubmit);
    EXPECT_EQ(InputContentKind::Custom, m_Field->GetContentKind());

    m_Field->SetContentKind(InputContentKind::Pin);
    for (int32_t unknown : {12, -1})
    {
        m_Field->SetContentKind(InputContentKind(unknown));
        EXPECT_EQ(InputEntryKind::Password, m_Field->GetInputKind()) << unknown << " forces nothing, as Custom";
        EXPECT_EQ(CharValidationKind::Integer, m_Field->GetCharValidation()) << unknown;
    }
}

TEST_F(InputFieldTest, TheSameTextComponentSetAgainStillRefreshesTheField)
{
    m_Field->SetValue(Str("abc"));
    m_Field->SetTextView(m_Text);
    m_Text->SetText(Str("zzz"));
    EXPECT_EQ("abc", Shown()) << "the field heard its text's geometry change and showed its value again";
}

TEST_F(InputFieldTest, AFieldUnderANonInteractableCanvasGroupStartsNoEdit)
{
    ::GameObject* group = CreateGameObject("Group", {"RectTransform", "CanvasGroup"});
    group->QueryComponent< ::UI::CanvasGroup>()->SetInteractable(false);
    m_Field->get_transform()->SetParent(static_cast<RE::GameObject*>(GetOrCreateManagedObject(group))->get_transform(), false);
    m_Field->OnCanvasGroupChanged();
    Ref<PointerEventRecord> click = New<PointerEventRecord>(m_System);
    click->button = PointerButton::Left;
    m_Field->HandlePointerClick(click);
    m_Field->LateUpdate();
    EXPECT_FALSE(m_Field->IsEditing());
}

TEST_F(InputFieldTest, ThePressThatFocusesTheFieldShowsPressedAndLaterPressesHighlightedUntilTheEditEnds)
{
    Ref<QuadGraphic> look = m_Field->get_gameObject()->AddComponent<QuadGraphic>();
    m_Field->set_transitionGraphic(look);
    TransitionColors colors = TransitionColors::Default();
    colors.fadeDuration = 0;
    m_Field->set_colors(colors);
    auto shown = [&] { return look->GetCanvasRenderer()->GetColor().r; };
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
    pointer->button = PointerButton::Left;
    pointer->pressTarget = m_Field->get_gameObject();
    auto send = [&](EventTriggerKind kind) { EventDispatch::Send(m_Field->get_gameObject(), pointer, kind); };

    send(EventTriggerKind::PointerEnter);
    send(EventTriggerKind::PointerDown);
    EXPECT_FALSE(m_Field->IsEditing()) << "the edit starts at the next LateUpdate";
    EXPECT_FLOAT_EQ(colors.pressedColor.r, shown());
    send(EventTriggerKind::PointerUp);
    m_Field->LateUpdate();
    ASSERT_TRUE(m_Field->IsEditing());
    send(EventTriggerKind::PointerDown);
    EXPECT_FLOAT_EQ(colors.highlightedColor.r, shown()) << "a press while editing shows highlighted";
    send(EventTriggerKind::PointerUp);

    m_Field->EndEditing();
    send(EventTriggerKind::PointerDown);
    EXPECT_FLOAT_EQ(colors.pressedColor.r, shown()) << "ending the edit cleared the flag";
}

TEST_F(InputFieldTest, AKeyboardCancelRestoresTheStartValueThenEndsAndDoneKeepsTheKeyboardsText)
{
    EditOnPhone("start");
    KeyboardShows(u"hello");
    EXPECT_EQ("hello", Value());
    KeyboardShows(u"hello", 2);
    EXPECT_EQ((Heard{"changed hello", "changed start", "ended start"}), m_Heard);
    EXPECT_FALSE(m_Field->IsEditing());
    EXPECT_FALSE(s_Keyboard.active) << "the keyboard is closed";

    EditOnPhone("start");
    KeyboardShows(u"done text", 1);
    EXPECT_EQ("done text", Value());
    EXPECT_EQ((Heard{"changed done text", "ended done text"}), m_Heard);
}

TEST_F(InputFieldTest, ALineFeedEndsASubmittingEditAndAReadOnlyFieldWritesItsValueBack)
{
    m_Field->SetLineMode(InputLineMode::MultiSubmit);
    EditOnPhone("");
    KeyboardShows(u"ab\ncd");
    EXPECT_EQ("ab", Value()) << "the rest after the line feed is dropped";
    EXPECT_FALSE(m_Field->IsEditing());
    EXPECT_EQ((Heard{"ended ab"}), m_Heard);

    m_Field->SetIsReadOnly(true);
    EditOnPhone("fixed");
    KeyboardShows(u"fixedX");
    EXPECT_EQ(u"fixed", s_Keyboard.text);
    EXPECT_EQ("fixed", Value());
    EXPECT_TRUE(m_Heard.empty());

    m_Field->SetIsReadOnly(false);
    m_Field->LateUpdate();
    m_Field->set_interactable(false);
    m_Field->EndEditing();
    EXPECT_FALSE(m_Field->IsEditing());
    EXPECT_TRUE(m_Heard.empty()) << "a field that cannot be used raises nothing";
    EXPECT_FALSE(s_Keyboard.active) << "yet its keyboard does not stay open without an owner";
}
TEST_F(InputFieldTest, ReturnEndsOrInsertsByLineModeAndEscapeRestoresTheStartValue)
{
    EditInPlace("start");
    EXPECT_EQ(EditResult::Finish, Key(13, 0, u'\r'));
    m_Field->SetLineMode(InputLineMode::MultiNewline);
    m_Field->SetCursorIndex(5);
    EXPECT_EQ(EditResult::Continue, Key(13, 0, u'\r'));
    EXPECT_EQ("start\n", Value());

    m_Field->SetLineMode(InputLineMode::Single);
    m_Field->SetCursorIndex(0);
    Type(u'x');
    EXPECT_EQ(EditResult::Finish, Key(27));
    m_Field->EndEditing();
    EXPECT_EQ("start", Value()) << "Escape restores the value the edit began with";
    EXPECT_EQ("ended start", m_Heard.back());
}

TEST_F(InputFieldTest, QueuedKeyEventsEditTheSelectedFieldUntilOneEndsTheEdit)
{
    auto queueKey = [](int32_t keyCode, char16_t character) {
        GUIEventRecord key;
        key.type = kGUIEventKeyDown;
        key.keycode = uint16_t(keyCode);
        key.character = character;
        GetGUIEventManager().QueueEvent(key);
    };
    GetGUIEventManager().Clear();
    EditInPlace("ab");
    m_Field->SetCursorIndex(2);
    queueKey(u'c', u'c');
    GUIEventRecord keyUp;
    keyUp.type = kGUIEventKeyUp;
    GetGUIEventManager().QueueEvent(keyUp);
    queueKey(u'd', u'd');
    Ref<SystemEventRecord> record = New<SystemEventRecord>(m_System);
    m_Field->HandleSelectedUpdate(record);
    EXPECT_EQ("abcd", Value()) << "every key down of the frame, other events skipped";
    EXPECT_EQ("abcd", Shown());
    EXPECT_TRUE(record->IsUsed());
    EXPECT_EQ(0u, GetGUIEventManager().GetEventCount());

    queueKey(13, u'\r'); // Return ends a single-line edit; the keys after it wait
    queueKey(u'e', u'e');
    m_Field->HandleSelectedUpdate(New<SystemEventRecord>(m_System));
    EXPECT_FALSE(m_Field->IsEditing());
    EXPECT_EQ("abcd", Value());
    EXPECT_EQ(1u, GetGUIEventManager().GetEventCount());
    GetGUIEventManager().Clear();
}

TEST_F(InputFieldTest, ShortcutsCopyPasteAndSelectUnderTheFieldsRules)
{
    EditInPlace("secret");
    m_Field->SetInputKind(InputEntryKind::Password);
    Key('c', kControl, u'c');
    EXPECT_EQ(u"", s_Clipboard) << "a password is never copied";
    m_Field->SetCursorIndex(6);
    Key('c', kControl | kShift, u'C');
    EXPECT_EQ("secretC", Value()) << "with shift the key types";

    m_Field->SetInputKind(InputEntryKind::Plain);
    m_Field->SetCharValidation(CharValidationKind::Integer);
    m_Field->SetValue(Str(""));
    s_Clipboard = u"1\x01" u"2a3";
    Key('v', kControl, u'v');
    EXPECT_EQ("123", Value()) << "pasted through validation, control characters skipped";

    m_Field->SetCharValidation(CharValidationKind::None);
    m_Field->SetValue(Str("one two"));
    m_Field->SetSelectionAnchor(2);
    m_Field->SetSelectionFocus(5);
    Key(276);
    EXPECT_EQ(2, m_Field->SelectionAnchor()) << "Left collapses a selection to its start";
    EXPECT_EQ(2, m_Field->SelectionFocus());
    Key(278, kShift);
    EXPECT_EQ(2, m_Field->SelectionAnchor()) << "Shift+Home selects to the start";
    EXPECT_EQ(0, m_Field->SelectionFocus());
    m_Field->SetCursorIndex(7);
    Key(276, kControl);
    EXPECT_EQ(4, m_Field->CursorIndex()) << "to the start of the word";
    Key(273);
    EXPECT_EQ(0, m_Field->CursorIndex()) << "Up on a single line goes to the start";
}

TEST_F(InputFieldTest, DeletingAndTypingAtTheEdgesOfTheValueAndTheLimits)
{
    EditInPlace("abc");
    m_Field->SetCursorIndex(0);
    m_Heard.clear();
    Key(8);
    m_Field->SetCursorIndex(3);
    Key(127);
    EXPECT_TRUE(m_Heard.empty()) << "Backspace at the start and Delete at the end raise nothing";
    EXPECT_EQ(EditResult::Continue, Type(u'\t'));
    EXPECT_EQ("abc", Value()) << "a tab is ignored on a single line";

    m_Field->SetMaxLength(3);
    m_Field->SetSelectionAnchor(1);
    m_Field->SetSelectionFocus(2);
    Type(u'X');
    EXPECT_EQ("aXc", Value()) << "a full field takes a character over its selection";
    m_Heard.clear();
    m_Field->SetSelectionAnchor(0);
    m_Field->SetSelectionFocus(0);
    Type(u'Y');
    EXPECT_TRUE(m_Heard.empty()) << "full without a selection";

    m_Field->SetMaxLength(0);
    m_Field->SetCursorIndex(3);
    m_Field->TypeChar(u'\xD83D');
    EXPECT_EQ("aXc", Value()) << "a surrogate half typed alone is dropped";
    m_Field->SetValue(System::String::FromUtf16(std::u16string(16382, u'a').data(), 16382));
    m_Field->SetCursorIndex(16382);
    m_Field->TypeChar(u'b');
    EXPECT_EQ(16382, m_Field->GetValue()->get_Length()) << "typing stops at 16,382 characters";
}

TEST_F(InputFieldTest, ALongSingleLineValueScrollsToKeepTheCaretShownAndBack)
{
    m_Field->SetValue(Str("abcdefghijklmnopqrst"));
    EXPECT_EQ("abcdefghij", Shown()) << "ten 5 unit cells fill the 50 unit field";
    m_Field->BeginEditing();
    m_Field->LateUpdate();
    ASSERT_TRUE(m_Field->IsEditing());
    EXPECT_EQ("abcdefghij", Shown()) << "the whole value is selected, the caret at its start";
    m_Field->SetCursorIndex(20);
    m_Field->ForceRefreshDisplay();
    EXPECT_EQ("klmnopqrst", Shown());
    EXPECT_EQ(10, m_Field->VisibleStart());
    m_Field->SetCursorIndex(0);
    m_Field->ForceRefreshDisplay();
    EXPECT_EQ("abcdefghij", Shown());
    EXPECT_EQ(0, m_Field->VisibleStart());
}

TEST_F(InputFieldTest, UpAndDownKeepTheColumnAcrossLinesAndATallValueScrollsByWholeLines)
{
    constexpr int32_t kUp = 273, kDown = 274;
    m_Field->SetLineMode(InputLineMode::MultiNewline);
    m_Text->GetRectTransform()->set_sizeDelta(RE::Vector2{50, 60});
    EditInPlace("aaaa\nbbbb\ncccc");
    m_Field->SetCursorIndex(6); // line 1, after one character
    m_Field->ForceRefreshDisplay();
    Key(kUp);
    EXPECT_EQ(1, m_Field->CursorIndex()) << "the same column a line up";
    Key(kDown);
    Key(kDown);
    EXPECT_EQ(11, m_Field->CursorIndex()) << "and two lines down";
    Key(kDown);
    EXPECT_EQ(14, m_Field->CursorIndex()) << "down on the last line goes to the end";
    m_Field->SetCursorIndex(2);
    m_Field->ForceRefreshDisplay();
    Key(kUp);
    EXPECT_EQ(0, m_Field->CursorIndex()) << "up on the first line goes to the start";
    Key(kDown, kShift);
    EXPECT_EQ(5, m_Field->CursorIndex());
    EXPECT_EQ(5, int32_t(m_Field->SelectedText()->get_Length())) << "Shift extends the selection over the line break";

    // Two 12-unit lines fit in 30 units: the caret on the last line shows the last two.
    m_Text->GetRectTransform()->set_sizeDelta(RE::Vector2{50, 30});
    m_Field->SetCursorIndex(14);
    m_Field->ForceRefreshDisplay();
    EXPECT_EQ("bbbb\ncccc", Shown());
    EXPECT_EQ(5, m_Field->VisibleStart());
    m_Field->SetCursorIndex(0);
    m_Field->ForceRefreshDisplay();
    EXPECT_EQ(0, m_Field->VisibleStart());
    EXPECT_EQ("aaaa\nbbbb", Shown().substr(0, 9));
}

TEST_F(InputFieldTest, TheCaretIsSteadyWithoutABlinkRateAndOnForTheFirstHalfOfEachPeriod)
{
    m_Field->SetValue(Str("abc"));
    m_Field->SetCursorBlinkRate(0);
    m_Field->BeginEditing();
    m_Field->LateUpdate();
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        Frame(0.05f);
        ASSERT_TRUE(m_Field->CursorShown()) << "steady at frame " << frame;
    }

    m_Field->SetCursorBlinkRate(2);
    m_Field->ShowCursorNow();
    const float start = ToolkitTesting::s_UnscaledTime;
    for (int32_t frame = 0; frame < 20; ++frame)
    {
        Frame(0.05f);
        const float phase = std::fmod(ToolkitTesting::s_UnscaledTime - start, 0.5f);
        if (phase > 0.01f && std::abs(phase - 0.25f) > 0.01f)
        {
            EXPECT_EQ(phase < 0.25f, m_Field->CursorShown()) << "at " << ToolkitTesting::s_UnscaledTime - start << " s";
        }
    }
}

TEST_F(InputFieldTest, ASelectionOverThreeLinesDrawsThreeQuadsAndACaretOneQuadBesideTheText)
{
    m_Text->GetRectTransform()->set_sizeDelta(RE::Vector2{50, 60});
    m_Field->SetLineMode(InputLineMode::MultiNewline);
    EditInPlace("aaaa\nbbbb\ncccc");
    RebuildGraphics();
    ASSERT_TRUE(IsAlive(m_Field->CursorRect()));
    EXPECT_EQ(m_Text->get_transform()->get_parent(), m_Field->CursorRect()->get_parent()) << "beside the text";
    EXPECT_EQ(0, m_Field->CursorRect()->GetSiblingIndex());
    EXPECT_EQ(12, m_Field->CursorMesh()->get_vertexCount()) << "the whole value selected: one quad a line";

    m_Field->SetCursorIndex(2);
    m_Field->ForceRefreshDisplay();
    RebuildGraphics();
    EXPECT_EQ(4, m_Field->CursorMesh()->get_vertexCount()) << "the caret";
    m_Field->EndEditing();
    RebuildGraphics();
    EXPECT_EQ(0, m_Field->CursorMesh()->get_vertexCount()) << "nothing drawn outside an edit";
}

TEST_F(InputFieldTest, ACaretWidthSetThroughItsPropertyRedrawsTheCaretAndTheSameWidthQueuesNothing)
{
    EditInPlace("abc");
    m_Field->SetCursorIndex(1);
    m_Field->ForceRefreshDisplay();
    RebuildGraphics();
    auto caretWidth = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (int32_t i = 0; i < 4; ++i)
            lo = std::min(lo, (*m_Field->CursorMesh()->get_vertices())[i].x), hi = std::max(hi, (*m_Field->CursorMesh()->get_vertices())[i].x);
        return hi - lo;
    };
    EXPECT_FLOAT_EQ(1.0f, caretWidth());
    m_Field->SetCursorWidth(3);
    RebuildGraphics();
    EXPECT_FLOAT_EQ(3.0f, caretWidth()) << "redrawn without another refresh";
    UIRebuildScheduler::DequeueElement(m_Field);
    m_Field->SetCursorWidth(3);
    m_Field->SetHighlightColor(m_Field->GetHighlightColor());
    EXPECT_TRUE(UIRebuildScheduler::TryQueueGraphicRebuild(m_Field)) << "unchanged values queue nothing";
}

TEST_F(InputFieldTest, ACaretPastTheRightEdgeIsDrawnAtTheEdge)
{
    // Spaces at the end of a wrapped line run past the 48-unit field: after three of them the
    // caret would sit at 55 units, 7 past the edge.
    m_Text->GetRectTransform()->set_sizeDelta(RE::Vector2{48, 30});
    m_Field->SetLineMode(InputLineMode::MultiNewline);
    EditInPlace("abcdefgh    z");
    const float left = m_Text->GetRectTransform()->get_rect().m_XMin;
    const float right = m_Text->GetRectTransform()->get_rect().get_max().x;
    auto caretX = [&](int32_t index) {
        m_Field->SetCursorIndex(index);
        m_Field->ForceRefreshDisplay();
        RebuildGraphics();
        EXPECT_EQ(4, m_Field->CursorMesh()->get_vertexCount());
        return (*m_Field->CursorMesh()->get_vertices())[0].x;
    };
    EXPECT_FLOAT_EQ(left + 40.0f, caretX(8)) << "inside, where the character is";
    EXPECT_FLOAT_EQ(right, caretX(11)) << "past the edge: at the edge";
}

TEST_F(InputFieldTest, OnThePhoneTheKeyboardsOwnLineShowsTheCaretSoTheFieldMakesNone)
{
    EditOnPhone("abc");
    m_Field->Rebuild(RebuildStage::LateBeforeRender);
    EXPECT_FALSE(IsAlive(m_Field->CursorRect()));
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
    pointer->button = PointerButton::Left;
    EXPECT_FALSE(m_Field->CanDrag(pointer)) << "no drag selection while the keyboard is open";
    m_Field->SetHideKeyboardInput(true);
    EXPECT_TRUE(m_Field->CanDrag(pointer));
}

TEST_F(InputFieldTest, ADragLeftOfTheFieldMovesTheCaretAStepEveryFiftiethOfASecondOfRealTime)
{
    EditInPlace("abcdefghijklmnopqrst");
    m_Field->SetCursorIndex(20);
    m_Field->ForceRefreshDisplay();
    RebuildGraphics();
    Ref<PointerEventRecord> pointer = New<PointerEventRecord>(m_System);
    pointer->button = PointerButton::Left;
    pointer->position = RE::Vector2{-100, 0};
    m_Field->HandleBeginDrag(pointer);
    m_Field->HandleDrag(pointer);
    const int32_t first = m_Field->CursorIndex();
    EXPECT_LT(first, 20) << "the caret follows the pointer to the window's start";
    for (int32_t frame = 0; frame < 4; ++frame)
        Frame(0.025f);
    EXPECT_EQ(first - 2, m_Field->CursorIndex()) << "one step each 0.05 s";
    EXPECT_EQ(20, m_Field->SelectionAnchor()) << "the drag extends the selection";
    m_Field->HandleEndDrag(pointer);
    Frame(0.05f);
    Frame(0.05f);
    EXPECT_EQ(first - 2, m_Field->CursorIndex()) << "released";

    // A drag cut off by deactivating the field leaves nothing behind that blocks the next one.
    m_Field->HandleBeginDrag(pointer);
    m_Field->HandleDrag(pointer);
    m_Field->get_gameObject()->SetActive(false);
    m_Field->get_gameObject()->SetActive(true);
    EditInPlace("abcdefghijklmnopqrst");
    m_Field->SetCursorIndex(20);
    m_Field->ForceRefreshDisplay();
    RebuildGraphics();
    m_Field->HandleBeginDrag(pointer);
    m_Field->HandleDrag(pointer);
    const int32_t again = m_Field->CursorIndex();
    for (int32_t frame = 0; frame < 4; ++frame)
        Frame(0.025f);
    EXPECT_EQ(again - 2, m_Field->CursorIndex()) << "the auto-scroll runs again";
}

TEST_F(InputFieldTest, PersistentCallsReachTheFieldsAccessorsByName)
{
    struct Accessor
    {
        const char* name;
        ManagedClass* argument; // null: none
    };
    const Accessor accessors[] = {
        {"GetCursorBlinkRate", nullptr}, {"SetCursorBlinkRate", ManagedClassOf<float>()}, {"GetPlaceholderGraphic", nullptr},
        {"SetPlaceholderGraphic", ManagedClassOf<Graphic>()}, {"GetInputKind", nullptr}, {"SetInputKind", ManagedClassOf<InputEntryKind>()},
        {"GetKeyboardKind", nullptr}, {"SetKeyboardKind", ManagedClassOf<RE::TouchScreenKeyboardType>()}, {"GetCharValidation", nullptr},
        {"SetCharValidation", ManagedClassOf<CharValidationKind>()}, {"GetIsReadOnly", nullptr}, {"SetIsReadOnly", ManagedClassOf<bool>()},
        {"GetMaskChar", nullptr}, {"SetMaskChar", ManagedClassOf<char16_t>()}, {"HidesKeyboardInput", nullptr},
        {"SetHideKeyboardInput", ManagedClassOf<bool>()}, {"TouchKeyboard", nullptr}, {"WasCancelled", nullptr}, {"CursorIndex", nullptr},
        {"SetCursorIndex", ManagedClassOf<int32_t>()}, {"SelectionAnchor", nullptr}, {"SetSelectionAnchor", ManagedClassOf<int32_t>()},
        {"SelectionFocus", nullptr}, {"SetSelectionFocus", ManagedClassOf<int32_t>()},
    };
    for (const Accessor& a : accessors)
        EXPECT_NE(nullptr, RE::Events::RederEventBase::GetValidMethodInfo(m_Field, Str(a.name), &a.argument, a.argument ? 1 : 0)) << a.name;
}

TEST_F(InputFieldTest, APasswordShowsAMaskForEachCharacterAndEachComposedOneAndTheImeHearsTheCaret)
{
    ScriptedInput::Clear();
    Ref<RE::GameObject> events = m_System->get_gameObject();
    Ref<StandaloneInputModule> module = events->AddComponent<StandaloneInputModule>();
    module->set_forceModuleActive(true);
    module->set_inputOverride(events->AddComponent<ScriptedInput>());
    m_System->Update(); // the module becomes current
    m_Field->SetContentKind(InputContentKind::Password);
    EditInPlace("abc");
    m_Field->SetCursorIndex(3);
    ScriptedInput::composition = "xy";
    m_Field->ForceRefreshDisplay();
    EXPECT_EQ("*****", Shown()) << "three characters and two composed";
    RebuildGraphics();
    EXPECT_NE(-1.0f, ScriptedInput::compositionCursor.x) << "the caret's place went to the IME";
}

TEST_F(InputFieldTest, TheFieldsPreferredWidthOutranksAnImageOnTheSameObject)
{
    m_Field->get_gameObject()->AddComponent<Image>();
    m_Field->SetValue(Str("abcd"));
    EXPECT_EQ(20.0f, LayoutQuery::GetPreferredWidth(m_Field->get_gameObject()->GetComponent<RE::RectTransform>())) << "four 5 unit cells";
    EXPECT_EQ(0.0f, LayoutQuery::GetMinWidth(m_Field->get_gameObject()->GetComponent<RE::RectTransform>()));
}
} // namespace
} // namespace UIToolkitTests
