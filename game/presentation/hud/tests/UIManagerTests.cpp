// The UI manager's screens, pause counting, panels and unscaled timers, on the scene double with
// the recording sound kit.
#include <gtest/gtest.h>
#include "api/animation/Animation.h"
#include "api/core/Sprite.h"
#include "game/session/progress/SharedProgressStore.h"
#include "game/presentation/controls/SlotRow.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Image.h"
#include "game/characters/body/HealthMeter.h"
#include "game/presentation/controls/AnimatedToggleButton.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/context/AssetRegistry.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/levels/LevelRunState.h"
#include "game/framework/timing/TimerService.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/tests/AnimatorDouble.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelFlow.h"
#include "game/world/level/LevelRuntime.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/presentation/menus/MapSlotsElement.h"
#include "game/presentation/market/LevelGoalWidget.h"
#include "game/presentation/market/CounterGoalWidget.h"
#include "game/presentation/market/LevelGoalsPanel.h"
#include "game/presentation/hud/HudOverlay.h"
#include "game/presentation/screens/ItemSelectScreen.h"
#include "game/presentation/market/MarketScreen.h"
#include "game/characters/hero/ItemCatalogue.h"
#include "game/world/pieces/SpecialPickup.h"
#include "game/presentation/hud/UIManagerPanels.h"
#include "game/presentation/hud/tests/UiDouble.h"
#include "platform/linux/incontrol/InControl.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/NavigationCursor.h"
#include "api/core/RectTransform.h"

namespace
{
namespace RE = RederEngine;
using GameTests::Input;

constexpr uint32_t kPauseBegin = 11;
constexpr uint32_t kPauseEnd = 12;
constexpr uint32_t kPauseOpen = 21;
constexpr uint32_t kPauseClose = 22;
constexpr uint32_t kItemOpen = 31;
constexpr uint32_t kItemClose = 32;

class UIManagerTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GameTests::InstallUiDouble(); }
    void SetUp() override
    {
        GameTests::ResetUiManagerWorld();
        host = New<RE::GameObject>(Str("UI"));
        manager = host->AddComponent<UIManager>();
        manager->soundPauseBegin = kPauseBegin;
        manager->soundPauseEnd = kPauseEnd;
        manager->soundPauseOpen = kPauseOpen;
        manager->soundPauseClose = kPauseClose;
        manager->visibilityChanged = System::ActionOf<bool>::FromLambda([this](bool visible) { visibility.push_back(visible); });
        manager->SetShown(true);
        ItemSelect()->soundOpen = kItemOpen;
        ItemSelect()->soundClose = kItemClose;
        TakePosts();
        GameTests::TakeEngineCalls();
    }
    void TearDown() override
    {
        StaticsOf<GameDirector>().Instance = nullptr;
        StaticsOf<GameConfig>().instance = nullptr;
        GameTests::ResetUiDouble();
        GameTests::ResetScene();
    }
    // A director whose running level is a fresh runtime at the address.
    Ref<LevelRuntime> RunLevel(Ref<LevelAddress> address = nullptr)
    {
        Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
        directorObject->SetActive(false);
        Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str("ui-manager"), false, false);
        director->levelFlow->address = address;
        director->heroSettings = Cast<SharedProgressStore>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<SharedProgressStore>()));
        // Taking the open's status releases the store's hold on the readiness gate.
        director->heroSettings->Open(Str("ui-manager"), false, false, 0, false)->OnDone(nullptr);
        Ref<RE::GameObject> levelObject = New<RE::GameObject>(Str("level"));
        levelObject->SetActive(false); // no wake: its physics is not part of this world
        Ref<LevelRuntime> level = levelObject->AddComponent<LevelRuntime>();
        director->set_CurrentLevel(level);
        StaticsOf<GameDirector>().Instance = director;
        return level;
    }

    static std::vector<uint32_t> TakePosts()
    {
        std::vector<uint32_t> posts;
        Ref<System::Collections::Generic::List<uint32_t>> list = StaticsOf<AkSoundEngine>().postedEvents;
        for (int32_t i = 0; list && i < list->get_Count(); ++i)
            posts.push_back((*list)[i]);
        if (list)
            list->Clear();
        return posts;
    }
    // One frame of the manager: the unscaled step, then the per-frame input edges end.
    void Frame(float unscaled)
    {
        ++GameTests::Scene().frameCount;
        Input().unscaledDeltaTime = unscaled;
        manager->Update();
        Input().buttonsDown.clear();
    }
    void ExpectScreens(int32_t state, int32_t next)
    {
        EXPECT_EQ(manager->get_State(), state);
        EXPECT_EQ(manager->get_NextState(), next);
    }
    Ref<ItemSelectScreen> ItemSelect() { return manager->itemSelect; }

    Ref<RE::GameObject> host;
    Ref<UIManager> manager;
    std::vector<bool> visibility;
};

using Posts = std::vector<uint32_t>;

TEST_F(UIManagerTest, AskingForTheShowingScreenClosesItAndTheCloseReportsBack)
{
    manager->OpenItemSelect();
    ExpectScreens(UIManager::kItemSelect, UIManager::kClosed);
    EXPECT_TRUE(ItemSelect()->get_IsActive());
    EXPECT_EQ(TakePosts(), (Posts{kPauseBegin, kItemOpen}));

    manager->OpenItemSelect();
    ExpectScreens(UIManager::kItemSelect, UIManager::kClosed);
    EXPECT_TRUE(ItemSelect()->get_IsActive()) << "the screen closes with its animation";
    ItemSelect()->OnCloseAnimationEnd();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    EXPECT_FALSE(ItemSelect()->get_IsActive());
    EXPECT_EQ(TakePosts(), (Posts{kItemClose, kPauseEnd}));
    ItemSelect()->OnCloseAnimationEnd();
    EXPECT_EQ(visibility.size(), 2u) << "an animation end without a close asked for reports nothing";
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
}

