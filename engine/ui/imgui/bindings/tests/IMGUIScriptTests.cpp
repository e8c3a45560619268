// The managed immediate-mode GUI classes on the engine: events and their key descriptions,
// equality and use; styles and their states through the internal calls with their argument
// checks; skins and their look-ups; the utility's exit signal and control state cache; the
// controls at fixed rects.
#include <algorithm>
#include <string>
#include <vector>
#include "api/text/Font.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/ui/imgui/bindings/tests/IMGUIScriptFixture.h"

namespace
{
using namespace imgui_script_tests;

TEST_F(IMGUIScriptTest, UseMakesTheTypeReadUsedAndWarnsOnlyForLayoutAndRepaint)
{
    Ref<RE::Event> event = New<RE::Event>(0);
    event->set_type(RE::EventType::MouseDown);
    LogCapture log;
    event->Use();
    EXPECT_EQ(event->get_type(), RE::EventType::Used);
    EXPECT_EQ(log.Count(), 0u);
    event->set_type(RE::EventType::Layout);
    event->Use();
    EXPECT_EQ(event->get_type(), RE::EventType::Used);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(IMGUIScriptTest, KeyboardEventDescriptions)
{
    struct Case
    {
        const char* text;
        int32_t keyCode;
        char16_t character;
        int32_t modifiers;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"a", 97, u'a', 0},
        {"#a", 97, 0, 1},
        {"^&b", 98, 0, 6},
        {"return", 13, u'\n', 0},
        {"[enter]", 271, u'\n', 0},
        {"%up", 273, 0, 8 | 64},
        {"F12", 293, 0, 64},
        {"LeftArrow", 276, 0, 0},
        {"space", 32, u' ', 0},
        {"alpha7", 55, 0, 0},
        {"MOUSE2", 325, 0, 0},
        {"#Joystick3Button4", 394, 0, 1},
        {"Joystick16Button19", 669, 0, 0},
        {"É", 233, u'é', 0},   // lower-cased as the runtime does, beyond ASCII
        {"#Ÿ", 255, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Ref<RE::Event> event = RE::Event::KeyboardEvent(Str(c.text));
        EXPECT_EQ(event->get_type(), RE::EventType::KeyDown);
        EXPECT_EQ(event->get_keyCode(), c.keyCode);
        EXPECT_EQ(event->get_character(), c.character);
        EXPECT_EQ(int32_t(event->get_modifiers()), c.modifiers);
    }
}

TEST_F(IMGUIScriptTest, TheTextFormNamesTheWindowEnterAndLeaveMouseEvents)
{
    Ref<RE::Event> event = New<RE::Event>(0);
    for (auto [type, name] : {std::pair{RE::EventType::MouseEnterWindow, "MouseEnterWindow"}, std::pair{RE::EventType::MouseLeaveWindow, "MouseLeaveWindow"}})
    {
        event->set_type(type);
        EXPECT_EQ(event->ToString()->ToUtf8().rfind(std::string("Event:") + name + "   Mouse:(", 0), 0u) << name;
    }
}

TEST_F(IMGUIScriptTest, ModifiersAloneOrAnUnknownNameRaiseTheParseError)
{
    EXPECT_EQ(ThrownText([] { RE::Event::KeyboardEvent(Str("#^")); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_EQ(ThrownText([] { RE::Event::KeyboardEvent(Str("nosuchkey")); }).rfind("System.ArgumentException", 0), 0u);
}

TEST_F(IMGUIScriptTest, CapsLockDoesNotChangeEqualityAndTwoRepaintsDiffer)
{
    Ref<RE::Event> a = RE::Event::KeyboardEvent(Str("#a"));
    Ref<RE::Event> b = RE::Event::KeyboardEvent(Str("#a"));
    b->set_modifiers(RE::EventModifiers(1 | 32));
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    b->set_keyCode(98);
    EXPECT_FALSE(a->Equals(b.Get()));
    Ref<RE::Event> r1 = New<RE::Event>(0), r2 = New<RE::Event>(0);
    r1->set_type(RE::EventType::Repaint);
    r2->set_type(RE::EventType::Repaint);
    EXPECT_FALSE(r1->Equals(r2.Get()));
    EXPECT_TRUE(r1->Equals(r1.Get()));
    EXPECT_FALSE(r1->Equals(nullptr));
}

TEST_F(IMGUIScriptTest, ReleasedEventsAndStylesRaiseArgumentNullForTheSelf)
{
    Ref<RE::Event> event = New<RE::Event>(0);
    event->Finalize();
    EXPECT_EQ(ThrownText([&] { event->get_type(); }).rfind("System.ArgumentNullException", 0), 0u);
    EXPECT_NE(ThrownText([&] { event->get_type(); }).find("_reder_self"), std::string::npos);
    Ref<RE::GUIStyle> style = New<RE::GUIStyle>();
    style->Finalize();
    EXPECT_NE(ThrownText([&] { style->get_fixedWidth(); }).find("_reder_self"), std::string::npos);
}

TEST_F(IMGUIScriptTest, ScriptIndicesOutsideTheirRangesRaiseOutOfRange)
{
    Ref<RE::GUIStyle> style = New<RE::GUIStyle>();
    EXPECT_EQ(ThrownText([&] { InternalCall<icall::GUIStyle_GetStyleStatePtr>()(style.Get(), 8); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(ThrownText([&] { InternalCall<icall::GUIStyle_GetRectOffsetPtr>()(style.Get(), -1); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(ThrownText([] { New<RE::Event>(8); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
    Ref<RE::Event> event = New<RE::Event>(7);
    EXPECT_EQ(ThrownText([&] { event->set_displayIndex(-1); }).rfind("System.ArgumentOutOfRangeException", 0), 0u);
}

TEST_F(IMGUIScriptTest, AStyleKeepsItsFieldsNativelyAndItsNormalStateViewsThem)
{
    Ref<RE::GUIStyle> style = NamedStyle("Fancy");
    EXPECT_EQ(style->get_name()->ToUtf8(), "Fancy");
    style->get_normal()->set_textColor(RE::Color{1, 0, 0, 1});
    ::GUIStyle& native = *static_cast<::GUIStyle*>(style->nativePtr);
    EXPECT_EQ(native.m_Normal.m_TextColor, ColorRGBAf(1, 0, 0, 1));
    style->get_padding()->set_left(3);
    EXPECT_EQ(native.m_Padding.left, 3);
    EXPECT_EQ(style->get_normal().Get(), style->get_normal().Get());
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
}

TEST_F(IMGUIScriptTest, NullContentWarnsAndMeasuresAsEmpty)
{
    Ref<RE::GUIStyle> style = New<RE::GUIStyle>();
    style->get_padding()->set_left(4);
    LogCapture log;
    const RE::Vector2 size = style->CalcSize(Ref<RE::GUIContent>());
    EXPECT_TRUE(log.HasMessage("GUIContent is null. Use GUIContent.none."));
    EXPECT_EQ(size.x, 4);
}

TEST_F(IMGUIScriptTest, LineHeightsRoundHalvesToEven)
{
    TextRendering::Font* font = NewObject<TextRendering::Font>();
    font->ResetToDefaults();
    font->GetImpl().m_LineSpacing = 14.5f;
    TextRendering::SetDefaultTextFont(&font->GetImpl());
    Ref<RE::GUIStyle> style = New<RE::GUIStyle>();
    EXPECT_EQ(style->get_lineHeight(), 14.0f);
    font->GetImpl().m_LineSpacing = 15.5f;
    EXPECT_EQ(style->get_lineHeight(), 16.0f);
    TextRendering::SetDefaultTextFont(nullptr);
    DestroyObject(font);
}

TEST_F(IMGUIScriptTest, CursorFlashSpeedBelowZeroReadsThePlatformValue)
{
    Ref<RE::GUISettings> settings = New<RE::GUISettings>();
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 2.0f);
    settings->cursorFlashSpeed = 0;
    EXPECT_EQ(settings->get_cursorFlashSpeed(), 0.0f);
}

TEST_F(IMGUIScriptTest, SkinLookUpsIgnoreCaseAndCustomStylesWinTheLaterFirst)
{
    Ref<RE::GUISkin> skin = NewSkin();
    ASSERT_NE(skin.Get(), nullptr);
    skin->SetStyleSlot(1, NamedStyle("whatever"));
    EXPECT_EQ(skin->GetStyleSlot(1)->get_name()->ToUtf8(), "button");
    EXPECT_EQ(skin->LookupStyle(Str("BUTTON")).Get(), skin->GetStyleSlot(1).Get());
    for (int32_t slot = 0; slot < RE::GUISkin::kStyleCount; ++slot)
        EXPECT_EQ(skin->GetStyleSlot(slot)->get_name()->ToUtf8(), RE::GUISkin::kStyleKeys[slot]);

    Ref<System::Array<RE::GUIStyle>> custom = System::Array<RE::GUIStyle>::New(4);
    (*custom)[0] = NamedStyle("Button");
    (*custom)[1] = NamedStyle("Title");
    (*custom)[3] = NamedStyle("TITLE");
    skin->set_customStyles(custom);
    EXPECT_EQ(skin->LookupStyle(Str("button")).Get(), (*custom)[0].Get());
    EXPECT_EQ(skin->LookupStyle(Str("title")).Get(), (*custom)[3].Get());
    EXPECT_EQ(skin->GetStyleSlot(1)->get_name()->ToUtf8(), "button");

    // The enumerator sees each cached style once: the custom "Button" took the built-in's key.
    std::vector<std::string> names;
    for (Ref<System::Collections::IEnumerator> styles = skin->EnumerateStyles(); styles->MoveNext();)
        names.push_back(Cast<RE::GUIStyle>(styles->get_Current())->get_name()->ToUtf8());
    EXPECT_EQ(names.size(), size_t(RE::GUISkin::kStyleCount + 1));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Button"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "button"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TITLE"), 1);
}

TEST_F(IMGUIScriptTest, MakingASkinCurrentTellsTheSkinChangedCallback)
{
    static int s_Changes = 0;
    s_Changes = 0;
    Ref<RE::GUISkin> skin = NewSkin();
    skin->MakeCurrent();
    EXPECT_EQ(0, s_Changes) << "nothing registered";
    StaticsOf<RE::GUISkin>().skinChanged = RE::GUISkin::SkinChangedCallback::FromLambda([] { ++s_Changes; });
    skin->MakeCurrent();
    EXPECT_EQ(1, s_Changes);
    EXPECT_EQ(skin.Get(), StaticsOf<RE::GUISkin>().current.Get());
    StaticsOf<RE::GUISkin>().skinChanged = Ref<RE::GUISkin::SkinChangedCallback>();
}

TEST_F(IMGUIScriptTest, ANullCustomStyleListLogsAndKeepsTheTwenty)
{
    Ref<RE::GUISkin> skin = NewSkin();
    LogCapture log;
    skin->set_customStyles(Ref<System::Array<RE::GUIStyle>>());
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_NE(skin->LookupStyle(Str("scrollview")).Get(), nullptr);
    LogCapture warnings;
    EXPECT_EQ(skin->StyleOrError(Str("missing")).Get(), RE::GUISkin::get_errorStyle().Get());
    EXPECT_EQ(warnings.Count(), 1u);

    Ref<RE::Event> repaint = New<RE::Event>(0);
    repaint->set_type(RE::EventType::Repaint);
    StaticsOf<RE::Event>().current = repaint;
    LogCapture named;
    skin->StyleOrError(Str("missing"));
    StaticsOf<RE::Event>().current = Ref<RE::Event>();
    ASSERT_EQ(named.Count(), 1u);
    const std::string text = named.Messages()[0];
    EXPECT_EQ(text.substr(text.size() - 8), " Repaint") << text;
}

TEST_F(IMGUIScriptTest, WithoutABuiltInSkinTheDefaultSkinIsNullWithAnError)
{
    LogCapture log;
    EXPECT_EQ(RE::GUIUtility::GetDefaultSkin().Get(), nullptr);
    EXPECT_TRUE(log.HasMessage("Failed to find default skin in editor resources!"));
}

TEST_F(IMGUIScriptTest, WrappedExitExceptionsAreTheExitSignal)
{
    using System::Reflection::TargetInvocationException;
    EXPECT_TRUE(RE::GUIUtility::IsExitSignal(New<RE::GUIExitException>()));
    Ref<System::Exception> exit = New<RE::GUIExitException>();
    EXPECT_TRUE(RE::GUIUtility::IsExitSignal(New<TargetInvocationException>(New<TargetInvocationException>(exit))));
    EXPECT_FALSE(RE::GUIUtility::IsExitSignal(New<TargetInvocationException>(Ref<System::Exception>())));
    EXPECT_FALSE(RE::GUIUtility::IsExitSignal(New<TargetInvocationException>(New<System::ArgumentException>())));
    EXPECT_FALSE(RE::GUIUtility::IsExitSignal(New<System::ArgumentException>()));
    EXPECT_FALSE(RE::GUIUtility::IsExitSignal(Ref<System::Exception>()));
    EXPECT_TRUE(RE::GUIUtility::EndGUIFromException(New<RE::GUIExitException>()));
}

TEST_F(IMGUIScriptTest, TheDisplayMaskComesFromTheOnGUIMethodsOwnOrInheritedAttribute)
{
    struct Case
    {
        ManagedClass* klass;
        const char* method;
        int32_t mask;
    };
    const Case cases[] = {
        {GuiTargetScript::ClassOf(), "OnGUI", 5},
        {GuiTargetOverrideScript::ClassOf(), "OnGUI", 5},
        {GuiPrivateTargetScript::ClassOf(), "OnGUI", 2},
        {GuiSubTargetScript::ClassOf(), "OnGUI", -1},
        {GuiProbeScript::ClassOf(), "OnGUI", -1},
        {GuiTargetScript::ClassOf(), "Update", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RE::GUITargetAttribute::GetGUITargetAttrValue(Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(c.klass))), Str(c.method)), c.mask) << c.klass->name;
}

TEST_F(IMGUIScriptTest, TheOptionalHooksAnswerOnlyWhenSet)
{
    RE::GUIUtility::Statics& statics = StaticsOf<RE::GUIUtility>();
    EXPECT_FALSE(RE::GUIUtility::ProcessEvent(3, nullptr));
    EXPECT_FALSE(RE::GUIUtility::EndContainerGUIFromException(New<System::ArgumentException>()));
    RE::GUIUtility::MarkGUIChanged();

    static std::vector<std::string> heard;
    heard.clear();
    statics.processEventHook = System::FuncOf2<int32_t, void*, bool>::FromLambda([](int32_t id, void*) { return id == 3; });
    statics.containerExceptionHook = System::FuncOf<System::Exception, bool>::FromLambda([](Ref<System::Exception> e) { return e.Get() != nullptr; });
    statics.changedHook = System::Action::FromLambda([] { heard.push_back("changed"); });
    statics.takeCaptureHook = System::Action::FromLambda([] { heard.push_back("take"); });
    statics.releaseCaptureHook = System::Action::FromLambda([] { heard.push_back("release"); });
    EXPECT_TRUE(RE::GUIUtility::ProcessEvent(3, nullptr));
    EXPECT_FALSE(RE::GUIUtility::ProcessEvent(4, nullptr));
    EXPECT_TRUE(RE::GUIUtility::EndContainerGUIFromException(New<System::ArgumentException>()));
    RE::GUIUtility::MarkGUIChanged();
    RE::GUIUtility::TakeCapture();
    RE::GUIUtility::RemoveCapture();
    EXPECT_EQ(heard, (std::vector<std::string>{"changed", "take", "release"}));
    statics.processEventHook = {};
    statics.containerExceptionHook = {};
    statics.changedHook = statics.takeCaptureHook = statics.releaseCaptureHook = {};
}

TEST_F(IMGUIScriptTest, StateObjectsAreKeptPerControlUntilAnotherTypeAsks)
{
    Ref<System::Type> a = Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(RE::GUISettings::ClassOf())));
    Ref<System::Type> b = Ref<System::Type>(static_cast<System::Type*>(ManagedClassTypeObject(RE::GUIContent::ClassOf())));
    Ref<System::Object> first = RE::GUIUtility::StateObjectFor(a, 7);
    EXPECT_EQ(RE::GUIUtility::StateObjectFor(a, 7).Get(), first.Get());
    Ref<System::Object> other = RE::GUIUtility::StateObjectFor(b, 7);
    EXPECT_EQ(other->GetManagedClass(), RE::GUIContent::ClassOf());
    Ref<System::Object> again = RE::GUIUtility::StateObjectFor(a, 7);
    EXPECT_NE(again.Get(), first.Get());
}

TEST_F(IMGUIScriptTest, TheMasterEventBecomesTheNativeCurrentEvent)
{
    RE::Event::Internal_MakeMasterEventCurrent(2);
    Ref<RE::Event> current = RE::Event::get_current();
    ASSERT_NE(current.Get(), nullptr);
    EXPECT_EQ(&GetGUIState(2).GetEvent(), current->nativeEvent);
    GetGUIState(2).GetEvent().type = kGUIEventKeyDown;
    EXPECT_EQ(current->get_type(), RE::EventType::KeyDown);
}

TEST_F(IMGUIScriptTest, HasMouseControlOfZeroIsTrueWithoutAHotControl)
{
    EXPECT_TRUE(RE::GUI::HasMouseControl(0));
    RE::GUI::GrabMouseControl(5);
    EXPECT_FALSE(RE::GUI::HasMouseControl(0));
    EXPECT_TRUE(RE::GUI::HasMouseControl(5));
    RE::GUI::ReleaseMouseControl();
    EXPECT_EQ(RE::GUIUtility::get_hotControl(), 0);
}

TEST_F(IMGUIScriptTest, AScriptsOnGUISeesLayoutThenTheEventAndItsUseEmptiesTheQueue)
{
    StartProbe();
    Queue(kGUIEventMouseDown);
    Queue(kGUIEventMouseUp);
    GetGUIManagerPtr()->SendQueuedEvents();
    EXPECT_EQ(GuiProbeScript::s_Types, (std::vector<int32_t>{8, 0, 8, 1}));
    ASSERT_EQ(GetGUIEventManager().GetEventCount(), 1u);
    EXPECT_EQ(GetGUIEventManager().GetEvent(0).type, kGUIEventMouseUp);

    GetPlayerLoopFrameHooks().OnRenderDisplayGUI(0, Matrix4x4f());
    EXPECT_EQ(GuiProbeScript::s_Types.back(), 7);
    EXPECT_EQ(GetGUIState(0).m_OnGUIDepth, 0);
}

TEST_F(IMGUIScriptTest, AThrowingOnGUIIsLoggedAndUsesNothingButTheExitSignalIsQuiet)
{
    StartProbe();
    GuiProbeScript::s_Throw = true;
    Queue(kGUIEventMouseDown);
    {
        LogCapture log;
        GetGUIManagerPtr()->SendQueuedEvents();
        EXPECT_NE(log.ConsoleText().find("probe failed"), std::string::npos);
    }
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 1u);
    GuiProbeScript::s_Throw = false;
    GuiProbeScript::s_ThrowExit = true;
    LogCapture log; // the missing built-in skin was reported by the first pass
    GetGUIManagerPtr()->SendQueuedEvents();
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(GetGUIState(0).m_OnGUIDepth, 0);
}

// When ending the GUI after an OnGUI exception throws too, both exceptions are logged.
TEST_F(IMGUIScriptTest, AnExceptionOfTheGUIsEndAfterAThrowingOnGUIIsLoggedToo)
{
    StartProbe();
    std::vector<ManagedMethod*> methods;
    ManagedClassMethods(GuiProbeScript::ClassOf(), methods);
    ManagedMethod* failing = nullptr;
    for (ManagedMethod* method : methods)
        if (std::string(ManagedMethodName(method)) == "FailingEndGUI")
            failing = method;
    ASSERT_NE(nullptr, failing);
    LookupTableSlot& slot = GetIMGUIModuleLookupTable()[kIMGUI_GUIUtility_EndGUIFromException];
    ManagedMethod* original = slot.method;
    slot.method = failing;
    GuiProbeScript::s_Throw = true;
    Queue(kGUIEventMouseDown);
    LogCapture log;
    GetGUIManagerPtr()->SendQueuedEvents();
    slot.method = original;
    EXPECT_NE(log.ConsoleText().find("end failed"), std::string::npos);
    EXPECT_NE(log.ConsoleText().find("probe failed"), std::string::npos);
}

TEST_F(IMGUIScriptTest, AStylesFontIsItsOwnOrNone)
{
    Ref<RE::GUIStyle> style = New<RE::GUIStyle>();
    EXPECT_EQ(style->get_font().Get(), nullptr);
    TextRendering::Font* font = NewObject<TextRendering::Font>();
    static_cast<::GUIStyle*>(style->nativePtr)->m_Font = font->GetInstanceID();
    Ref<RE::Font> managed = style->get_font();
    ASSERT_NE(managed.Get(), nullptr);
    EXPECT_EQ(GetCachedPtr(managed.Get()), font);
    DestroyObject(font);
}

// The identifier forms without a hint take hint 0; aligning a rectangle needs no pixel sizes.
TEST_F(GUIControlTest, TheShortFormsOfIdentifiersAndAlignmentMatchTheFullOnes)
{
    const RE::Rect rect{1, 2, 30, 40};
    const int32_t full = Pass(kGUIEventLayout, 0, 0, [&] { return RE::GUIUtility::GetControlID(0, RE::FocusType::Keyboard, rect); });
    EXPECT_EQ(Pass(kGUIEventRepaint, 0, 0, [&] { return RE::GUIUtility::GetControlID(RE::FocusType::Keyboard, rect); }), full)
        << "the same control as the hint-0 form in the previous pass";
    const RE::Rect odd{0.3f, 0.6f, 10.2f, 5.5f};
    int32_t width = 0, height = 0;
    const RE::Rect aligned = RE::GUIUtility::AlignRectToDevice(odd, width, height);
    const RE::Rect alone = RE::GUIUtility::AlignRectToDevice(odd);
    EXPECT_EQ(std::vector<float>({alone.m_XMin, alone.m_YMin, alone.m_Width, alone.m_Height}),
              std::vector<float>({aligned.m_XMin, aligned.m_YMin, aligned.m_Width, aligned.m_Height}));
}

TEST_F(GUIControlTest, AButtonReleasedOutsideAnswersFalseAndInsideTrueOnce)
{
    EXPECT_FALSE(Button(kGUIEventMouseDown, 20, 20));
    EXPECT_NE(RE::GUIUtility::get_hotControl(), 0);
    EXPECT_FALSE(Button(kGUIEventMouseUp, 300, 300));
    EXPECT_FALSE(m_Changed);
    EXPECT_EQ(RE::GUIUtility::get_hotControl(), 0);
    EXPECT_FALSE(Button(kGUIEventMouseDown, 20, 20));
    EXPECT_TRUE(Button(kGUIEventMouseUp, 20, 20));
    EXPECT_TRUE(m_Changed);
    EXPECT_FALSE(Button(kGUIEventMouseUp, 20, 20));
}

TEST_F(GUIControlTest, AHeldRepeatButtonAnswersInEveryRepaintWhileThePointerStaysOnIt)
{
    auto repeat = [this] {
        return RE::GUI::RepeatButtonControl(RE::Rect{0, 0, 50, 20}, RE::GUIContent::get_none(), m_Skin->GetStyleSlot(1), RE::FocusType::Passive);
    };
    EXPECT_FALSE(Pass(kGUIEventRepaint, 5, 5, repeat));
    EXPECT_FALSE(Pass(kGUIEventMouseDown, 5, 5, repeat));
    EXPECT_TRUE(Pass(kGUIEventRepaint, 5, 5, repeat));
    EXPECT_TRUE(Pass(kGUIEventRepaint, 6, 6, repeat));
    EXPECT_FALSE(Pass(kGUIEventRepaint, 90, 6, repeat));
    EXPECT_FALSE(Pass(kGUIEventMouseUp, 90, 6, repeat));
    EXPECT_EQ(RE::GUIUtility::get_hotControl(), 0);
}

TEST_F(GUIControlTest, AToggleKeepsItsValueInRepaintAndFlipsOnTheClick)
{
    auto toggle = [](bool value) { return [value] { return RE::GUI::Toggle(RE::Rect{0, 0, 50, 20}, value, Str("On")); }; };
    EXPECT_TRUE(Pass(kGUIEventRepaint, 5, 5, toggle(true)));
    EXPECT_TRUE(Pass(kGUIEventMouseDown, 5, 5, toggle(true)));
    EXPECT_FALSE(Pass(kGUIEventMouseUp, 5, 5, toggle(true)));
    EXPECT_TRUE(m_Changed);
}

TEST_F(GUIControlTest, TheCursorBlinksOffInTheSecondHalfOfItsPeriodUnlessThePeriodIsZero)
{
    // The flash offset is 0 and the platform period 2 s.
    m_Skin->get_settings()->cursorColor = RE::Color{1, 0, 0, 1};
    auto cursor = [] { return RE::GUIStyle::CursorColor(); };
    EXPECT_EQ(Pass(kGUIEventRepaint, 0, 0, cursor).r, 1.0f);
    m_Clock.AdvanceSeconds(1.5);
    EXPECT_EQ(Pass(kGUIEventRepaint, 0, 0, cursor).a, 0.0f);
    m_Clock.AdvanceSeconds(1.0);
    EXPECT_EQ(Pass(kGUIEventRepaint, 0, 0, cursor).a, 1.0f);
    m_Clock.AdvanceSeconds(1.0);
    m_Skin->get_settings()->cursorFlashSpeed = 0;
    EXPECT_EQ(Pass(kGUIEventRepaint, 0, 0, [] { return RE::GUIStyle::CursorColor(); }).a, 1.0f);
}

TEST_F(GUIControlTest, AGridWithoutColumnsWarnsAndChangesNothing)
{
    Ref<System::Array<RE::GUIContent>> contents = RE::GUIContent::FromTexts(System::Array<System::String>::New(2));
    Ref<RE::GUIStyle> button = m_Skin->GetStyleSlot(1);
    LogCapture log;
    const int32_t picked = Pass(kGUIEventMouseUp, 5, 5, [&] {
        return RE::GUI::ButtonGrid(RE::Rect{0, 0, 100, 20}, 1, contents, Ref<System::Array<System::String>>(), 0, button, button, button, button, RE::ToolbarSizing::Uniform);
    });
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(GUIControlTest, AToolbarClickSelectsTheButtonUnderThePointer)
{
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*texts)[i] = Str("x");
    Ref<System::Array<RE::GUIContent>> contents = RE::GUIContent::FromTexts(texts);
    auto toolbar = [&] {
        return RE::GUI::Toolbar(RE::Rect{0, 0, 300, 20}, 0, contents, Ref<System::Array<System::String>>(), Ref<RE::GUIStyle>(), RE::ToolbarSizing::Uniform);
    };
    EXPECT_EQ(Pass(kGUIEventMouseDown, 250, 10, toolbar), 0);
    EXPECT_EQ(Pass(kGUIEventMouseUp, 250, 10, toolbar), 2);
    EXPECT_TRUE(m_Changed);
    EXPECT_EQ(Pass(kGUIEventMouseUp, 150, 10, toolbar), 0);
}

TEST_F(GUIControlTest, FittedToolbarButtonsTakeTheirContentsWidthAndTheHoveredOneShowsItsTooltip)
{
    Ref<System::Array<System::String>> texts = System::Array<System::String>::New(2);
    (*texts)[0] = Str("a");
    (*texts)[1] = Str("a much longer label");
    Ref<System::Array<RE::GUIContent>> contents = RE::GUIContent::FromTexts(texts);
    (*contents)[1]->set_tooltip(Str("second"));
    Ref<RE::GUIStyle> button = m_Skin->GetStyleSlot(1);
    button->get_padding()->set_left(12);
    button->get_padding()->set_right(8);
    const RE::Rect area{0, 0, 300, 20};
    const std::vector<RE::Rect> uniform =
        RE::GUI::GridRects(area, contents, 2, 150, 20, 0, button, button, button, button, RE::ToolbarSizing::Uniform);
    const std::vector<RE::Rect> fitted =
        RE::GUI::GridRects(area, contents, 2, 150, 20, 0, button, button, button, button, RE::ToolbarSizing::FitContents);
    EXPECT_EQ(150.0f, uniform[0].m_Width);
    EXPECT_EQ(150.0f, uniform[1].m_Width);
    // Without a font the content is as wide as the padding.
    for (const RE::Rect& rect : fitted)
        EXPECT_EQ(20.0f, rect.m_Width);
    EXPECT_EQ(20.0f + float(button->get_margin()->get_right()), fitted[1].m_XMin);

    const RE::Rect second = uniform[1];
    // The tooltip lasts until the OnGUI call ends.
    const std::u16string tooltip = Pass(kGUIEventRepaint, second.m_XMin + 5, 10, [&] {
        RE::GUI::Toolbar(area, 0, contents, Ref<System::Array<System::String>>(), button, RE::ToolbarSizing::Uniform);
        const UTF16String& held = GetGUIState(0).GetMouseTooltip();
        EXPECT_TRUE(held.OwnsCharacters()) << "a copy of its own, not a view of the managed string";
        return std::u16string(reinterpret_cast<const char16_t*>(held.GetCharacters()), size_t(held.GetLength()));
    });
    EXPECT_EQ(tooltip, u"second");
}

TEST_F(GUIControlTest, ControlsOutsideOnGUIRaiseTheArgumentError)
{
    EXPECT_EQ(ThrownText([] { RE::GUI::get_skin(); }).rfind("System.ArgumentException", 0), 0u);
}
} // namespace

namespace
{
// Sliders 0..100 on a track of 100 pixels plus the thumb, no padding.
class GUISliderTest : public GUIControlTest
{
protected:
    void SetUp() override
    {
        GUIControlTest::SetUp();
        SetThumbWidth(10);
    }
    void SetThumbWidth(float width)
    {
        static_cast<::GUIStyle*>(m_Skin->hSliderThumbStyle->nativePtr)->m_FixedWidth = width;
    }
    float Slide(int64_t type, float x, float value, float size, float start = 0, float end = 100, float width = 110)
    {
        return Pass(type, x, 10, [&] {
            return RE::GUI::Slider(RE::Rect{0, 0, width, 20}, value, size, start, end, m_Skin->hSliderStyle, m_Skin->hSliderThumbStyle, true, 0);
        });
    }
};

TEST_F(GUISliderTest, ATrackPressWithoutSizeCentresTheThumbOnThePointerAndDrags)
{
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDown, 60, 0, 0), 55);
    EXPECT_TRUE(m_Changed);
    EXPECT_NE(RE::GUIUtility::get_hotControl(), 0);
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDrag, 70, 55, 0), 65);
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDrag, 500, 65, 0), 100);
    Slide(kGUIEventMouseUp, 500, 100, 0);
    EXPECT_EQ(RE::GUIUtility::get_hotControl(), 0);
}

TEST_F(GUISliderTest, ATrackPressWithSizePagesThenRepeatsAfter250MsAndEvery30Ms)
{
    // The thumb covers 0..30; the press at 80 lies beyond it.
    float value = Slide(kGUIEventMouseDown, 80, 0, 20);
    EXPECT_FLOAT_EQ(value, 18);
    EXPECT_FLOAT_EQ(Slide(kGUIEventRepaint, 80, value, 20), 18);
    m_Clock.AdvanceSeconds(0.25);
    value = Slide(kGUIEventRepaint, 80, value, 20);
    EXPECT_FLOAT_EQ(value, 36);
    EXPECT_FLOAT_EQ(Slide(kGUIEventRepaint, 80, value, 20), 36);
    m_Clock.AdvanceSeconds(0.03);
    EXPECT_FLOAT_EQ(Slide(kGUIEventRepaint, 80, value, 20), 54);
}

TEST_F(GUISliderTest, AReversedSliderPagesTowardItsEndAndStaysInRange)
{
    // From 100 to 0 with size 20 the values run over [0, 80]; the thumb of 80 is at 0..30.
    float value = Slide(kGUIEventMouseDown, 80, 80, 20, 100, 0);
    EXPECT_FLOAT_EQ(value, 62);
    for (int i = 0; i < 10; ++i)
    {
        m_Clock.AdvanceSeconds(0.25);
        value = Slide(kGUIEventRepaint, 109, value, 20, 100, 0);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 80.0f);
    }
    EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(GUISliderTest, EmptyNarrowAndLengthlessSliders)
{
    // start = end: presses are ignored.
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDown, 60, 5, 0, 5, 5), 5);
    EXPECT_EQ(RE::GUIUtility::get_hotControl(), 0);
    // A 4-pixel thumb at 50..54 is hit within 12 around its centre 52: the press drags from 50.
    SetThumbWidth(4);
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDown, 47, 50, 0, 0, 100, 104), 50);
    Slide(kGUIEventMouseUp, 47, 50, 0, 0, 100, 104);
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDown, 44, 50, 0, 0, 100, 104), 42);
    Slide(kGUIEventMouseUp, 44, 42, 0, 0, 100, 104);
    // A track as long as the thumb keeps the value.
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDown, 2, 30, 0, 0, 100, 4), 30);
    EXPECT_FLOAT_EQ(Slide(kGUIEventMouseDrag, 3, 30, 0, 0, 100, 4), 30);
}

