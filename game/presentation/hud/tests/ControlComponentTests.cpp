// The window singleton's registration, the time-scale watcher's threshold and notices, the pulsing
// highlight, the choice prompt's cast and the control scheme's arrow gate.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/controls/ControlSchemeBridge.h"
#include "game/presentation/controls/DirectionIndicators.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/tests/SceneDouble.h"
#include "game/presentation/panels/TutorialPanel.h"
#include "game/world/effects/tests/ControlsProbes.h"
#include "game/world/level/ModeComponent.h"

namespace
{
namespace RE = RederEngine;

class SmallControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        StaticsOf<ScreenSingleton>() = {};
    }
};

TEST_F(SmallControlsTest, ASecondWindowOfAClassRaisesWhileTheFirstLivesAndRegistersAfterIt)
{
    Ref<ScreenSingleton> first = New<RE::GameObject>(Str("first"))->AddComponent<ScreenSingleton>();
    EXPECT_EQ(ScreenSingleton::get_Instance<ScreenSingleton>().Get(), first.Get());
    EXPECT_FALSE(first->get_IsShown()) << "a window starts hidden";
    Ref<GameTests::OtherScreen> other = New<RE::GameObject>(Str("other"))->AddComponent<GameTests::OtherScreen>();
    EXPECT_EQ(ScreenSingleton::get_Instance<GameTests::OtherScreen>().Get(), other.Get()) << "each class has its own";

    Ref<RE::GameObject> secondObject = New<RE::GameObject>(Str("second"));
    EXPECT_THROW(secondObject->AddComponent<ScreenSingleton>()->Awake(), ThrownException);
    EXPECT_EQ(ScreenSingleton::get_Instance<ScreenSingleton>().Get(), first.Get());

    RE::Object::Destroy(first->get_gameObject());
    Ref<ScreenSingleton> third = New<RE::GameObject>(Str("third"))->AddComponent<ScreenSingleton>();
    EXPECT_EQ(ScreenSingleton::get_Instance<ScreenSingleton>().Get(), third.Get());
    third->SetShown(true);
    EXPECT_TRUE(third->get_IsShown());
}

TEST_F(SmallControlsTest, TheWatcherCountsTheThresholdAsNotAboveAndNotifiesEachListenerOnce)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("watcher"));
    Ref<TimeScaleWatcher> watcher = owner->AddComponent<TimeScaleWatcher>();
    Ref<System::Collections::Generic::List<bool>> heard = New<System::Collections::Generic::List<bool>>();
    watcher->listeners = System::Array<TimeScaleListener>::New(2);
    for (int32_t i = 0; i < 2; ++i)
    {
        Ref<GameTests::ScaleListenerProbe> probe = owner->AddComponent<GameTests::ScaleListenerProbe>();
        probe->heard = heard;
        (*watcher->listeners)[i] = probe;
    }
    GameTests::Scene().timeScale = 0.9f;
    EXPECT_FALSE(watcher->IsAbove());
    GameTests::Scene().timeScale = 1.0f;
    watcher->Update();
    EXPECT_EQ(heard->get_Count(), 2);
    heard->Clear();
    GameTests::Scene().timeScale = 0.5f;
    watcher->Update();
    watcher->Update();
    ASSERT_EQ(heard->get_Count(), 2);
    EXPECT_FALSE((*heard)[0]);
    EXPECT_FALSE((*heard)[1]);
}
TEST_F(SmallControlsTest, AHighlightPulsesOnGameTimeAndIsUnchangedAtTheEndsAndMiddleOfAPeriod)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("highlight"));
    owner->SetActive(false);
    Ref<PulsingHighlight> pulse = owner->AddComponent<PulsingHighlight>();
    pulse->source = owner->AddComponent<HighlightSource>();
    owner->SetActive(true);
    pulse->Awake();
    EXPECT_FALSE(pulse->get_enabled()) << "it waits for a request";
    Ref<GameTests::ColourProbe> target = owner->AddComponent<GameTests::ColourProbe>();
    target->colour = {0.5f, 0.5f, 0.5f, 0.8f};
    pulse->source->highlightRequested->Invoke(target);
    EXPECT_TRUE(pulse->get_enabled());
    for (float time : {0.0f, 0.75f, 1.5f})
    {
        GameTests::Scene().time = time;
        pulse->Update();
        EXPECT_FLOAT_EQ(target->colour.r, 0.5f) << time;
    }
    // A quarter period darkens by (e - p) x 1.3 with p = 0.25, e = 0.15625; three quarters lighten.
    GameTests::Scene().time = 0.375f;
    pulse->Update();
    EXPECT_FLOAT_EQ(target->colour.g, 0.378125f);
    GameTests::Scene().time = 1.125f;
    pulse->Update();
    EXPECT_FLOAT_EQ(target->colour.g, 0.621875f);
    EXPECT_EQ(target->colour.a, 0.8f);
}

