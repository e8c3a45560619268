// The map menu's screens, its pointer through a full-screen video and its level entry style, on
// the scene and input doubles.
#include <gtest/gtest.h>
#include "game/presentation/worldmap/RecordBrowserWindow.h"
#include "game/world/camera/CameraService.h"
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/session/levels/MapRecord.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/world/video/FullScreenVideoBinding.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/LevelRuntime.h"
#include "game/world/level/ModeComponent.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/OverlayScreen.h"
#include "game/presentation/menus/SessionScreen.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/menus/ScreenBehaviour.h"
#include "game/tests/SceneDouble.h"
#include "game/session/values/GoalTracker.h"
#include "game/services/input/TouchTarget.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/results/ResultsHost.h"
#include "game/presentation/results/ResultsWindow.h"
#include "game/world/level/LevelEndInfo.h"

namespace
{
namespace RE = RederEngine;
using GameTests::Input;

class MapMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        FullScreenVideoBinding::set_IsPlaying(false);
        StaticsOf<TimeScaleControl>() = {};
        StaticsOf<GameDirector>() = {};
        menu = MapMenu::Attach(New<RE::GameObject>(Str("Menu")));
        GameTests::TakeEngineCalls();
    }
    void TearDown() override
    {
        FullScreenVideoBinding::set_IsPlaying(false);
        StaticsOf<GameDirector>() = {};
        GameTests::ResetScene();
    }
    // A director whose running level is the given one.
    static void RunLevel(const Ref<LevelRuntime>& level)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("director"));
        owner->SetActive(false);
        Ref<GameDirector> director = owner->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("menu-level"), false, false);
        director->set_CurrentLevel(level);
        StaticsOf<GameDirector>().Instance = director;
    }
    void Frame(float unscaled)
    {
        GameTests::Scene().time += unscaled;
        GameTests::Scene().unscaledTime += unscaled;
        menu->Update();
    }
    // A director with only a mode component, to see what the screens tell it.
    static Ref<ModeComponent> InstallMode()
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("director"));
        owner->SetActive(false);
        Ref<GameDirector> director = owner->AddComponent<GameDirector>();
        director->modeComponent = owner->AddComponent<ModeComponent>();
        StaticsOf<GameDirector>().Instance = director;
        return director->modeComponent;
    }
    Ref<MapMenu> menu;
};

TEST_F(MapMenuTest, LookingAtAPointHoldsTheCameraFourAboveItAtTheScreensDepth)
{
    MapMenu::LookAtPoint({2.0f, 1.0f, 0.0f});
    Ref<CameraService> camera = CameraService::get_Instance();
    ASSERT_TRUE(RE::Object::OperatorBool(camera));
    EXPECT_EQ(camera->fixedPosition, 1);
    EXPECT_EQ(camera->storedPosition.x, 2.0f);
    EXPECT_EQ(camera->storedPosition.y, 5.0f);
    EXPECT_EQ(camera->storedPosition.z, -8.4f);
}

TEST_F(MapMenuTest, ShowingTheCurrentScreenHidesAndShowsItAgain)
{
    Ref<ModeComponent> mode = InstallMode();
    mode->SetBlocked(true);
    menu->ShowScreen(menu->mapScreen);
    menu->ShowScreen(menu->mapScreen);
    EXPECT_TRUE(menu->get_IsMapCurrent());
    EXPECT_TRUE(menu->mapScreen->get_enabled());
    EXPECT_FALSE(mode->get_Blocked()) << "the map takes no touches from the mode";
    mode->SetBlocked(true);
    menu->ShowScreen(menu->overlayScreen);
    EXPECT_FALSE(menu->mapScreen->get_enabled());
    EXPECT_TRUE(mode->get_Blocked()) << "the overlay leaves the mode alone";
    menu->ShowNone();
    EXPECT_FALSE(menu->get_Current());
    EXPECT_FALSE(mode->get_Blocked());
    EXPECT_EQ(menu->mapScreen->get_transform()->get_parent(), menu->get_transform());
}

