// The queued modal question on the scene double: its clips stepped on unscaled time, game time
// paused on slot 7, and the buttons' navigation links.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/tests/SceneDouble.h"
#include "game/services/audio/SoundKit.h"
#include "game/presentation/menus/ChoiceDialog.h"
#include "game/presentation/menus/MapMenu.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/presentation/worldmap/MapDialog.h"
#include "game/presentation/worldmap/MapScreenHost.h"
#include "game/presentation/hud/UIManager.h"
#include "game/presentation/screens/ScreenTransition.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelDatabase.h"
#include "game/session/levels/LevelFlow.h"
#include "game/session/levels/MapRecord.h"
#include "packages/ui-toolkit/core/Button.h"

namespace
{
namespace RE = RederEngine;
namespace UI = RederEngine::UI;

class ChoiceDialogTest : public testing::Test
{
protected:
    static constexpr float kClipLength = 0.5f;
    void SetUp() override
    {
        GameTests::ResetMenuWorld();
        StaticsOf<ChoiceDialog>() = {};
        GameTests::Clip().length = kClipLength;
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Dialog"));
        dialog = owner->AddComponent<ChoiceDialog>();
        dialog->animation = owner->AddComponent<RE::Animation>();
        dialog->openClip = Str("open");
        dialog->closeClip = Str("close");
        dialog->presetButtons = System::Array<ChoiceButton>::New(3);
        for (int32_t i = 0; i < 3; ++i)
        {
            Ref<RE::GameObject> buttonObject = New<RE::GameObject>(Str(("Button" + std::to_string(i)).c_str()));
            buttonObject->AddComponent<RE::RectTransform>();
            Ref<ChoiceButton> button = buttonObject->AddComponent<ChoiceButton>();
            button->selectable = buttonObject->AddComponent<UI::Button>();
            (*dialog->presetButtons)[i] = button;
        }
        dialog->openSoundId = 1;
        dialog->closeSoundId = 2;
        dialog->choiceSoundFirst = 3;
        dialog->choiceSoundOther = 4;
        dialog->Start();
        ChoiceDialog::set_Instance(dialog);
        GameTests::TakeEngineCalls();
    }
    void TearDown() override { GameTests::ResetScene(); }
    Ref<ChoiceRequest> Ask(const char* title, std::vector<const char*> options, bool closeOnChoice = true)
    {
        Ref<System::Array<System::String>> labels = System::Array<System::String>::New(static_cast<int32_t>(options.size()));
        for (size_t i = 0; i < options.size(); ++i)
            (*labels)[static_cast<int32_t>(i)] = Str(options[i]);
        return ChoiceDialog::Show(Str(title), labels,
                                  System::ActionOf<int32_t>::FromLambda([this, title](int32_t index) { log.push_back(std::string(title) + " " + std::to_string(index)); }),
                                  closeOnChoice);
    }
    // A director whose flow stands at the one-map world's map, with the menu as its screen root.
    static Ref<GameDirector> InstallDirector(const Ref<MapMenu>& menu, const char* flowName)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("director"));
        owner->SetActive(false);
        Ref<GameDirector> director = owner->AddComponent<GameDirector>();
        director->levelFlow = New<LevelFlow>(Str(flowName), false, false);
        director->levelFlow->address = New<LevelAddress>(0, 0, 0);
        director->screenRoot = menu;
        StaticsOf<GameDirector>().Instance = director;
        GameTests::InstallOneMapWorld();
        return director;
    }
    void Frame(float unscaled)
    {
        GameTests::Scene().unscaledTime += unscaled;
        GameTests::Input().unscaledDeltaTime = unscaled;
        dialog->Update();
    }
    Ref<ChoiceDialog> dialog;
    std::vector<std::string> log;
};

TEST_F(ChoiceDialogTest, TheOpenClipCompletesOnUnscaledTimeWhileGameTimeIsPausedAndEarlyClicksDoNothing)
{
    Ref<ChoiceRequest> request = Ask("Quit?", {"Yes", "No"});
    EXPECT_EQ(dialog->get_State(), ChoiceDialog::kOpen);
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f);
    EXPECT_EQ(GameTests::Clip().played, "open");
    dialog->GetButton(1)->Click();
    EXPECT_TRUE(log.empty()) << "buttons wait for the open clip";
    Frame(0.3f);
    EXPECT_FALSE(dialog->GetButton(0)->selectable->get_interactable());
    Frame(0.3f);
    EXPECT_TRUE(dialog->GetButton(0)->selectable->get_interactable());
    dialog->GetButton(1)->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"Quit? 1"}));
    EXPECT_EQ(dialog->get_State(), ChoiceDialog::kClosing);
    Frame(0.6f);
    EXPECT_EQ(dialog->get_State(), ChoiceDialog::kHidden);
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(request->dialog);
}

