// The tutorial hint panel on the fixed clock: pausing steps and the game clock, controller
// variants, idleness, dismissal, and the level trigger's skip path.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/presentation/controls/HoldButton.h"
#include "game/session/config/GameConfig.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/framework/timing/ActionManager.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/session/interfaces/GameInput.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/framework/stores/OptionStore.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/tests/GameTestSupport.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/panels/TutorialStep.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "game/presentation/panels/TutorialTrigger.h"
#include "game/world/level/ModeComponent.h"

namespace
{
namespace RE = RederEngine;

constexpr int32_t kTouchPause = 0;
constexpr int32_t kPadPause = 1;
constexpr int32_t kTouchOnly = 2;
constexpr int32_t kBlocking = 3;

class TutorialPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        StaticsOf<GameInput>() = {};
        StaticsOf<TutorialPanel>() = {};
        StaticsOf<TimeScaleControl>() = {};
        StaticsOf<GameDirector>() = {};
        StaticsOf<GameConfig>() = {};
        StaticsOf<OptionStore>() = {};
        StaticsOf<AkSoundEngine>() = {};
        StaticsOf<ActionManager>().instance = nullptr;
        SetMode(GameInput::kModeTouch);
        GameTests::SetDeviceGeneration(0);
        Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
        directorObject->SetActive(false);
        Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
        director->modeComponent = directorObject->AddComponent<ModeComponent>();
        StaticsOf<GameDirector>().Instance = director;
        mode = director->modeComponent;

        panel = New<RE::GameObject>(Str("panel"))->AddComponent<TutorialPanel>();
        panel->UpdateStepTable();
        Step(kTouchPause)->pausesGame = true;
        Step(kTouchPause)->controllerVariant = kPadPause;
        Step(kPadPause)->pausesGame = true;
        Step(kPadPause)->controllerVariant = kPadPause;
        Step(kBlocking)->blocking = true;
        panel->items = System::Array<HighlightItem>::New(1);
        (*panel->items)[0] = New<HighlightItem>(New<RE::GameObject>(Str("light"))->get_transform(), 2.0f);
        Step(kTouchPause)->highlights = System::Array<int32_t>::New(1);
        panel->get_gameObject()->SetActive(false);
        StaticsOf<TutorialPanel>().instance = panel;
    }
    static void SetMode(int32_t inputMode)
    {
        GameInput::get_Mode();
        StaticsOf<GameInput>().Mode = inputMode;
    }
    Ref<TutorialStep> Step(int32_t index) { return (*panel->steps)[index]; }
    // One frame of unscaled time.
    void Run(float seconds)
    {
        GameTests::Input().unscaledDeltaTime = seconds;
        GameTests::Scene().unscaledTime += seconds;
        panel->Update();
    }
    Ref<System::Action> Note(const char* what)
    {
        return System::Action::FromLambda([this, what] { notes.push_back(what); });
    }
    Ref<TutorialPanel> panel;
    Ref<ModeComponent> mode;
    std::vector<std::string> notes;
};

TEST_F(TutorialPanelTest, APausingStepRunsTheGameClockDownAsItFadesIn)
{
    panel->Show(nullptr, kTouchPause, Note("done"), Note("continue"));
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(mode->get_enabled()) << "the hero's controls wait while the game stops";
    std::vector<float> scales;
    for (int32_t i = 0; i < 4; ++i)
    {
        Run(0.1f);
        scales.push_back(GameTests::Scene().timeScale);
    }
    ASSERT_EQ(scales.size(), 4u);
    EXPECT_NEAR(scales[0], 0.75f, 1e-5f);
    EXPECT_NEAR(scales[1], 0.5f, 1e-5f);
    EXPECT_NEAR(scales[2], 0.25f, 1e-5f);
    EXPECT_NEAR(scales[3], 0.0f, 1e-5f);
    EXPECT_TRUE(notes.empty()) << "a pausing step continues only when released";
}

TEST_F(TutorialPanelTest, APausingStepCannotBeReleasedBeforeItsDelay)
{
    panel->Show(nullptr, kTouchPause, nullptr, Note("continue"));
    for (int32_t i = 0; i < 7; ++i)
        Run(0.1f);
    GameTests::Scene().unscaledTime = 0.71f;
    EXPECT_FALSE(panel->TryRelease());
    GameTests::Scene().unscaledTime = 0.72f;
    EXPECT_TRUE(panel->TryRelease());
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    EXPECT_TRUE(mode->get_enabled());
    EXPECT_EQ(notes, (std::vector<std::string>{"continue"}));
}