TEST_F(MapMenuTest, DuringAVideoThePointerHidesAfterItIdlesAndAMouseMoveShowsIt)
{
    FullScreenVideoBinding::set_IsPlaying(true);
    menu->ShowScreen(menu->mapScreen);
    Input().cursorVisible = false;
    Input().mouseX = 10.0f;
    Frame(0.2f);
    EXPECT_FALSE(Input().cursorVisible) << "the first 0.3 s of game time are left alone";
    Frame(0.2f);
    EXPECT_TRUE(Input().cursorVisible) << "the move counts as activity";
    Frame(2.4f);
    EXPECT_TRUE(Input().cursorVisible);
    Frame(0.2f);
    EXPECT_FALSE(Input().cursorVisible) << "2.6 s without input";
    Input().mouseX = 12.0f;
    Frame(0.1f);
    EXPECT_TRUE(Input().cursorVisible);
    Input().anyKeyHeld = true;
    Frame(2.0f);
    Frame(2.0f);
    EXPECT_TRUE(Input().cursorVisible) << "a key held down counts as activity for as long as it is held";
    Input().anyKeyHeld = false;
    Frame(2.6f);
    EXPECT_FALSE(Input().cursorVisible);
    FullScreenVideoBinding::set_IsPlaying(false);
    Frame(5.0f);
    EXPECT_TRUE(Input().cursorVisible) << "a free-pointer screen shows it without a video";
    EXPECT_EQ(Input().cursorLockState, 0);
}

TEST_F(MapMenuTest, AMapWithoutAContentTagStartsWithTheGivenStyleAndSkipsTheDownload)
{
    Ref<MapRecord> plain = New<MapRecord>();
    Ref<MapRecord> tagged = New<MapRecord>();
    tagged->bundleName = Str("forest-content");
    EXPECT_EQ(MapMenu::EntryStyle(true, plain, 0), 0);
    EXPECT_EQ(MapMenu::EntryStyle(true, plain, 1), 1);
    EXPECT_EQ(MapMenu::EntryStyle(true, tagged, 0), 2);
    EXPECT_EQ(MapMenu::EntryStyle(true, tagged, 1), 3);
    EXPECT_EQ(MapMenu::EntryStyle(false, tagged, 0), 0);

    menu->ShowScreen(menu->mapScreen);
    Ref<LevelEntryRequest> request = New<LevelEntryRequest>();
    request->owner = menu;
    request->prepareContent = true;
    request->map = plain;
    EXPECT_FALSE(request->IsReady(0));
    EXPECT_FALSE(menu->get_Current()) << "the first frame leaves the screens";
    EXPECT_FALSE(request->IsReady(1));
    EXPECT_TRUE(request->contentReady);
    EXPECT_FALSE(request->IsReady(2));
    EXPECT_EQ(request->firstReadyFrame, 2);
}

TEST_F(MapMenuTest, PausingStopsGameTimeOnSlotZeroAndUnpausingHandsItBackToTheGameSpeed)
{
    Ref<ModeComponent> mode = InstallMode();
    TimeScaleControl::Request(3, 0, 1.0f); // the game speed, as the director keeps it
    MapMenu::Pause(true);
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f);
    EXPECT_TRUE(mode->get_Paused()) << "a pause holds the mode's touches back";
    EXPECT_FALSE(mode->get_Blocked()) << "through its own switch, not the screens' blocking";
    MapMenu::Pause(false);
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    EXPECT_FALSE(mode->get_Paused());
}

// The UI manager's screens stop game time and the mode's touches while they show: the pause menu
// from its opening to the end of its closing, which its Resume starts.
TEST_F(MapMenuTest, TheUiManagersPauseMenuStopsGameTimeUntilItHasClosed)
{
    Ref<ModeComponent> mode = InstallMode();
    GameDirector::get_Instance()->levelFlow = New<LevelFlow>(Str("menu-level"), false, false);
    TimeScaleControl::Request(3, 0, 1.0f);
    Ref<UIManager> ui = As<UIManager>(menu->uiManager);
    menu->ShowSession();
    const bool blocking = menu->sessionScreen->IsBlocking();
    ui->Back();
    ASSERT_EQ(ui->get_State(), UIManager::kPauseMenu);
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f);
    EXPECT_TRUE(mode->get_Paused());
    ui->RequestPauseMenu();
    EXPECT_EQ(ui->get_NextState(), UIManager::kClosed) << "Resume closes the menu";
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f) << "until its closing has ended";
    ui->OnScreenClosed();
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    EXPECT_FALSE(mode->get_Paused());
    EXPECT_EQ(mode->get_Blocked(), blocking) << "the shown screen's blocking stands through the pause";
    ui->OpenScreen(UIManager::kUnlockPanel, nullptr);
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f) << "the market stops it too";
}