TEST_F(ChoiceDialogTest, ASecondRequestShowsInsideTheFirstsHideStep)
{
    // Each shown dialog is a pause of the UI manager's count.
    StaticsOf<AkSoundEngine>() = {};
    Ref<UIManager> manager = New<RE::GameObject>(Str("UI"))->AddComponent<UIManager>();
    manager->soundPauseBegin = 11;
    manager->soundPauseEnd = 12;
    StaticsOf<UIManager>().instance = manager;
    Ask("First", {"A", "B", "C"});
    Ask("Second", {"Only"});
    Frame(0.6f);
    dialog->GetButton(2)->Click();
    Frame(0.6f);
    EXPECT_EQ(dialog->get_State(), ChoiceDialog::kOpen);
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), "Second");
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f);
    std::vector<std::string> pauses;
    for (const std::string& call : GameTests::TakeEngineCalls())
        if (call.rfind("Time.", 0) == 0)
            pauses.push_back(call);
    EXPECT_EQ(pauses, (std::vector<std::string>{"Time.timeScale 0.00", "Time.timeScale 1.00", "Time.timeScale 0.00"}));
    EXPECT_EQ(manager->pauseDepth, 1);
    Ref<System::Collections::Generic::List<uint32_t>> posted = StaticsOf<AkSoundEngine>().postedEvents;
    std::vector<uint32_t> pauseSounds;
    for (int32_t i = 0; posted && i < posted->get_Count(); ++i)
        if ((*posted)[i] == 11 || (*posted)[i] == 12)
            pauseSounds.push_back((*posted)[i]);
    EXPECT_EQ(pauseSounds, (std::vector<uint32_t>{11, 12, 11}));
    StaticsOf<UIManager>() = {};
    // One option: no neighbours, and the other buttons are put away.
    UI::Navigation navigation = dialog->GetButton(0)->selectable->get_navigation();
    EXPECT_FALSE(navigation.get_selectOnLeft());
    EXPECT_FALSE(navigation.get_selectOnRight());
    EXPECT_FALSE((*dialog->presetButtons)[2]->get_gameObject()->get_activeSelf());
    EXPECT_ANY_THROW(dialog->GetButton(1));
}

TEST_F(ChoiceDialogTest, AChoiceThatWaitsIgnoresClicksUntilChosenAgainOrClosed)
{
    Ref<ChoiceRequest> request = Ask("Buy?", {"Yes", "No"}, false);
    Frame(0.6f);
    UI::Navigation navigation = dialog->GetButton(0)->selectable->get_navigation();
    EXPECT_FALSE(navigation.get_selectOnLeft());
    EXPECT_EQ(navigation.get_selectOnRight(), dialog->GetButton(1)->selectable);
    dialog->GetButton(0)->Click();
    EXPECT_EQ(dialog->get_State(), ChoiceDialog::kWaiting);
    dialog->GetButton(1)->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"Buy? 0"}));
    EXPECT_TRUE(request->ChooseAgain());
    dialog->GetButton(1)->Click();
    EXPECT_EQ(log.back(), "Buy? 1");
    bool closed = false;
    EXPECT_TRUE(dialog->CloseIfWaiting(System::Action::FromLambda([&closed] { closed = true; })));
    EXPECT_FALSE(request->Close()) << "already closing";
    Frame(0.6f);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ChoiceDialog::IsOpen());
}

TEST_F(ChoiceDialogTest, ShowBeforeTheDialogExistsFails)
{
    ChoiceDialog::set_Instance(nullptr);
    EXPECT_ANY_THROW(Ask("Nobody", {"A"}));
}

TEST_F(ChoiceDialogTest, ARequestBeforeTheDialogsStartOpensAndTheLateStartKeepsItOpen)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Fresh"));
    Ref<ChoiceDialog> fresh = owner->AddComponent<ChoiceDialog>();
    fresh->animation = owner->AddComponent<RE::Animation>();
    fresh->presetButtons = dialog->presetButtons;
    ChoiceDialog::set_Instance(fresh);
    Ask("Now?", {"Yes"});
    EXPECT_EQ(fresh->get_State(), ChoiceDialog::kOpen);
    EXPECT_EQ(fresh->buttons->get_Count(), 3) << "the start-up ran once, before the request";
    fresh->Start();
    EXPECT_TRUE(owner->get_activeSelf()) << "the engine's start does not hide the open dialog";
    EXPECT_EQ(fresh->buttons->get_Count(), 3);
}

TEST_F(ChoiceDialogTest, TheMapMenusConfirmationAnswersTrueOnlyForTheFirstButton)
{
    std::vector<bool> answers;
    Ref<System::ActionOf<bool>> answer = System::ActionOf<bool>::FromLambda([&answers](bool value) { answers.push_back(value); });
    MapMenu::Confirm(true, answer);
    MapMenu::Confirm(false, answer);
    MapMenu::Inform(Str("menu_offline"), Str("menu_ok"));
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), MapMenu::kConfirmReturnKey);
    Frame(0.6f);
    dialog->GetButton(0)->Click();
    Frame(0.6f);
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), MapMenu::kConfirmReplayKey);
    Frame(0.6f);
    dialog->GetButton(1)->Click();
    Frame(0.6f);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    Frame(0.6f);
    dialog->GetButton(0)->Click();
    Frame(0.6f);
    EXPECT_FALSE(ChoiceDialog::IsOpen()) << "the information's button only closes it";
}