TEST_F(SmallControlsTest, AChoicePromptNeedsTheHerosControlAreaAsTheModeComponent)
{
    StaticsOf<GameDirector>() = {};
    Ref<RE::GameObject> directorObject = New<RE::GameObject>(Str("director"));
    directorObject->SetActive(false);
    Ref<GameDirector> director = directorObject->AddComponent<GameDirector>();
    director->modeComponent = directorObject->AddComponent<ModeComponent>();
    StaticsOf<GameDirector>().Instance = director;
    Ref<ChoicePrompt> prompt = ChoicePrompt::Attach(New<RE::GameObject>(Str("element"))->get_transform(), nullptr, nullptr, System::Array<ChoiceItem>::New(1));
    EXPECT_EQ(prompt->items->get_Length(), 1);
    try
    {
        prompt->Show();
        ADD_FAILURE() << "another mode component is an invalid cast";
    }
    catch (const ThrownException& thrown)
    {
        EXPECT_NE(thrown.GetException()->get_Message()->ToUtf8().find("Unable to cast"), std::string::npos);
    }
    StaticsOf<GameDirector>() = {};
}

TEST_F(SmallControlsTest, TheArrowsShowOnlyWhileTheClockRunsTheyAreWantedAndNoBlockingHintIsUp)
{
    StaticsOf<TutorialPanel>() = {};
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("scheme"));
    owner->SetActive(false);
    Ref<ControlSchemeBridge> bridge = owner->AddComponent<ControlSchemeBridge>();
    bridge->gate = owner->AddComponent<TimeScaleWatcher>();
    bridge->layout = owner->AddComponent<ControlLayout>();
    bridge->layout->arrows = owner->AddComponent<DirectionArrows>();
    bridge->panel = owner->AddComponent<ControlTouchPanel>();
    bridge->Start();
    bridge->SetInputEnabled(true);
    struct Case
    {
        float timeScale;
        bool wanted;
        bool blockingHint;
        bool shown;
    };
    for (const Case& c : {Case{1.0f, true, false, true}, Case{0.9f, true, false, false}, Case{1.0f, false, false, false}, Case{1.0f, true, true, false}})
    {
        GameTests::Scene().timeScale = c.timeScale;
        bridge->set_ShowArrows(c.wanted);
        Ref<TutorialPanel> hint;
        if (c.blockingHint)
        {
            hint = New<RE::GameObject>(Str("hint"))->AddComponent<TutorialPanel>();
            hint->UpdateStepTable();
            (*hint->steps)[0]->blocking = true;
            hint->current = 0;
            StaticsOf<TutorialPanel>().instance = hint;
        }
        EXPECT_TRUE(bridge->ControlUpdate());
        EXPECT_EQ(bridge->layout->arrows->get_Shown(), c.shown) << c.timeScale << c.wanted << c.blockingHint;
        StaticsOf<TutorialPanel>() = {};
    }
    bridge->panel->SetInput(ControlTouchPanel::kPress, 0.0f, 0.0f);
    bridge->panel->SetInput(ControlTouchPanel::kMove, 0.5f, -0.5f);
    EXPECT_EQ(bridge->lastDirection.x, 0.0f) << "not while the layout refuses moves";
    bridge->SetMoveEnabled(true);
    bridge->panel->SetInput(ControlTouchPanel::kMove, 0.5f, -0.5f);
    EXPECT_EQ(bridge->lastDirection.x, 0.5f) << "the panel's direction reaches the layout";
    bridge->SetPanelEnabled(2);
    EXPECT_FALSE(bridge->panel->get_enabled());
}
} // namespace