TEST_F(UIManagerTest, AScreenAskedForFromThePauseMenuOpensAfterTheMenuClosedAndClosesToNoScreen)
{
    manager->RequestPauseMenu();
    ExpectScreens(UIManager::kPauseMenu, UIManager::kClosed);
    EXPECT_EQ(TakePosts(), (Posts{kPauseBegin, kPauseOpen}));

    manager->OpenItemSelect();
    ExpectScreens(UIManager::kPauseMenu, UIManager::kItemSelect);
    EXPECT_FALSE(ItemSelect()->get_IsActive()) << "not before the menu has closed";
    EXPECT_EQ(TakePosts(), Posts{kPauseClose});

    manager->OnScreenClosed(); // the end of the menu's closing animation
    ExpectScreens(UIManager::kItemSelect, UIManager::kClosed);
    EXPECT_TRUE(ItemSelect()->get_IsActive());
    EXPECT_EQ(TakePosts(), Posts{kItemOpen}) << "the game stays paused through the change";

    manager->Back();
    ItemSelect()->OnCloseAnimationEnd();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    EXPECT_EQ(TakePosts(), (Posts{kItemClose, kPauseEnd}));
}

TEST_F(UIManagerTest, AllowedScreensRefuseOtherRequestsUntilOneSucceedsWhichLiftsTheMaskAndHidesTheHint)
{
    Ref<RE::GameObject> hintObject = New<RE::GameObject>(Str("Hint"));
    Ref<HintPointer> hint = hintObject->AddComponent<HintPointer>();
    hint->view = New<HintPointerView>();
    hint->view->canvasGroup = New<RE::GameObject>(Str("HintView"))->AddComponent<RE::CanvasGroup>();
    manager->hintPointer = hint;
    hint->Attach(manager);
    hint->ShowFor(UIManager::kItemSelect);
    EXPECT_TRUE(hint->view->get_IsActive());

    manager->set_AllowedScreens(UIManager::kItemSelect);
    manager->RequestPauseMenu();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    EXPECT_EQ(manager->get_AllowedScreens(), UIManager::kItemSelect);
    EXPECT_TRUE(hint->shown);

    manager->OpenItemSelect();
    ExpectScreens(UIManager::kItemSelect, UIManager::kClosed);
    EXPECT_EQ(manager->get_AllowedScreens(), UIManager::kAllScreens);
    EXPECT_FALSE(hint->shown);
    Frame(0.016f);
    EXPECT_FALSE(hint->view->get_IsActive()) << "the view hides at the end of its hide animation";
}

TEST_F(UIManagerTest, TheHintPointerHidesWhenItsStateHasPlayedAtItsSpeed)
{
    GameTests::InstallAnimatorDouble();
    Ref<RE::GameObject> hintObject = New<RE::GameObject>(Str("Hint"));
    Ref<HintPointer> hint = hintObject->AddComponent<HintPointer>();
    hint->view = New<HintPointerView>();
    hint->view->canvasGroup = New<RE::GameObject>(Str("HintView"))->AddComponent<RE::CanvasGroup>();
    hint->view->animator = New<RE::GameObject>(Str("HintAnimator"))->AddComponent<RE::Animator>();
    GameTests::SetAnimatorStateTiming(hint->view->animator, 1.0f, 2.0f); // one second at double speed
    hint->Attach(manager);
    hint->ShowFor(UIManager::kItemSelect);
    hint->HideFor();
    Frame(0.4f);
    EXPECT_TRUE(hint->view->get_IsActive());
    Frame(0.2f);
    EXPECT_FALSE(hint->view->get_IsActive()) << "half a second plays the whole state";
}

TEST_F(UIManagerTest, TheExtraPanelIgnoresBackAndPauseUntilItEnds)
{
    manager->OpenExtraPanel();
    ExpectScreens(UIManager::kExtraPanel, UIManager::kClosed);
    Input().buttonsDown = {"Pause"};
    Frame(0.016f);
    GameTests::Scene().keysDown = {GameInput::kEscape};
    Frame(0.016f);
    manager->RequestPauseMenu();
    ExpectScreens(UIManager::kExtraPanel, UIManager::kClosed);
    manager->EndExtraPanel();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    EXPECT_EQ(TakePosts(), (Posts{kPauseBegin, kPauseEnd}));
}

TEST_F(UIManagerTest, AScreenQueuedBehindTheExtraPanelOpensWhenThePanelEnds)
{
    manager->OpenExtraPanel();
    manager->OpenItemSelect();
    ExpectScreens(UIManager::kExtraPanel, UIManager::kItemSelect);
    manager->EndExtraPanel();
    ExpectScreens(UIManager::kItemSelect, UIManager::kClosed);
    EXPECT_TRUE(ItemSelect()->get_IsActive());
}

TEST_F(UIManagerTest, TheUnlockPanelShowsWithoutPausing)
{
    manager->ShowUnlockPanel(nullptr, 1.0f, 2.0f, 3.0f);
    ExpectScreens(UIManager::kUnlockPanel, UIManager::kClosed);
    EXPECT_TRUE(manager->get_IsVisible());
    EXPECT_FALSE(manager->get_IsPaused());
    EXPECT_EQ(visibility, std::vector<bool>{true});
    EXPECT_EQ(TakePosts(), Posts{});
    manager->Back(); // without a close clip the market closes at once
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    EXPECT_EQ(visibility, (std::vector<bool>{true, false}));
}

TEST_F(UIManagerTest, ThePauseButtonOpensTheMenuFromNoScreenUnlessTheLevelHasNoMenu)
{
    Ref<LevelRuntime> level = RunLevel();
    level->noMenu = true;
    Input().buttonsDown = {"Pause"};
    Frame(0.016f);
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);

    level->noMenu = false;
    Input().buttonsDown = {"Pause"};
    Frame(0.016f);
    ExpectScreens(UIManager::kPauseMenu, UIManager::kClosed);

    // Pause again in the menu goes to the owner's handler with a reply.
    bool asked = false;
    manager->soundConfirm = 99;
    manager->pauseAgainHandler = PauseAgainHandler::FromLambda([&](Ref<UIManager> m, Ref<System::ActionOf<bool>> reply) {
        asked = m.Get() == manager.Get();
        reply->Invoke(true);
    });
    TakePosts();
    Input().buttonsDown = {"Pause"};
    Frame(0.016f);
    EXPECT_TRUE(asked);
    ExpectScreens(UIManager::kPauseMenu, UIManager::kClosed);
    EXPECT_EQ(TakePosts(), Posts{99});
}