TEST_F(TutorialPanelTest, APadPickedUpDuringATouchStepShowsItsControllerVariant)
{
    panel->Show(nullptr, kTouchPause, Note("done"), nullptr);
    for (int32_t i = 0; i < 5; ++i)
        Run(0.1f);
    ASSERT_EQ(panel->state, TutorialPanel::kShown);
    SetMode(GameInput::kModeController);
    Run(0.1f);
    EXPECT_EQ(panel->current, kPadPause);
    EXPECT_TRUE(Step(kPadPause)->shownForController);
    EXPECT_TRUE(notes.empty());
    for (int32_t i = 0; i < 8; ++i)
        Run(0.1f);
    EXPECT_FALSE(panel->pausing) << "a pad releases the step by itself";
    EXPECT_TRUE(mode->get_enabled()) << "the controls come back as they were before the first show";
}

TEST_F(TutorialPanelTest, AStepWithoutControllerVariantIsHiddenAndReportedDone)
{
    panel->Show(nullptr, kTouchOnly, Note("done"), nullptr);
    for (int32_t i = 0; i < 5; ++i)
        Run(0.1f);
    SetMode(GameInput::kModeController);
    Run(0.1f);
    EXPECT_EQ(notes, (std::vector<std::string>{"done"}));
    for (int32_t i = 0; i < 5; ++i)
        Run(0.1f);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->state, TutorialPanel::kHidden);

    notes.clear();
    panel->Show(nullptr, kTouchOnly, Note("done at once"), nullptr);
    EXPECT_EQ(notes, (std::vector<std::string>{"done at once"})) << "with a pad the step has nothing to show";
}

TEST_F(TutorialPanelTest, OnAPhoneWithANotchTheStepsNotchVariantIsShown)
{
    Step(kTouchOnly)->notchVariant = kBlocking;
    struct Case
    {
        int32_t generation;
        int32_t shown;
    };
    // iPhone X, XS Max and XR have the notch; iPhone 8 and an unknown model do not.
    for (const Case& c : {Case{39, kBlocking}, Case{41, kBlocking}, Case{42, kBlocking}, Case{37, kTouchOnly}, Case{0, kTouchOnly}})
    {
        GameTests::SetDeviceGeneration(c.generation);
        panel->Show(nullptr, kTouchOnly, nullptr, nullptr);
        EXPECT_EQ(panel->current, c.shown) << c.generation;
        EXPECT_EQ(panel->requested, kTouchOnly);
    }
    GameTests::SetDeviceGeneration(39);
    SetMode(GameInput::kModeController);
    Step(kTouchOnly)->controllerVariant = kTouchPause;
    panel->Show(nullptr, kTouchOnly, nullptr, nullptr);
    EXPECT_EQ(panel->current, kTouchPause) << "a controller variant is not swapped again for the notch";
}

TEST_F(TutorialPanelTest, TheEmptyPanelIsIdleAndABlockingStepIsNot)
{
    EXPECT_TRUE(TutorialPanel::IsIdle());
    panel->Show(nullptr, kTouchOnly, nullptr, nullptr);
    EXPECT_TRUE(TutorialPanel::IsIdle());
    panel->Show(nullptr, kBlocking, nullptr, nullptr);
    EXPECT_FALSE(TutorialPanel::IsIdle());
}

TEST_F(TutorialPanelTest, DismissingAPanelThatHoldsTheGameClockLetsTheClockRunAgain)
{
    Ref<System::Object> owner = New<System::Object>();
    panel->Show(owner, kTouchPause, nullptr, nullptr);
    for (int32_t i = 0; i < 5; ++i)
        Run(0.1f);
    ASSERT_EQ(GameTests::Scene().timeScale, 0.0f);
    TutorialPanel::Dismiss(New<System::Object>());
    EXPECT_TRUE(RE::Object::OperatorBool(panel)) << "only the owner dismisses";
    TutorialPanel::Dismiss(owner);
    EXPECT_FALSE(RE::Object::OperatorBool(panel));
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    EXPECT_EQ(StaticsOf<TutorialPanel>().instance.Get(), nullptr);
}