TEST_F(MapMenuTest, AttachMakesFreshScreensUnderItsObjectAndWiresTheirCallbacks)
{
    Ref<MapMenu> other = MapMenu::Attach(New<RE::GameObject>(Str("Other")));
    EXPECT_NE(other->mapScreen, menu->mapScreen) << "every set-up makes its own screens";
    EXPECT_NE(other->uiManager, menu->uiManager);
    EXPECT_NE(other->sessionScreen, menu->sessionScreen);
    EXPECT_EQ(menu->pointerIdleTime, 2.5f);
    // The transition overlay rides beside the menu, and one already there is kept.
    Ref<RE::GameObject> director = New<RE::GameObject>(Str("Director"));
    Ref<ScreenTransition> transition = director->AddComponent<ScreenTransition>();
    MapMenu::Attach(director);
    EXPECT_EQ(director->GetComponents<ScreenTransition>()->get_Length(), 1);
    EXPECT_EQ(director->GetComponent<ScreenTransition>(), transition);
    EXPECT_TRUE(RE::Object::OperatorBool(other->GetComponent<ScreenTransition>())) << "a menu on a bare object gets its overlay";
    const std::vector<std::pair<Ref<ScreenBehaviour>, std::string>> screens = {{menu->sessionScreen, "SessionScreen"},
                                                                               {menu->mapScreen, "MapScreenHost"},
                                                                               {menu->uiManager, "UIManager"},
                                                                               {menu->listScreen, "ResultsHost"},
                                                                               {menu->overlayScreen, "OverlayScreen"}};
    for (const auto& [screen, name] : screens)
    {
        ASSERT_TRUE(screen) << name;
        EXPECT_EQ(screen->get_gameObject()->get_name()->ToUtf8(), name);
        EXPECT_EQ(screen->get_transform()->get_parent(), menu->get_transform()) << name;
    }
    EXPECT_EQ(menu->listScreen, Ref<ScreenBehaviour>(menu->resultsHost)) << "the list screen is the results host";
    ASSERT_TRUE(menu->recordBrowser) << "the developer record browser is made at start";
    EXPECT_EQ(menu->recordBrowser->get_transform()->get_parent(), menu->get_transform());
    EXPECT_EQ(menu->recordBrowser->visible, 0);
    menu->recordBrowser->visible = 1;
    menu->recordBrowser->onClose->Invoke();
    EXPECT_EQ(menu->recordBrowser->visible, 0) << "its close button hides it";

    As<MapScreenHost>(menu->mapScreen)->backRequested->Invoke();
    EXPECT_TRUE(menu->IsCurrent(menu->sessionScreen));
    EXPECT_TRUE(As<SessionScreen>(menu->sessionScreen)->get_IsShowing());
    menu->ShowList(New<System::Collections::Generic::List<GoalResult>>());
    EXPECT_TRUE(menu->IsCurrent(menu->listScreen));
    EXPECT_TRUE(menu->resultsHost->get_IsShowing());
    EXPECT_FALSE(As<SessionScreen>(menu->sessionScreen)->get_IsShowing()) << "one screen shows at a time";
    menu->resultsHost->window->OnSecondaryButton();
    EXPECT_TRUE(menu->IsCurrent(menu->sessionScreen)) << "the results' second button goes back to the session";
    EXPECT_TRUE(As<UIManager>(menu->uiManager)->leaveRequested) << "the UI manager's callbacks are set";
    EXPECT_TRUE(As<UIManager>(menu->uiManager)->pauseAgainHandler);
}