TEST_F(UIManagerTest, LosingFocusOpensTheMenuOnlyFromNoScreen)
{
    manager->OpenExtraPanel();
    manager->OnApplicationFocus(false);
    ExpectScreens(UIManager::kExtraPanel, UIManager::kClosed);
    manager->EndExtraPanel();
    manager->OnApplicationFocus(true);
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    manager->OnApplicationFocus(false);
    ExpectScreens(UIManager::kPauseMenu, UIManager::kClosed);
}

TEST_F(UIManagerTest, AnotherPauseRequestKeepsTheGamePausedPastTheMenu)
{
    manager->RequestPauseMenu();
    manager->PushPause(); // a dialog shows over the menu
    EXPECT_EQ(TakePosts(), (Posts{kPauseBegin, kPauseOpen}));
    manager->RequestPauseMenu();
    manager->OnScreenClosed();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    EXPECT_EQ(TakePosts(), Posts{kPauseClose}) << "no end while the dialog holds the pause";
    manager->PopPause();
    EXPECT_EQ(TakePosts(), Posts{kPauseEnd});
}

TEST_F(UIManagerTest, ShowingTwiceDoesNothingAndAShowOrHideDropsRunningTimersSilently)
{
    int calls = 0;
    Ref<TimerEntry> entry = manager->get_Timers()->Add(0.5f, System::ActionOf<float>::FromLambda([&](float) { ++calls; }),
                                                       System::Action::FromLambda([&] { ++calls; }));
    manager->OpenExtraPanel();
    manager->SetShown(true);
    EXPECT_FALSE(entry->get_IsDone());
    ExpectScreens(UIManager::kExtraPanel, UIManager::kClosed);

    manager->SetShown(false);
    EXPECT_TRUE(entry->get_IsDone());
    manager->get_Timers()->Update(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(host->get_activeSelf());
}

TEST_F(UIManagerTest, TheTimersRunOnRealTimeWhileTheGameClockIsStopped)
{
    GameTests::Scene().timeScale = 0.0f;
    GameTests::Scene().deltaTime = 0.0f;
    bool done = false;
    manager->get_Timers()->Add(1.0f, nullptr, System::Action::FromLambda([&] { done = true; }));
    for (int i = 0; i < 3; ++i)
        Frame(0.25f);
    EXPECT_FALSE(done);
    Frame(0.25f);
    EXPECT_TRUE(done);
}

TEST_F(UIManagerTest, AZeroDensityUsesTheFallbackOverTheCanvasScale)
{
    manager->canvas = host->AddComponent<RE::Canvas>();
    GameTests::SetCanvasScaleFactor(manager->canvas, 2.0f);
    GameTests::SetScreenDpi(0.0f);
    manager->scaledItems = New<UIManager::ScaledItems>();
    manager->scaledItems->items = System::Array<UIManager::ScaledItem>::New(3);
    Ref<RE::Transform> first = New<RE::GameObject>(Str("A"))->get_transform();
    Ref<RE::GameObject> gone = New<RE::GameObject>(Str("B"));
    Ref<RE::Transform> second = New<RE::GameObject>(Str("C"))->get_transform();
    Ref<RE::Transform> items[] = {first, gone->get_transform(), second};
    for (int32_t i = 0; i < 3; ++i)
    {
        (*manager->scaledItems->items)[i] = New<UIManager::ScaledItem>();
        (*manager->scaledItems->items)[i]->transform = items[i];
    }
    RE::Object::DestroyImmediate(gone);
    manager->ApplyDpiScale();
    EXPECT_EQ(first->get_localScale().x, 48.0f);
    EXPECT_EQ(second->get_localScale().z, 48.0f);

    GameTests::SetScreenDpi(300.0f);
    manager->scaleOffset = 1.0f;
    manager->ApplyDpiScale();
    EXPECT_EQ(first->get_localScale().y, 151.0f);
}

TEST_F(UIManagerTest, MapSlotsInputsTwentyFourAndFiveSlideTheSidePanelInAndOut)
{
    Ref<MapSlotsElement> slots = New<RE::GameObject>(Str("slots"))->AddComponent<MapSlotsElement>();
    StaticsOf<UIManager>().instance = nullptr;
    slots->OnInput(24, nullptr); // no UI manager: nothing to switch
    manager->sidePanel = New<UIManager::AnimatedPanel>();
    manager->sidePanel->animator = New<RE::GameObject>(Str("Side"))->AddComponent<RE::Animator>();
    manager->sidePanel->SetActive(false);
    StaticsOf<UIManager>().instance = manager;
    slots->OnInput(24, nullptr);
    EXPECT_EQ(manager->sidePanel->state, UIManager::AnimatedPanel::kShown);
    EXPECT_TRUE(manager->sidePanel->get_IsActive());
    slots->OnInput(25, nullptr);
    Frame(1.0f);
    EXPECT_EQ(manager->sidePanel->state, UIManager::AnimatedPanel::kHidden);
    EXPECT_FALSE(manager->sidePanel->get_IsActive());
}

TEST_F(UIManagerTest, APanelShownAgainWhileHidingStaysShown)
{
    manager->sidePanel = New<UIManager::AnimatedPanel>();
    manager->sidePanel->animator = New<RE::GameObject>(Str("Side"))->AddComponent<RE::Animator>();
    manager->sidePanel->showState = Str("In");
    manager->sidePanel->hideState = Str("Out");
    manager->SetSidePanel(true);
    manager->SetSidePanel(true);
    manager->SetSidePanel(false);
    EXPECT_EQ(manager->sidePanel->state, UIManager::AnimatedPanel::kHiding);
    manager->RequestPauseMenu();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed); // no pause menu while the side panel shows or hides
    Frame(0.5f);
    manager->SetSidePanel(true);
    Frame(0.6f);
    EXPECT_EQ(manager->sidePanel->state, UIManager::AnimatedPanel::kShown);
    EXPECT_TRUE(manager->sidePanel->get_IsActive());

    manager->SetSidePanel(false);
    Frame(1.0f);
    EXPECT_EQ(manager->sidePanel->state, UIManager::AnimatedPanel::kHidden);
    EXPECT_FALSE(manager->sidePanel->get_IsActive());
}