TEST_F(GUISliderTest, ReleasingOnAStepButtonMakesTheNextPressWaitTheFirstDelay)
{
    for (Ref<RE::GUIStyle> button : {m_Skin->hScrollbarLeftStyle, m_Skin->hScrollbarRightStyle})
        static_cast<::GUIStyle*>(button->nativePtr)->m_FixedWidth = 15;
    auto bar = [this](float value) {
        return [this, value] { return RE::GUI::HorizontalScrollbar(RE::Rect{0, 0, 200, 15}, value, 10, 0, 100, m_Skin->hScrollbarStyle); };
    };
    EXPECT_FLOAT_EQ(Pass(kGUIEventMouseDown, 5, 5, bar(50)), 50);
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 5, 5, bar(50)), 40);
    m_Clock.AdvanceSeconds(0.1);
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 5, 5, bar(40)), 40);
    m_Clock.AdvanceSeconds(0.2);
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 5, 5, bar(40)), 30);
    EXPECT_FLOAT_EQ(Pass(kGUIEventMouseUp, 5, 5, bar(30)), 30);
    EXPECT_FLOAT_EQ(Pass(kGUIEventMouseDown, 5, 5, bar(30)), 30);
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 5, 5, bar(30)), 20);
    m_Clock.AdvanceSeconds(0.1);
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 5, 5, bar(20)), 20);
    // The value never leaves [left, right - size].
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 300, 5, bar(95)), 90);
}

TEST_F(GUISliderTest, AScrollbarWhosePartsTheSkinLacksWarnsAndStillDraws)
{
    Ref<RE::GUIStyle> custom = New<RE::GUIStyle>();
    custom->set_name(Str("custombar"));
    LogCapture log;
    EXPECT_FLOAT_EQ(Pass(kGUIEventRepaint, 5, 5, [&] { return RE::GUI::VerticalScrollbar(RE::Rect{0, 0, 15, 200}, 20, 10, 0, 100, custom); }), 20);
    EXPECT_EQ(log.Count(), 3u);
}
} // namespace