TEST_F(MapMenuTest, TheSessionAndOverlayButtonsShowWithTheirScreenAndAnswerOnlyWhileItShows)
{
    Ref<SessionScreen> session = SessionScreen::Create();
    Ref<OverlayScreen> overlay = OverlayScreen::Create();
    std::vector<std::string> raised;
    session->backRequested = System::Action::FromLambda([&raised] { raised.push_back("back"); });
    session->continueRequested = System::Action::FromLambda([&raised] { raised.push_back("continue"); });
    overlay->returnKind = 3;
    overlay->returnRequested = System::ActionOf<OverlayScreen>::FromLambda([&raised](Ref<OverlayScreen> screen) { raised.push_back("return " + std::to_string(screen->returnKind)); });
    struct Case
    {
        Ref<ScreenBehaviour> screen;
        Ref<TouchTarget> button;
        std::string name;
        std::string raises;
    };
    const std::vector<Case> cases = {{session, session->backButton, "Back", "back"},
                                     {session, session->continueButton, "Continue", "continue"},
                                     {overlay, overlay->returnButton, "Return", "return 3"}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(c.button) << c.name;
        EXPECT_EQ(c.button->get_gameObject()->get_name()->ToUtf8(), c.name);
        EXPECT_EQ(c.button->get_transform()->get_parent(), c.screen->get_transform()) << c.name;
        EXPECT_FALSE(c.button->get_gameObject()->get_activeSelf()) << c.name << " is hidden until its screen shows";
        raised.clear();
        c.button->PerformTap();
        EXPECT_TRUE(raised.empty()) << c.name << " answers nothing while hidden";
        c.screen->SetShown(true);
        EXPECT_TRUE(c.button->get_gameObject()->get_activeSelf()) << c.name;
        c.button->PerformTap();
        EXPECT_EQ(raised, std::vector<std::string>{c.raises}) << c.name;
        c.screen->SetShown(false);
        EXPECT_FALSE(c.button->get_gameObject()->get_activeSelf()) << c.name;
    }
}

TEST_F(MapMenuTest, AMapReturnPointsTheMapScreenAtTheAddressOrShowsTheOverlayForAMarkedMap)
{
    int done = 0;
    Ref<LevelAddress> address = New<LevelAddress>(1, 2, 3);
    address->subMap = 4;
    auto request = [&](bool mapFlag) {
        Ref<MapEntryRequest> entry = New<MapEntryRequest>();
        entry->owner = menu;
        entry->state = 2; // the level is unloaded
        entry->address = address;
        entry->isLevelKind = true;
        entry->mapFlag = mapFlag;
        entry->onDone = System::Action::FromLambda([&done] { ++done; });
        return entry;
    };

    Ref<MapEntryRequest> plain = request(false);
    FullScreenVideoBinding::set_IsPlaying(true);
    EXPECT_FALSE(plain->IsReady(0));
    EXPECT_EQ(done, 1) << "nothing to fetch: done at once";
    EXPECT_FALSE(plain->IsReady(1)) << "no follow-up level";
    for (int frame = 2; frame < 6; ++frame)
        EXPECT_FALSE(plain->IsReady(frame)) << "the playing video holds the map back";
    EXPECT_EQ(plain->state, 4);
    FullScreenVideoBinding::set_IsPlaying(false);
    EXPECT_FALSE(plain->IsReady(6));
    EXPECT_TRUE(plain->IsReady(7));
    EXPECT_TRUE(menu->IsCurrent(menu->mapScreen));
    Ref<MapScreenHost> map = As<MapScreenHost>(menu->mapScreen);
    ASSERT_TRUE(map->address);
    EXPECT_EQ(map->address->subMap, -1);
    EXPECT_EQ(map->address->map, 3);
    EXPECT_EQ(address->subMap, 4) << "the caller's address is left alone";
    EXPECT_EQ(map->pointFlag, 2);

    Ref<MapEntryRequest> marked = request(true);
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_FALSE(marked->IsReady(frame));
    EXPECT_TRUE(marked->IsReady(4));
    EXPECT_TRUE(menu->IsCurrent(menu->overlayScreen));
}