TEST_F(UIManagerTest, AToastInItsHoldStaysAtFullAlphaWhenTheManagerHides)
{
    manager->toast = New<UIManager::Toast>();
    manager->toast->group = New<RE::GameObject>(Str("Toast"))->AddComponent<RE::CanvasGroup>();
    manager->toast->group->get_gameObject()->SetActive(false);
    manager->toast->Show(manager);
    EXPECT_EQ(manager->toast->group->get_alpha(), 0.0f);
    Frame(0.15f);
    EXPECT_FLOAT_EQ(manager->toast->group->get_alpha(), 0.5f);
    Frame(0.15f);
    Frame(1.0f);
    EXPECT_EQ(manager->toast->group->get_alpha(), 1.0f);
    manager->SetShown(false);
    EXPECT_FALSE(manager->toast->group->get_gameObject()->get_activeSelf());
    manager->get_Timers()->Update(10.0f);
    EXPECT_EQ(manager->toast->group->get_alpha(), 1.0f);
}

TEST_F(UIManagerTest, TheLevelsNoticesShowTheirTextOnTheSharedManagersNoticeLine)
{
    std::vector<std::string> shown;
    manager->noticeText = System::ActionOf<System::String>::FromLambda([&shown](Ref<System::String> text) { shown.push_back(text->ToUtf8()); });
    manager->notice = New<UIManager::Toast>();
    StaticsOf<UIManager>().instance = manager;
    UIManager::ShowCheckpointNotice();
    EXPECT_TRUE(shown.empty()) << "a notice line without its panel shows nothing";
    manager->notice->group = New<RE::GameObject>(Str("Notice"))->AddComponent<RE::CanvasGroup>();
    manager->notice->group->get_gameObject()->SetActive(false);
    StaticsOf<UIManager>() = {};
    UIManager::ShowCheckpointNotice();
    EXPECT_TRUE(shown.empty()) << "no shared manager, no notice";

    StaticsOf<UIManager>().instance = manager;
    UIManager::ShowLevelTitle(New<LevelAddress>(1, 2, 0), 0);
    EXPECT_TRUE(manager->notice->group->get_gameObject()->get_activeSelf());
    UIManager::ShowCheckpointNotice();
    UIManager::ShowItemNotice(nullptr, 2, 5);
    EXPECT_EQ(shown, (std::vector<std::string>{"1.2.0.-1", "Checkpoint", "2/5"})) << "without texts each falls back to its own";
    for (int i = 0; i < 4; ++i)
        Frame(3.0f);
    EXPECT_FALSE(manager->notice->group->get_gameObject()->get_activeSelf()) << "the notice fades out again";
    StaticsOf<UIManager>() = {};
}

TEST_F(UIManagerTest, APlatformEventFiresOnlyOnItsPlatforms)
{
    Ref<UIManager::PlatformEvent> event = New<UIManager::PlatformEvent>();
    event->onRaise = New<PlatformBoolEvent>();
    std::vector<bool> raised;
    event->onRaise->AddCallback(RE::Events::RederAction1<bool>::FromLambda([&](bool value) { raised.push_back(value); }));
    GameTests::SetPlatform(11);
    event->Raise(true);
    event->SetEnabledFor(11 + 64, true); // bit 11, the platform value mod 64
    EXPECT_TRUE(event->IsEnabledFor(11));
    manager->platformEvent = event;
    manager->OpenExtraPanel();
    manager->EndExtraPanel();
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    GameTests::SetPlatform(8);
}

TEST_F(UIManagerTest, AToggleSetBeforeItsAnimatorIsReadyKeepsItsStoredValue)
{
    Ref<AnimatedToggleButton> toggle = New<RE::GameObject>(Str("Toggle"))->AddComponent<AnimatedToggleButton>();
    toggle->animator = toggle->get_gameObject()->AddComponent<RE::Animator>();
    toggle->set_On(true);
    EXPECT_FALSE(toggle->get_On());
}

TEST_F(UIManagerTest, AClipPlaysThroughItsTimeOnTheUnscaledTimersAndStopsAtItsEnd)
{
    GameTests::Clip().length = 2.0f;
    GameTests::Scene().timeScale = 0.0f;
    Ref<RE::Animation> animation = host->AddComponent<RE::Animation>();
    std::vector<float> steps;
    bool done = false;
    manager->PlayAnimation(animation, Str("Unlock"), System::ActionOf<float>::FromLambda([&](float f) { steps.push_back(f); }),
                           System::Action::FromLambda([&] { done = true; }));
    EXPECT_EQ(GameTests::Clip().played, "Unlock");
    EXPECT_EQ(GameTests::Clip().playMode, 0) << "stop-same-layer";
    EXPECT_EQ(GameTests::Clip().speed, 0.0f) << "sampled, not played";
    Frame(0.5f);
    EXPECT_FLOAT_EQ(GameTests::Clip().time, 0.5f);
    Frame(1.5f);
    EXPECT_FLOAT_EQ(GameTests::Clip().time, 2.0f);
    EXPECT_EQ(steps, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_TRUE(done);
}

TEST_F(UIManagerTest, TheLeaveButtonAsksTheOwnerByCheckpointAndSoundsEitherWay)
{
    manager->soundLeave = 41;
    manager->soundLeaveAtCheckpoint = 42;
    std::vector<std::string> asked;
    manager->leaveAtCheckpointRequested = UIManagerHandler::FromLambda([&](Ref<UIManager>) { asked.push_back("checkpoint"); });
    manager->OnLeavePressed();
    // At a checkpoint: the map's address has one and the level's mode value is 0.
    Ref<LevelAddress> address = New<LevelAddress>(0, 1, 2);
    address->subMap = 0;
    Ref<LevelRuntime> level = RunLevel(address);
    level->modeLimit = 0;
    manager->OnLeavePressed();
    level->modeLimit = 1;
    manager->OnLeavePressed();
    EXPECT_EQ(asked, std::vector<std::string>{"checkpoint"}) << "no plain handler: skipped";
    EXPECT_EQ(TakePosts(), (Posts{41, 42, 41}));

    manager->soundSelect = 51;
    manager->soundSelectMarked = 52;
    manager->OnSelectionChanged(New<RE::GameObject>(Str("MarkedLeave")));
    manager->OnSelectionChanged(New<RE::GameObject>(Str("Resume")));
    EXPECT_EQ(TakePosts(), (Posts{52, 51}));
}

TEST_F(UIManagerTest, TheRunningLevelsFlagsPickTheOverlayAndTheConfigurationHidesTheIdleCanvas)
{
    manager->counterPanel = New<RE::GameObject>(Str("Counter"))->AddComponent<AnimatedToggleButton>();
    manager->canvas = host->AddComponent<RE::Canvas>();
    struct Case
    {
        bool counts, noMenu, counterShown;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}})
    {
        Ref<LevelRuntime> level = RunLevel();
        level->countsCollectibles = c.counts;
        level->noMenu = c.noMenu;
        manager->SetShown(false);
        manager->SetShown(true);
        EXPECT_EQ(manager->counterPanel->get_gameObject()->get_activeSelf(), c.counterShown) << "counts " << c.counts << ", no menu " << c.noMenu;
    }
    EXPECT_TRUE(manager->canvas->get_enabled()) << "the flag is off";
    GameConfig::get_Instance()->hideIdleCanvas = true;
    manager->RequestPauseMenu();
    EXPECT_TRUE(manager->canvas->get_enabled());
    manager->Back();
    manager->OnScreenClosed();
    EXPECT_FALSE(manager->canvas->get_enabled()) << "no screen shows";
}

