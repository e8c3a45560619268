// The item row, the title, the camera menu, the deferred call screen and the record browser,
// over doubles of the legacy animation calls and the scripted input.
#include <gtest/gtest.h>
#include "game/session/context/AssetRegistry.h"
#include <map>
#include "api/core/GameObject.h"
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/localisation/Localisation.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/worldmap/AnimatedItemRow.h"
#include "game/presentation/worldmap/CameraMenuScreen.h"
#include "game/presentation/worldmap/DeferredCallScreen.h"
#include "game/services/network/NetDispatcher.h"
#include "game/framework/timing/ActionManager.h"
#include "game/presentation/worldmap/RecordBrowserWindow.h"
#include "game/presentation/worldmap/TitleScreen.h"
#include "game/presentation/worldmap/tests/MapDoubles.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/panels/BusyIndicator.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "platform/linux/incontrol/InControl.h"

namespace
{
using System::Collections::Generic::List;

class MenuScreenTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        StaticsOf<GameInput>() = {};
        StaticsOf<InControl::InputManager>() = {};
        StaticsOf<InControl::InputManager>().lastFrame = -1;
        StaticsOf<GameConfig>() = {};
        StaticsOf<Localisation>() = {};
        StaticsOf<CameraMenuScreen>() = {};
        // The busy overlay without its canvas, which these tests do not draw.
        StaticsOf<BusyIndicator>().instance = New<RederEngine::GameObject>(Str("Busy"))->AddComponent<BusyIndicator>();
        StaticsOf<BusyIndicator>().instance->SetVisible(false);
        GameTests::ResetUiDouble();
        GameTests::Clip().length = 1.0f; // every legacy clip lasts 1 s
    }
    void Frame()
    {
        ++GameTests::Scene().frameCount;
        GameTests::Scene().unscaledTime += GameTests::Input().unscaledDeltaTime;
        GameInput::Update();
    }
    void EndFrame()
    {
        GameTests::Input().typed.clear();
        GameTests::Input().mouseDown[0] = false;
    }
    Ref<AnimatedItemRow> MakeRow()
    {
        Ref<RederEngine::GameObject> prefab = New<RederEngine::GameObject>(Str("Mark"));
        Ref<AnimatedItemRow> row = New<RederEngine::GameObject>(Str("Row"))->AddComponent<AnimatedItemRow>();
        row->prefab = prefab->AddComponent<RederEngine::Animation>();
        row->parent = row->get_transform();
        row->showClip = Str("show");
        row->hideClip = Str("hide");
        row->valueClip = Str("value");
        return row;
    }
    static std::vector<float> Times(const Ref<AnimatedItemRow>& row)
    {
        std::vector<float> times;
        for (int32_t i = 0; i < row->items->get_Length(); ++i)
            times.push_back(GameTests::ClipTimeOf((*row->items)[i]->instance));
        return times;
    }
};

TEST_F(MenuScreenTest, AnItemRowFillsWholeItemsThenPartOfTheNext)
{
    Ref<AnimatedItemRow> row = MakeRow();
    row->set_Value(0.35f);
    row->Show(true, false);
    EXPECT_EQ(Times(row), (std::vector<float>{1, 1, 1, 0.5f, 0, 0, 0, 0, 0, 0})) << "a show without animation shows the stored value";
    row->set_Value(1.0f);
    EXPECT_EQ(Times(row), std::vector<float>(10, 1.0f)) << "the last item fills too";
    EXPECT_FLOAT_EQ((*row->items)[0]->instance->get_transform()->get_localPosition().x, -4.5f);
}

TEST_F(MenuScreenTest, AValueSetWhileHiddenShowsWhenTheShowAnimationEnds)
{
    Ref<AnimatedItemRow> row = MakeRow();
    row->count = 4;
    row->set_Value(0.5f);
    row->Show(true, true);
    EXPECT_EQ(row->get_State(), AnimatedItemRow::kShowing);
    row->timers->Update(0.5f);
    EXPECT_EQ(Times(row), std::vector<float>(4, 0.5f)) << "every item scrubs the show clip";
    row->set_Value(0.75f);
    EXPECT_EQ(Times(row), std::vector<float>(4, 0.5f)) << "stored only while showing";
    row->timers->Update(0.6f);
    EXPECT_EQ(row->get_State(), AnimatedItemRow::kShown);
    EXPECT_EQ(Times(row), (std::vector<float>{1, 1, 1, 0}));

    row->Show(true, true);
    row->Show(false, true);
    EXPECT_EQ(row->get_State(), AnimatedItemRow::kHidden) << "a hide during the show jumps to hidden";
    EXPECT_FALSE(row->get_gameObject()->get_activeSelf());
}