TEST_F(TutorialPanelTest, TheHoldStepEndsOnceBothButtonsWereHeldHalfASecondAndThenLetGo)
{
    const int32_t hold = static_cast<int32_t>(TutorialStepId::HoldBoth);
    panel->holdButtons = System::Array<HoldButton>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*panel->holdButtons)[i] = New<RE::GameObject>(Str("hold"))->AddComponent<HoldButton>();
    panel->Show(nullptr, hold, Note("done"), nullptr);
    for (int32_t i = 0; i < 5; ++i)
        Run(0.1f);
    ASSERT_EQ(panel->state, TutorialPanel::kShown);
    (*panel->holdButtons)[0]->state = HoldButton::kPressed;
    for (float time : {0.2f, 0.4f, 0.6f, 0.8f})
    {
        GameTests::Scene().time = time;
        Run(0.1f);
    }
    EXPECT_EQ(panel->phase, 0) << "one button alone keeps restarting the half second";
    (*panel->holdButtons)[1]->state = HoldButton::kPressed;
    for (float time : {1.0f, 1.2f, 1.4f, 1.6f})
    {
        GameTests::Scene().time = time;
        Run(0.1f);
    }
    EXPECT_EQ(panel->phase, 2) << "held together past half a second: the panel items fade out";
    for (int32_t i = 0; i < 5; ++i)
        Run(0.1f);
    EXPECT_TRUE(notes.empty()) << "it waits for the buttons to be let go";
    (*panel->holdButtons)[0]->Release();
    (*panel->holdButtons)[1]->Release();
    Run(0.1f);
    EXPECT_EQ(notes, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
}

class TutorialTriggerTest : public TutorialPanelTest
{
protected:
    void SetUp() override
    {
        TutorialPanelTest::SetUp();
        config = GameConfig::Create();
        config->controlScheme = 1;
        config->hintsDisabled = true;
        StaticsOf<GameConfig>().instance = config;
        trigger = New<RE::GameObject>(Str("trigger"))->AddComponent<TutorialTrigger>();
        log = New<System::Collections::Generic::List<System::String>>();
        for (int32_t output : {0, 1})
        {
            Ref<GameTests::WireProbe> probe = New<RE::GameObject>(Str("probe"))->AddComponent<GameTests::WireProbe>();
            probe->label = Str(output == 0 ? "done" : "continue");
            probe->log = log;
            trigger->Connect(output, probe, 0);
        }
    }
    std::vector<std::string> Log()
    {
        std::vector<std::string> entries;
        for (int32_t i = 0; i < log->get_Count(); ++i)
            entries.push_back((*log)[i]->ToUtf8());
        log->Clear();
        return entries;
    }
    void Advance(float seconds)
    {
        GameTests::Scene().deltaTime = seconds;
        ActionManager::get_Instance()->Update();
    }
    Ref<GameConfig> config;
    Ref<TutorialTrigger> trigger;
    Ref<System::Collections::Generic::List<System::String>> log;
};

TEST_F(TutorialTriggerTest, WithTutorialsOffTheStartFiresContinueThenDoneAfterATenthOfASecond)
{
    trigger->OnInput(TutorialTrigger::kStart, nullptr);
    Advance(0.05f);
    EXPECT_TRUE(Log().empty());
    Advance(0.05f);
    Advance(0.01f);
    EXPECT_EQ(Log(), (std::vector<std::string>{"continue:0", "done:0"}));
    EXPECT_TRUE(trigger->get_IsRunning());
}

TEST_F(TutorialTriggerTest, DoneOnAnIdleTriggerAndAnyInputUnderTheOtherProfileDoNothing)
{
    trigger->OnInput(TutorialTrigger::kDone, nullptr);
    EXPECT_TRUE(trigger->get_IsIdle());
    config->controlScheme = 0;
    trigger->OnInput(TutorialTrigger::kStart, nullptr);
    Advance(0.2f);
    Advance(0.2f);
    EXPECT_TRUE(trigger->get_IsIdle());
    EXPECT_TRUE(Log().empty());
}
} // namespace