// The level's time goes out as minutes and seconds once per whole second, counted from the level's
// start, and again from the start whenever the manager is shown.
TEST_F(UIManagerTest, TheTimerShowsTheRunningLevelsWholeSecondsOnceEach)
{
    std::vector<std::string> texts;
    manager->timerText->AddCallback(RE::Events::RederAction1<System::String>::FromLambda([&](Ref<System::String> text) { texts.push_back(text->ToUtf8()); }));
    Frame(0.016f);
    EXPECT_TRUE(texts.empty()) << "no level runs";

    Ref<LevelRuntime> level = RunLevel();
    level->startTime = 10.0f;
    GameTests::Scene().time = 10.5f;
    Frame(0.016f);
    GameTests::Scene().time = 70.9f;
    Frame(0.016f);
    Frame(0.016f);
    GameTests::Scene().time = 71.0f;
    Frame(0.016f);
    EXPECT_EQ(texts, (std::vector<std::string>{"0:00", "1:00", "1:01"}));

    texts.clear();
    manager->SetShown(false);
    manager->SetShown(true);
    EXPECT_EQ(texts, (std::vector<std::string>{"1:01"})) << "shown again, the time is shown at once";
}

TEST_F(UIManagerTest, RetryRestartsThroughTheSharedHandler)
{
    manager->OnRetryPressed(); // without a handler nothing happens
    int restarts = 0;
    StaticsOf<UIManager>().restartHandler = System::Action::FromLambda([&restarts] { ++restarts; });
    manager->OnRetryPressed();
    StaticsOf<UIManager>().restartHandler = nullptr;
    EXPECT_EQ(restarts, 1);
}

TEST_F(UIManagerTest, TheCounterShowsItsBaseAsTextAndPulsesAboveZero)
{
    std::vector<std::string> texts;
    manager->counterText->AddCallback(RE::Events::RederAction1<System::String>::FromLambda([&](Ref<System::String> text) { texts.push_back(text->ToUtf8()); }));
    manager->counterPulse = New<RE::GameObject>(Str("Pulse"))->AddComponent<AnimatedToggleButton>();
    manager->counterPulse->set_enabled(false);
    manager->UpdateCounter();
    EXPECT_FALSE(manager->counterPulse->get_enabled());
    manager->counterBase = 12;
    manager->OnCollected(1);
    EXPECT_TRUE(manager->counterPulse->get_enabled());
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "12"}));
    EXPECT_EQ(manager->shownCount, 12);
}

// The slots are clones of the template, which carry its two states.
TEST_F(UIManagerTest, HealthChangesFillTheSlotsRoundedHalfToEvenUnlessTheLevelHasNoMenu)
{
    Ref<SlotRow> row = New<RE::GameObject>(Str("Health"))->AddComponent<SlotRow>();
    row->container = row->get_transform();
    row->templates = System::Array<SpriteStateSwitcher>::New(1);
    Ref<SpriteStateSwitcher> slotTemplate = New<RE::GameObject>(Str("Slot"))->AddComponent<SpriteStateSwitcher>();
    slotTemplate->states = System::Array<SpriteState>::New(2);
    (*slotTemplate->states)[0] = New<SpriteState>();
    (*slotTemplate->states)[1] = New<SpriteState>();
    (*row->templates)[0] = slotTemplate;
    row->Awake();
    row->SetSlotCount(3);
    manager->healthDisplay = row;
    Ref<HealthMeter> health = New<HealthMeter>();
    health->set_max(3.0f);
    health->set_value(2.5f);
    manager->OnHealthChanged(health, 3.0f);
    EXPECT_EQ(row->get_Count(), 2) << "2.5 rounds to 2";
    health->set_value(1.5f);
    manager->OnHealthChanged(health, 2.5f);
    EXPECT_EQ(row->get_Count(), 2) << "1.5 rounds to 2";
    RunLevel()->noMenu = true;
    health->set_value(0.0f);
    manager->OnHealthChanged(health, 1.5f);
    EXPECT_EQ(row->get_Count(), 2);
}