TEST_F(MenuScreenTest, TheTitleIgnoresButtonsDuringTheIntroAndDismissesAtThePrompt)
{
    Ref<TitleScreen> title = New<RederEngine::GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    title->animator = title->get_gameObject()->AddComponent<RederEngine::Animator>();
    title->logos = New<List<TitleLogo>>();
    title->extras = System::Array<RederEngine::GameObject>::New(2);
    (*title->extras)[0] = New<RederEngine::GameObject>(Str("Hidden by the intro"));
    (*title->extras)[1] = New<RederEngine::GameObject>(Str("Prompt"));
    float outro = 0.0f;
    int32_t continued = 0;
    title->set_OnContinue(TitleContinueHandler::FromLambda([&](Ref<OutroFunction> play) {
        ++continued;
        if (play)
            outro = play->Invoke();
    }));
    title->Start();
    EXPECT_FALSE((*title->extras)[0]->get_activeSelf());

    GameTests::Input().mouseDown[0] = true;
    Frame();
    title->Update();
    EndFrame();
    EXPECT_EQ(continued, 0) << "still in the intro";

    GameTests::SetAnimatorState(title->animator, "Intro");
    GameTests::Input().mouseDown[0] = true;
    Frame();
    title->Update();
    EndFrame();
    EXPECT_EQ(continued, 0) << "the animator has not reached the prompt";

    GameTests::SetAnimatorState(title->animator, "Prompt");
    GameTests::Input().mouseDown[0] = true;
    Frame();
    title->Update();
    EndFrame();
    EXPECT_EQ(continued, 1);
    EXPECT_FLOAT_EQ(outro, 1.0f);
    EXPECT_FALSE((*title->extras)[1]->get_activeSelf());

    // The director's fast-title setting continues at the first press, intro or not.
    Ref<GameDirector> director = New<RederEngine::GameObject>(Str("Director"))->AddComponent<GameDirector>();
    director->fastTitle = true;
    StaticsOf<GameDirector>().Instance = director;
    GameTests::SetAnimatorState(title->animator, "Intro");
    outro = 0.0f;
    GameTests::Input().mouseDown[0] = true;
    Frame();
    title->Update();
    EndFrame();
    EXPECT_EQ(continued, 2);
    EXPECT_EQ(outro, 0.0f) << "without the outro";
    StaticsOf<GameDirector>() = {};
}

TEST_F(MenuScreenTest, ThePromptFollowsTheInputModeAndTheDeveloperBackSkipsTheOutro)
{
    Ref<TitleScreen> title = New<RederEngine::GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    title->logos = New<List<TitleLogo>>();
    title->extras = System::Array<RederEngine::GameObject>::New(2);
    (*title->extras)[1] = New<RederEngine::GameObject>(Str("Prompt"));
    std::vector<bool> withOutro;
    title->set_OnContinue(TitleContinueHandler::FromLambda([&](Ref<OutroFunction> play) { withOutro.push_back(static_cast<bool>(play)); }));
    title->Start();
    StaticsOf<GameInput>().Mode = GameInput::kModeTouch;
    Frame();
    title->Update();
    EXPECT_EQ(title->promptText->ToUtf8(), "title_prompt_touch") << "no localisation: the key itself";
    StaticsOf<GameInput>().Mode = GameInput::kModeController;
    title->Update();
    EXPECT_EQ(title->promptText->ToUtf8(), "title_prompt_pad") << "in the same frame";

    GameTests::Input().buttonsDown.insert("Pause");
    Frame();
    title->Update();
    EXPECT_TRUE(withOutro.empty()) << "back continues only for developers";
    Ref<GameConfig> config = GameConfig::Create();
    config->developerMode = true;
    StaticsOf<GameConfig>().instance = config;
    title->Update();
    EXPECT_EQ(withOutro, (std::vector<bool>{false}));
}

TEST_F(MenuScreenTest, TheTitleClearsDepthOnlyWhileItShowsAndGivesTheCameraItsClearBack)
{
    constexpr int32_t kSolidColour = 2;
    Ref<RederEngine::Camera> camera = GameTests::MakeMainCamera(true);
    camera->set_clearFlags(kSolidColour);
    Ref<TitleScreen> title = New<RederEngine::GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    title->logos = New<List<TitleLogo>>();
    title->Start();
    EXPECT_EQ(camera->get_clearFlags(), TitleScreen::kClearDepthOnly) << "the title draws over the last frame";
    title->OnDisable();
    EXPECT_EQ(camera->get_clearFlags(), kSolidColour) << "the screens after the title clear to the camera's colour";

    camera->set_clearFlags(1);
    title->OnDisable();
    EXPECT_EQ(camera->get_clearFlags(), 1) << "given back once: a later camera set-up stays";
    Ref<TitleScreen> alone = New<RederEngine::GameObject>(Str("Lone title"))->AddComponent<TitleScreen>();
    alone->logos = New<List<TitleLogo>>();
    GameTests::ResetInput();
    alone->Start();
    alone->OnDisable();
    EXPECT_EQ(alone->foundClearFlags, -1) << "no camera, nothing to give back";
}