TEST_F(MapMenuTest, ARunningLevelThatKeepsThePointerShowsItThroughAVideo)
{
    Ref<RE::GameObject> object = New<RE::GameObject>(Str("level"));
    object->SetActive(false);
    Ref<LevelRuntime> level = object->AddComponent<LevelRuntime>();
    level->keepsPointer = true;
    RunLevel(level);
    FullScreenVideoBinding::set_IsPlaying(true);
    Input().cursorVisible = false;
    Frame(0.4f);
    Frame(5.0f);
    EXPECT_TRUE(Input().cursorVisible) << "idle for 5 s, still shown";
    level->keepsPointer = false;
    Frame(0.1f);
    EXPECT_FALSE(Input().cursorVisible);
}

// The screen root shows the level's results through its results host; the window's primary
// choice starts the return to the current map behind the screen transition.
// A one-map world and an idle screen transition, so that a way back to the map can begin.
Ref<ScreenTransition> InstallWorldAndTransition()
{
    GameDirector::get_Instance()->levelFlow->address = New<LevelAddress>(0, 0, 0);
    GameTests::InstallOneMapWorld();
    Ref<ScreenTransition> transition = New<RE::GameObject>(Str("Transition"))->AddComponent<ScreenTransition>();
    transition->Awake();
    return transition;
}

TEST_F(MapMenuTest, TheResultsShowThroughTheScreenRootAndTheirPrimaryChoiceReturnsToTheMap)
{
    ASSERT_TRUE(menu->resultsHost);
    EXPECT_EQ(menu->resultsHost->get_transform()->get_parent(), menu->get_transform());
    RunLevel(nullptr);
    Ref<ScreenTransition> transition = InstallWorldAndTransition();
    menu->ShowScreen(menu->mapScreen);

    menu->ShowResults(New<System::Collections::Generic::List<GoalResult>>(), 2);
    EXPECT_TRUE(menu->IsCurrent(menu->resultsHost));
    EXPECT_TRUE(menu->resultsHost->get_IsShowing());
    EXPECT_FALSE(transition->get_IsBusy());
    menu->resultsHost->window->OnPrimaryButton();
    EXPECT_TRUE(transition->get_IsBusy()) << "the way back to the map has begun";
    StaticsOf<ScreenTransition>() = {};
    StaticsOf<LevelDatabase>() = {};
}

TEST_F(MapMenuTest, TheSessionBackAndTheOverlayReturnButtonsBeginTheWayBackToTheMap)
{
    for (bool overlay : {false, true})
    {
        RunLevel(nullptr);
        Ref<ScreenTransition> transition = InstallWorldAndTransition();
        if (overlay)
        {
            menu->ShowOverlay();
            As<OverlayScreen>(menu->overlayScreen)->returnButton->PerformTap();
        }
        else
        {
            menu->ShowSession();
            As<SessionScreen>(menu->sessionScreen)->backButton->PerformTap();
        }
        EXPECT_TRUE(transition->get_IsBusy()) << (overlay ? "overlay" : "session");
        StaticsOf<ScreenTransition>() = {};
        StaticsOf<LevelDatabase>() = {};
    }
}

// The leave button inside a sub-map quits the running level's run with cause 10, once; with no
// running level it does nothing.
TEST_F(MapMenuTest, LeavingAtACheckpointQuitsTheRunningLevelsRun)
{
    Ref<UIManager> ui = As<UIManager>(menu->uiManager);
    RunLevel(nullptr);
    ui->leaveAtCheckpointRequested->Invoke(ui);
    Ref<RE::GameObject> object = New<RE::GameObject>(Str("level"));
    object->SetActive(false);
    Ref<LevelRuntime> level = object->AddComponent<LevelRuntime>();
    level->state = LevelRuntime::kRunning;
    std::vector<int32_t> causes;
    level->levelFailed = LevelOutcomeHandler::FromLambda([&causes](int32_t cause) { causes.push_back(cause); });
    RunLevel(level);
    ui->leaveAtCheckpointRequested->Invoke(ui);
    ui->leaveAtCheckpointRequested->Invoke(ui);
    EXPECT_EQ(causes, std::vector<int32_t>{10});
    EXPECT_EQ(level->state, LevelRuntime::kFailed);
}
} // namespace