TEST_F(UIManagerTest, TheItemButtonIsRevealedOnceThereIsAChoiceAndSlidesTheRowAside)
{
    Ref<SharedProgressRecord> record = New<SharedProgressRecord>();
    StaticsOf<ItemSelectScreen>().record = record;
    Ref<RE::GameObject> buttonObject = New<RE::GameObject>(Str("ItemButton"));
    manager->itemSelectButton = buttonObject->AddComponent<RE::UI::Button>();
    buttonObject->SetActive(false);
    manager->shiftedRect = New<RE::GameObject>(Str("Row"))->AddComponent<RE::RectTransform>();
    manager->shiftOffset = {-80.0f, 0.0f};

    manager->RevealItemSelectButton();
    EXPECT_FALSE(buttonObject->get_activeSelf()) << "one item in each category: no choice";
    record->AddOwned(1, 3);
    manager->RevealItemSelectButton();
    EXPECT_TRUE(buttonObject->get_activeSelf());
    Frame(0.125f);
    EXPECT_FLOAT_EQ(manager->shiftedRect->get_anchoredPosition().x, -40.0f) << "smooth step at half time";
    Frame(0.125f);
    EXPECT_FLOAT_EQ(manager->shiftedRect->get_anchoredPosition().x, -80.0f);

    record->GetOwned(1)->Clear();
    manager->UpdateButtons();
    EXPECT_FALSE(buttonObject->get_activeSelf());
    EXPECT_EQ(manager->shiftedRect->get_anchoredPosition().x, 0.0f);
}

TEST_F(UIManagerTest, TheManagerAndItsTwoScreensAreNewInstancesOfTheRegistrysPrefabs)
{
    Ref<RE::GameObject> uiPrefab = New<RE::GameObject>(Str("UiPrefab"));
    uiPrefab->AddComponent<UIManager>()->soundPauseOpen = 91;
    Ref<RE::GameObject> itemPrefab = New<RE::GameObject>(Str("ItemPrefab"));
    itemPrefab->AddComponent<ItemSelectScreen>()->soundOpen = 92;
    Ref<RE::GameObject> marketPrefab = New<RE::GameObject>(Str("MarketPrefab"));
    marketPrefab->AddComponent<MarketScreen>()->soundOpen = 93;
    GameTests::SetResource(AssetRegistry::SlotName(UIManager::kPrefabSlot), uiPrefab);
    GameTests::SetResource(AssetRegistry::SlotName(UIManager::kItemSelectSlot), itemPrefab);
    GameTests::SetResource(AssetRegistry::SlotName(UIManager::kUnlockPanelSlot), marketPrefab);
    AssetRegistry::ClearCache();

    Ref<UIManager> made = UIManager::Create();
    EXPECT_EQ(StaticsOf<UIManager>().instance.Get(), made.Get());
    EXPECT_NE(made->get_gameObject().Get(), uiPrefab.Get());
    EXPECT_EQ(made->soundPauseOpen, 91u);
    EXPECT_FALSE(made->get_IsShown());
    EXPECT_NE(made->itemSelect->get_gameObject().Get(), itemPrefab.Get());
    EXPECT_EQ(made->itemSelect->soundOpen, 92u);
    EXPECT_NE(made->unlockPanel->get_gameObject().Get(), marketPrefab.Get());
    EXPECT_EQ(made->unlockPanel->soundOpen, 93u);

    // Without the prefabs the manager and its screens are bare, and the gap is logged.
    GameTests::SetResource(AssetRegistry::SlotName(UIManager::kPrefabSlot), nullptr);
    GameTests::SetResource(AssetRegistry::SlotName(UIManager::kItemSelectSlot), nullptr);
    GameTests::SetResource(AssetRegistry::SlotName(UIManager::kUnlockPanelSlot), nullptr);
    AssetRegistry::ClearCache();
    Ref<UIManager> bare = UIManager::Create();
    ASSERT_TRUE(bare && bare->itemSelect && bare->unlockPanel);
    EXPECT_EQ(bare->soundPauseOpen, 0u);
    EXPECT_EQ(bare->unlockPanel->soundOpen, 0u);
}

TEST_F(UIManagerTest, AMapStartOpensTheGoalsPanelAndThePauseMenuRefreshesTheGoalRows)
{
    Ref<RE::GameObject> panelObject = New<RE::GameObject>(Str("Goals"));
    manager->objectivesPanel = panelObject->AddComponent<LevelGoalsPanel>();
    manager->objectivesPanel->canvasGroup = panelObject->AddComponent<RE::CanvasGroup>();
    panelObject->SetActive(false);
    Ref<LevelAddress> inSubMap = New<LevelAddress>(0, 1, 2);
    inSubMap->subMap = 3;
    manager->SetLevelAddress(inSubMap, true);
    EXPECT_FALSE(panelObject->get_activeSelf()) << "a sub-map is no map start";
    manager->SetLevelAddress(New<LevelAddress>(0, 1, 2), false);
    EXPECT_FALSE(panelObject->get_activeSelf());
    manager->SetLevelAddress(New<LevelAddress>(0, 1, 2), true);
    EXPECT_TRUE(panelObject->get_activeSelf());
    EXPECT_EQ(manager->objectivesPanel->get_Alpha(), 0.0f) << "it fades in from nothing";

    // A row whose goal kind the (absent) level lacks hides when the menu refreshes it.
    Ref<PieceGoalWidget> row = New<RE::GameObject>(Str("Row"))->AddComponent<PieceGoalWidget>();
    manager->objectiveRows = System::Array<LevelGoalWidget>::New(1);
    (*manager->objectiveRows)[0] = row;
    manager->pauseLayout = New<UIManager::PauseMenuLayout>();
    manager->RequestPauseMenu();
    EXPECT_FALSE(row->get_gameObject()->get_activeSelf());
}