TEST_F(MenuScreenTest, ALanguageWithoutALogoShowsTheFirst)
{
    Ref<Localisation> localisation = Cast<Localisation>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<Localisation>()));
    localisation->languages = New<List<LocalisationLanguage>>();
    Ref<LocalisationLanguage> english = New<LocalisationLanguage>();
    english->language = Localisation::kEnglish;
    localisation->languages->Add(english);
    StaticsOf<Localisation>().instance = localisation;
    Ref<TitleScreen> title = New<RederEngine::GameObject>(Str("Title"))->AddComponent<TitleScreen>();
    title->logos = New<List<TitleLogo>>();
    for (int32_t language : {3, 4, Localisation::kEnglish})
    {
        Ref<TitleLogo> logo = New<TitleLogo>();
        logo->language = language;
        title->logos->Add(logo);
    }
    title->PickLogo();
    EXPECT_EQ(title->shownLogo, 2);
    title->logos->RemoveAt(2);
    title->PickLogo();
    EXPECT_EQ(title->shownLogo, 0);
}

TEST_F(MenuScreenTest, TheCameraMenuWrapsItsButtonsAndAPressDuringTheFlyInCallsBack)
{
    Ref<CameraMenuScreen> menu = New<RederEngine::GameObject>(Str("Menu"))->AddComponent<CameraMenuScreen>();
    for (int32_t i = 0; i < 3; ++i)
        menu->buttons->Add(New<RederEngine::GameObject>(Str("Button"))->AddComponent<TouchTarget>());
    menu->showDelay = -1.0f;
    menu->flyDuration = 1.0f;
    menu->startPosition = {0.0f, 10.0f, -10.0f};
    int32_t calls = 0;
    menu->set_Callback(System::ActionOf<System::Object>::FromLambda([&](Ref<System::Object> value) {
        EXPECT_EQ(value.Get(), nullptr);
        ++calls;
    }));
    menu->Start();
    auto press = [&](const char* typed, float vertical) {
        GameTests::Input().typed = typed;
        GameTests::Input().axes["Vertical"] = vertical;
        Frame();
        menu->Update();
        EndFrame();
    };
    press("", 0.0f);
    EXPECT_FALSE(menu->shown) << "a negative delay waits for a button";
    press("a", 0.0f);
    EXPECT_TRUE(menu->shown);
    EXPECT_EQ(calls, 0);
    press("a", 0.0f);
    EXPECT_EQ(calls, 1) << "a press during the fly-in";
    for (int32_t i = 0; i < 70; ++i)
        press("", 0.0f);
    EXPECT_EQ(menu->selected, CameraMenuScreen::kNothingSelected);
    press("", 1.0f);
    EXPECT_EQ(menu->selected, 0) << "the first up selects button 0";
    menu->Select(2);
    press("", 0.0f);
    press("", 1.0f);
    EXPECT_EQ(menu->selected, 0) << "up on the last wraps to the first";
    press("", 0.0f);
    press("", -1.0f);
    EXPECT_EQ(menu->selected, 2) << "down on the first wraps to the last";

    // A push of the pad's right stick taps the selected button, as the confirm key does.
    int32_t taps = 0;
    (*menu->buttons)[2]->add_Tapped(TouchEventHandler::FromLambda([&](Ref<System::Object>, Ref<TouchEventArgs>) { ++taps; }));
    press("", 0.0f);
    EXPECT_EQ(taps, 0);
    GameTests::Input().joystickNames = {"Pad"};
    press("", 0.0f);
    GameTests::Input().joystickAxes = {{{1, 2}, 1.0f}};
    press("", 0.0f);
    EXPECT_EQ(taps, 1);
    GameTests::Input().joystickAxes.clear();
    GameTests::Input().joystickNames.clear();
}