// The pause menu's second press asks whether to go back to the map: no only answers false; yes
// sends the flow back to its map (the resume point without the sub-map), begins the return to the
// map behind the menu's transition, then answers true.
TEST_F(ChoiceDialogTest, ThePauseMenusSecondPressAsksAndYesSendsTheFlowBackToItsMap)
{
    Ref<MapMenu> menu = MapMenu::Attach(New<RE::GameObject>(Str("Menu")));
    Ref<GameDirector> director = InstallDirector(menu, "menu-return");
    director->levelFlow->address->subMap = 1;
    Ref<UIManager> ui = As<UIManager>(menu->uiManager);
    Ref<ScreenTransition> transition = menu->get_gameObject()->GetComponent<ScreenTransition>();
    std::vector<bool> replies;
    Ref<System::ActionOf<bool>> reply = System::ActionOf<bool>::FromLambda([&replies](bool yes) { replies.push_back(yes); });

    ui->pauseAgainHandler->Invoke(ui, reply);
    ASSERT_TRUE(dialog->get_CurrentRequest());
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), MapMenu::kConfirmReturnKey);
    Frame(0.6f);
    dialog->GetButton(1)->Click();
    EXPECT_EQ(replies, (std::vector<bool>{false}));
    EXPECT_FALSE(transition->get_IsBusy()) << "no stays in the level";
    EXPECT_FALSE(director->levelFlow->get_Settings()->Get());

    Frame(0.6f);
    ui->pauseAgainHandler->Invoke(ui, reply);
    Frame(0.6f);
    dialog->GetButton(0)->Click();
    EXPECT_EQ(replies, (std::vector<bool>{false, true}));
    EXPECT_TRUE(transition->get_IsBusy()) << "on the way back to the map";
    Ref<ResumeEntry> resume = director->levelFlow->get_Settings()->Get();
    ASSERT_TRUE(resume && resume->address);
    EXPECT_EQ(resume->address->map, 0);
    EXPECT_EQ(resume->address->subMap, -1) << "the map itself, not its sub-map";
    StaticsOf<GameDirector>() = {};
    StaticsOf<LevelDatabase>() = {};
}

// The map screen's replay asks whether to play the level again: no leaves the map as it is; yes
// starts the flow's level again behind the menu's transition.
TEST_F(ChoiceDialogTest, TheMapsReplayAsksAndOnlyYesStartsTheLevelAgain)
{
    Ref<MapMenu> menu = MapMenu::Attach(New<RE::GameObject>(Str("Menu")));
    InstallDirector(menu, "menu-replay");
    Ref<MapScreenHost> map = As<MapScreenHost>(menu->mapScreen);
    Ref<ScreenTransition> transition = menu->get_gameObject()->GetComponent<ScreenTransition>();

    map->replayRequested->Invoke();
    ASSERT_TRUE(dialog->get_CurrentRequest());
    EXPECT_EQ(dialog->get_CurrentRequest()->title->ToUtf8(), MapMenu::kConfirmReplayKey);
    Frame(0.6f);
    dialog->GetButton(1)->Click();
    EXPECT_FALSE(transition->get_IsBusy()) << "no stays on the map";

    Frame(0.6f);
    map->replayRequested->Invoke();
    Frame(0.6f);
    dialog->GetButton(0)->Click();
    EXPECT_TRUE(transition->get_IsBusy()) << "on the way into the level again";
    StaticsOf<GameDirector>() = {};
    StaticsOf<LevelDatabase>() = {};
}

TEST_F(ChoiceDialogTest, TheMapsConfirmationAsksWithYesAndNoAndHandsBackTheAnswersIndex)
{
    Ref<MapDialog> mapDialog = New<RE::GameObject>(Str("MapDialog"))->AddComponent<MapDialog>();
    std::vector<int32_t> answers;
    mapDialog->Show(System::ActionOf<int32_t>::FromLambda([&answers](int32_t index) { answers.push_back(index); }), Str("map_leave"));
    Ref<ChoiceRequest> asked = dialog->get_CurrentRequest();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->title->ToUtf8(), "map_leave");
    ASSERT_EQ(asked->options->get_Length(), 2);
    EXPECT_EQ((*asked->options)[0]->ToUtf8(), MapDialog::kYesKey);
    EXPECT_EQ((*asked->options)[1]->ToUtf8(), MapDialog::kNoKey);
    Frame(0.6f);
    dialog->GetButton(1)->Click();
    EXPECT_EQ(answers, (std::vector<int32_t>{1}));
}
} // namespace