TEST_F(UIManagerTest, ACollectedSpecialFliesFromItsPlaceIntoItsSlotOverTheRunsLitSlots)
{
    Ref<RE::GameObject> overlayObject = New<RE::GameObject>(Str("Overlay"));
    Ref<HudOverlay> overlay = overlayObject->AddComponent<HudOverlay>();
    overlay->canvasGroup = overlayObject->AddComponent<RE::CanvasGroup>();
    overlay->completeEffect = New<RE::GameObject>(Str("Complete"))->AddComponent<AnimatedToggleButton>();
    overlay->completeEffect->set_enabled(false);
    overlay->slotIcons = System::Array<RE::UI::Image>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        (*overlay->slotIcons)[i] = New<RE::GameObject>(Str("Slot"))->AddComponent<RE::UI::Image>();
        (*overlay->slotIcons)[i]->get_transform()->set_position({10.0f * float(i), 40.0f, 0.0f});
    }
    Ref<RE::GameObject> levelObject = New<RE::GameObject>(Str("Level"));
    levelObject->SetActive(false);
    Ref<LevelRuntime> runtime = levelObject->AddComponent<LevelRuntime>();
    runtime->runState = New<LevelRunState>();
    runtime->runState->collectedSlots = New<System::Collections::Generic::List<int32_t>>();
    // Slot numbers, as the runtime records them: slot 1 was collected, slot 0 not.
    runtime->runState->collectedSlots->Add(1);
    Ref<RE::GameObject> pickupObject = New<RE::GameObject>(Str("Special"));
    Ref<SpecialPickup> pickup = pickupObject->AddComponent<SpecialPickup>();
    pickup->slot = 2;
    pickup->collectible = pickupObject->get_transform();
    pickupObject->get_transform()->set_position({-6.0f, 2.0f, 0.0f});

    overlay->Start();
    overlay->Attach(manager);
    overlay->ShowCollected(runtime, pickup);
    EXPECT_TRUE(overlayObject->get_activeSelf());
    EXPECT_FALSE((*overlay->slotIcons)[0]->get_enabled());
    EXPECT_TRUE((*overlay->slotIcons)[1]->get_enabled()) << "lit by the run";
    EXPECT_FALSE((*overlay->slotIcons)[2]->get_enabled()) << "dark until the pickup arrives";
    Frame(0.2f);
    EXPECT_FLOAT_EQ(overlay->canvasGroup->get_alpha(), 1.0f);
    const RE::Vector3 halfway = pickupObject->get_transform()->get_position();
    EXPECT_GT(halfway.x, -6.0f);
    EXPECT_LT(halfway.x, 20.0f);
    Frame(0.59f);
    const RE::Vector3 nearly = pickupObject->get_transform()->get_position();
    EXPECT_NEAR(nearly.x, 20.0f, 0.01f);
    EXPECT_NEAR(nearly.y, 40.0f, 0.01f);
    EXPECT_FALSE((*overlay->slotIcons)[2]->get_enabled());
    Frame(0.02f);
    EXPECT_TRUE((*overlay->slotIcons)[2]->get_enabled());
    EXPECT_FALSE(RE::Object::OperatorBool(pickupObject)) << "the pickup is destroyed on arrival";
    Frame(0.35f);
    EXPECT_FALSE(overlay->completeEffect->get_enabled()) << "slot 0 is still dark";
}

TEST_F(UIManagerTest, ASpecialPickupReportsToTheRunningLevelWhichHandsItToTheFirstOverlay)
{
    Ref<RE::GameObject> overlayObject = New<RE::GameObject>(Str("Overlay"));
    Ref<HudOverlay> overlay = overlayObject->AddComponent<HudOverlay>();
    overlay->canvasGroup = overlayObject->AddComponent<RE::CanvasGroup>();
    overlay->slotIcons = System::Array<RE::UI::Image>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*overlay->slotIcons)[i] = New<RE::GameObject>(Str("Slot"))->AddComponent<RE::UI::Image>();
    overlay->Start();
    overlay->Attach(manager);
    overlayObject->SetActive(false);
    manager->overlayA = overlay;
    StaticsOf<UIManager>().instance = manager;
    Ref<RE::GameObject> pickupObject = New<RE::GameObject>(Str("Special"));
    Ref<SpecialPickup> pickup = pickupObject->AddComponent<SpecialPickup>();
    pickup->slot = 2;
    pickup->collectible = pickupObject->get_transform();

    EXPECT_FALSE(pickup->Report()) << "no level runs";
    Ref<LevelRuntime> level = RunLevel();
    level->runState = New<LevelRunState>();
    EXPECT_FALSE(pickup->Report()) << "the level has not started";
    EXPECT_FALSE(overlayObject->get_activeSelf());
    level->state = LevelRuntime::kRunning;
    EXPECT_TRUE(pickup->Report());
    EXPECT_TRUE(overlayObject->get_activeSelf()) << "the overlay flies the pickup in";
    ASSERT_EQ(level->runState->collectedSlots->get_Count(), 1);
    EXPECT_EQ((*level->runState->collectedSlots)[0], 2);
    StaticsOf<UIManager>() = {};
}