TEST_F(MenuScreenTest, ADeferredCallWithoutDataCallsBackOneTickLaterAndOnlyOnce)
{
    StaticsOf<ActionManager>().instance = nullptr;
    // One frame: the dispatcher's posted calls, then the action manager's waits.
    auto frame = [](float seconds) {
        GameTests::Scene().deltaTime = seconds;
        NetDispatcher::RunQueued();
        ActionManager::get_Instance()->Update();
    };
    Ref<DeferredCallScreen> screen = DeferredCallScreen::Create();
    int32_t done = 0;
    screen->onDone = System::ActionOf<DeferredCallScreen>::FromLambda([&](Ref<DeferredCallScreen>) { ++done; });
    StaticsOf<NetDispatcher>().instance = nullptr;
    screen->Play(nullptr);
    EXPECT_TRUE(StaticsOf<NetDispatcher>().instance) << "the dispatcher that runs the call exists";
    EXPECT_TRUE(BusyIndicator::get_Instance()->get_IsVisible());
    EXPECT_EQ(done, 0);
    frame(0.016f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(BusyIndicator::get_Instance()->get_IsVisible());
    screen->Play(New<DeferredCallData>());
    frame(0.016f);
    frame(0.016f);
    EXPECT_EQ(done, 1) << "busy until the companion is switched off";

    // A report of the companion plays again once it was switched off; its data's delay is waited.
    GameTests::TakeLogEntries();
    screen->SetCompanionActive(true);
    EXPECT_FALSE(screen->companion) << "no companion in the content";
    EXPECT_EQ(GameTests::TakeLogEntries().size(), 1u);
    StaticsOf<AssetRegistry>().named->set_Item(Str(DeferredCallScreen::kCompanionAsset), New<RederEngine::GameObject>(Str("Companion"))->AddComponent<ScreenCompanion>());
    screen->SetCompanionActive(true);
    screen->SetCompanionActive(false);
    screen->SetCompanionActive(true);
    Ref<DeferredCallData> data = New<DeferredCallData>();
    data->delay = 0.5f;
    screen->companion->Report(data);
    frame(0.3f);
    EXPECT_EQ(done, 1) << "0.3 s of the 0.5 s wait";
    frame(0.3f);
    EXPECT_EQ(done, 2);

    Ref<DelayCoroutine> routine = screen->DelayRoutine(System::Action::FromLambda([&] { ++done; }), 2.0f);
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_FLOAT_EQ(Cast<RederEngine::WaitForSeconds>(routine->get_Current())->m_Seconds, 2.0f);
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(done, 3);
    EXPECT_THROW(routine->Reset(), ThrownException);
    StaticsOf<AssetRegistry>().named->Remove(Str(DeferredCallScreen::kCompanionAsset));
}

TEST_F(MenuScreenTest, TheRecordBrowserShowsWithoutTheDeveloperFlagAndListsNothingWithoutAService)
{
    StaticsOf<GameConfig>().instance = GameConfig::Create();
    Ref<RecordBrowserWindow> window = New<RederEngine::GameObject>(Str("Records"))->AddComponent<RecordBrowserWindow>();
    window->SetVisible(true);
    EXPECT_EQ(window->visible, 1);
    EXPECT_EQ(window->records.Get(), nullptr);
    EXPECT_EQ(window->entries.Get(), nullptr);
}

TEST_F(MenuScreenTest, AListAnsweredAfterTheBrowserWasHiddenStillFillsIt)
{
    Ref<GameConfig> config = GameConfig::Create();
    config->developerMode = true;
    StaticsOf<GameConfig>().instance = config;
    Ref<RecordBrowserWindow> window = New<RederEngine::GameObject>(Str("Records"))->AddComponent<RecordBrowserWindow>();
    Ref<MapTests::FixedRecords> service = New<MapTests::FixedRecords>();
    service->hold = true;
    service->list = New<RecordService::Summaries>();
    service->list->Add(New<RecordSummary>());
    window->service = service;
    window->SetVisible(true);
    EXPECT_FALSE(window->records) << "the list is still on its way";
    window->SetVisible(false);
    ASSERT_TRUE(service->heldList);
    service->heldList->Invoke(service->list);
    ASSERT_TRUE(window->records);
    EXPECT_EQ(window->records->get_Count(), 1);
    EXPECT_EQ(window->visible, 0) << "the answer does not show the window";
}

TEST_F(MenuScreenTest, RecordLabelsDropANegativeTagAndBoundOutsideText)
{
    Ref<RecordSummary> record = New<RecordSummary>();
    record->name = Str("run");
    record->detail = Str("%s%n");
    record->tag = -1;
    EXPECT_EQ(RecordBrowserWindow::RecordLabel(record)->ToUtf8(), "run | %s%n");
    record->tag = 7;
    record->name = Str(std::string(5000, 'x').c_str());
    EXPECT_EQ(RecordBrowserWindow::RecordLabel(record)->ToUtf8(), "7 | " + std::string(RecordBrowserWindow::kMaxText, 'x') + " | %s%n");

    Ref<RecordBrowserWindow> window = New<RederEngine::GameObject>(Str("Records"))->AddComponent<RecordBrowserWindow>();
    Ref<MapTests::FixedRecords> service = New<MapTests::FixedRecords>();
    service->list = New<RecordService::Summaries>();
    for (int32_t i = 0; i < RecordBrowserWindow::kMaxItems + 5; ++i)
        service->list->Add(record);
    window->service = service;
    window->RefreshList();
    EXPECT_EQ(window->records->get_Count(), RecordBrowserWindow::kMaxItems);
}
} // namespace