TEST_F(UIManagerTest, ARunningLevelFliesItsTalliesAndTokensIntoTheSecondOverlayAndItsSecretsIntoTheFirst)
{
    auto makeOverlay = [this](const char* name) {
        Ref<RE::GameObject> overlayObject = New<RE::GameObject>(Str(name));
        Ref<HudOverlay> overlay = overlayObject->AddComponent<HudOverlay>();
        overlay->canvasGroup = overlayObject->AddComponent<RE::CanvasGroup>();
        overlay->slotIcons = System::Array<RE::UI::Image>::New(3);
        for (int32_t i = 0; i < 3; ++i)
            (*overlay->slotIcons)[i] = New<RE::GameObject>(Str("Slot"))->AddComponent<RE::UI::Image>();
        overlay->Start();
        overlay->Attach(manager);
        overlayObject->SetActive(false);
        return overlay;
    };
    manager->overlayA = makeOverlay("Secrets");
    manager->overlayB = makeOverlay("Tally");
    StaticsOf<UIManager>().instance = manager;
    Ref<LevelRuntime> level = RunLevel();
    level->runState = New<LevelRunState>();
    Ref<RE::GameObject> pickupObject = New<RE::GameObject>(Str("Special"));
    Ref<SpecialPickup> pickup = pickupObject->AddComponent<SpecialPickup>();
    pickup->slot = 1;
    pickup->collectible = pickupObject->get_transform();

    level->AddToTally(nullptr, 3, {4.0f, 2.0f, 0.0f});
    EXPECT_FALSE(level->RecordSecret(pickup));
    EXPECT_FALSE(manager->overlayA->get_gameObject()->get_activeSelf()) << "only a running level shows them";
    EXPECT_FALSE(manager->overlayB->get_gameObject()->get_activeSelf());

    level->state = LevelRuntime::kRunning;
    level->AddToTally(nullptr, 3, {4.0f, 2.0f, 0.0f});
    EXPECT_EQ(level->runState->tallyA, 3);
    EXPECT_TRUE(manager->overlayB->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(manager->overlayB->flyer);
    EXPECT_EQ(manager->overlayB->flyer->get_position().x, 4.0f) << "the icon starts where the tally was earned";
    EXPECT_FALSE(manager->overlayA->get_gameObject()->get_activeSelf());

    EXPECT_TRUE(level->RecordSecret(pickup));
    EXPECT_TRUE(manager->overlayA->get_gameObject()->get_activeSelf()) << "the pickup flies into its slot";
    EXPECT_TRUE(level->runState->collectedSlots->Contains(1));
    Frame(0.81f);
    EXPECT_TRUE((*manager->overlayA->slotIcons)[1]->get_enabled());
    EXPECT_FALSE(RE::Object::OperatorBool(pickupObject));

    level->ShowMarker(-3.0f, 1.0f, 0.0f);
    EXPECT_EQ(manager->overlayB->flyer->get_position().x, -3.0f) << "a token flies from the world into the second row";
    EXPECT_FALSE((*manager->overlayA->slotIcons)[0]->get_enabled()) << "the first row's slot 0 stays dark";
    StaticsOf<UIManager>() = {};
}

TEST_F(UIManagerTest, TheCatalogueAnswersAnItemOfEitherCategoryAndNoneOutsideItsList)
{
    Ref<ItemCatalogue> catalogue = Cast<ItemCatalogue>(RE::ScriptableObject::CreateInstance(RE::TypeOfClass<ItemCatalogue>()));
    catalogue->icons0 = System::Array<RE::Sprite>::New(2);
    catalogue->icons1 = System::Array<RE::Sprite>::New(1);
    (*catalogue->icons0)[1] = New<RE::Sprite>();
    (*catalogue->icons1)[0] = New<RE::Sprite>();
    EXPECT_EQ(catalogue->GetItem(0, 1).Get(), (*catalogue->icons0)[1].Get());
    EXPECT_EQ(catalogue->GetItem(1, 0).Get(), (*catalogue->icons1)[0].Get());
    EXPECT_EQ(catalogue->GetItem(5, 0).Get(), (*catalogue->icons1)[0].Get()) << "any kind but 0 is the second category";
    EXPECT_FALSE(catalogue->GetItem(0, 2));
    EXPECT_FALSE(catalogue->GetItem(1, -1));
    EXPECT_EQ(catalogue->GetTextKey1(1, 0)->ToUtf8(), "item_pound_1_name");
}

TEST_F(UIManagerTest, APauseRequestDuringAScreenTransitionDoesNothing)
{
    Ref<ScreenTransition> transition = New<RE::GameObject>(Str("Transition"))->AddComponent<ScreenTransition>();
    ASSERT_TRUE(transition->Begin(System::Action::FromLambda([] {})));
    ASSERT_TRUE(transition->get_IsBusy());
    manager->RequestPauseMenu();
    ExpectScreens(UIManager::kClosed, UIManager::kClosed);
    RE::Object::DestroyImmediate(transition->get_gameObject()); // no transition any more
    manager->RequestPauseMenu();
    ExpectScreens(UIManager::kPauseMenu, UIManager::kClosed);
}

// The market opens with the press that asked the keeper still down: a pause menu closed before
// must not be pressed by it through the navigator.
TEST_F(UIManagerTest, AClosedPauseMenuIsHiddenSoALaterScreensSubmitDoesNotPressItsButtons)
{
    StaticsOf<NavigationCursor>() = {};
    StaticsOf<GameInput>().Mode = GameInput::kModeKeyboard;
    Ref<RE::GameObject> menu = New<RE::GameObject>(Str("PauseMenu"));
    menu->get_transform()->SetParent(host->get_transform(), false);
    Ref<RE::GameObject> resumeObject = New<RE::GameObject>(Str("Resume"));
    resumeObject->AddComponent<RE::RectTransform>(); // the cursor frames a control by its rectangle
    resumeObject->get_transform()->SetParent(menu->get_transform(), false);
    Ref<RE::UI::Button> resume = resumeObject->AddComponent<RE::UI::Button>();
    Ref<UIManager> self = manager;
    resume->get_onClick()->AddCallback(RE::Events::RederAction::FromLambda([self] { self->RequestPauseMenu(); }));
    manager->pauseMenuObjects = System::Array<RE::Component>::New(1);
    (*manager->pauseMenuObjects)[0] = menu->get_transform();
    manager->defaultSelection = resume;
    manager->SetShown(false);
    manager->SetShown(true);
    EXPECT_FALSE(menu->get_activeSelf());

    manager->RequestPauseMenu();
    EXPECT_TRUE(menu->get_activeSelf());
    Frame(0.016f);
    manager->RequestPauseMenu();
    manager->OnScreenClosed(); // the end of the menu's closing clip
    EXPECT_FALSE(menu->get_activeSelf()) << "the closed menu's objects are hidden again";

    manager->ShowUnlockPanel(nullptr, 0.0f, 0.0f, 0.0f);
    ExpectScreens(UIManager::kUnlockPanel, UIManager::kClosed);
    Input().buttonsDown = {"Action3"};
    Frame(0.016f);
    ExpectScreens(UIManager::kUnlockPanel, UIManager::kClosed);

    manager->Back();
    manager->RequestPauseMenu();
    manager->SetShown(false);
    EXPECT_FALSE(menu->get_activeSelf()) << "hiding the manager hides an open menu's objects";
}

TEST_F(UIManagerTest, EchoNativeGivesBackTheTextWithItsPercentSigns)
{
    EXPECT_EQ(UIManager::EchoNative(Str("100% %s %n"))->ToUtf8(), "100% %s %n");
}
} // namespace
