// Pad and keyboard navigation over the toolkit's controls with the shared cursor (a bare one, whose
// clips end on the next frame), on the scene and input doubles.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "api/core/RectTransform.h"
#include "api/core/Camera.h"
#include "api/core/Renderer.h"
#include "api/particles/ParticleSystem.h"
#include "engine/particles/bindings/ParticleSystemABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/pose/PoseMeshRenderer.h"
#include "game/characters/pose/tests/PoseTestAssets.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/session/context/AssetRegistry.h"
#include "packages/ui-toolkit/core/Button.h"
#include "packages/ui-toolkit/core/Slider.h"
#include "packages/ui-toolkit/core/Toggle.h"

namespace
{
namespace RE = RederEngine;
namespace UI = RederEngine::UI;
using GameTests::Input;

class MenuNavigatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetMenuWorld();
        layer = New<GameInput>();
        layer->set_Level(10);
        StaticsOf<GameInput>().Mode = GameInput::kModeKeyboard;
        navigator = New<MenuNavigator>();
        navigator->onSelected = System::ActionOf<UI::Selectable>::FromLambda([this](Ref<UI::Selectable> selected) { log.push_back(selected->get_gameObject()->get_name()->ToUtf8()); });
    }
    void TearDown() override { GameTests::ResetScene(); }
    template <typename T>
    Ref<T> Control(const char* name)
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str(name));
        owner->AddComponent<RE::RectTransform>();
        return owner->AddComponent<T>();
    }
    static void Link(const Ref<UI::Selectable>& from, const Ref<UI::Selectable>& down)
    {
        UI::Navigation navigation = from->get_navigation();
        navigation.set_mode(UI::NavigationMode::Explicit);
        navigation.set_selectOnDown(down);
        from->set_navigation(navigation);
    }
    Ref<NavigationCursor> Cursor() { return NavigationCursor::get_Instance(); }
    // One frame: the cursor's unscaled step, the navigator, then the frame's presses end.
    bool Frame(float unscaled = 0.1f)
    {
        ++GameTests::Scene().frameCount;
        GameTests::Scene().unscaledTime += unscaled;
        Input().unscaledDeltaTime = unscaled;
        Cursor()->Update();
        const bool used = navigator->Update();
        Input().buttonsDown.clear();
        return used;
    }
    Ref<GameInput> layer;
    Ref<MenuNavigator> navigator;
    std::vector<std::string> log;
};

TEST_F(MenuNavigatorTest, AHeldDirectionMovesOnceAndTheNextMoveNeedsARelease)
{
    Ref<UI::Button> a = Control<UI::Button>("A"), b = Control<UI::Button>("B"), c = Control<UI::Button>("C");
    Link(a, b);
    Link(b, c);
    navigator->Init(a, layer, -1);
    EXPECT_EQ(navigator->sortingOrder, 16) << "a negative order takes the cursor's default";
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(Cursor()->IsShown());
    Input().axes["Vertical"] = -1.0f;
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    Input().axes["Vertical"] = 0.0f;
    Frame();
    Input().axes["Vertical"] = -1.0f;
    Frame();
    EXPECT_EQ(navigator->get_Current(), c);
}

TEST_F(MenuNavigatorTest, ASubmittedSliderAdjustsOnUnscaledTimeAlongItsOwnAxisOnly)
{
    Ref<UI::Slider> slider = Control<UI::Slider>("Slider");
    slider->set_value(0.2f);
    navigator->Init(slider, layer, 5);
    GameTests::Scene().timeScale = 0.0f;
    Frame();
    Input().buttonsDown = {"Submit"};
    EXPECT_TRUE(Frame());
    ASSERT_EQ(navigator->get_Mode(), MenuNavigator::kAdjusting);
    Frame();
    Input().axes["Horizontal"] = 1.0f;
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_NEAR(slider->get_value(), 0.2f + 1.1f * 0.5f, 1e-5f);
    Input().axes["Horizontal"] = 0.0f;
    Input().axes["Vertical"] = -1.0f;
    Frame(0.25f);
    EXPECT_NEAR(slider->get_value(), 0.75f, 1e-5f) << "up and down do nothing to a horizontal slider";
    Input().axes["Vertical"] = 0.0f;
    Input().buttonsDown = {"Submit"};
    EXPECT_TRUE(Frame());
    EXPECT_EQ(navigator->get_Mode(), MenuNavigator::kNavigating);
}

TEST_F(MenuNavigatorTest, AToggleInAGroupWithoutSwitchOffStaysOnWhenSubmittedAgain)
{
    Ref<UI::ToggleGroup> group = Control<UI::ToggleGroup>("Group");
    group->set_allowSwitchOff(false);
    Ref<UI::Toggle> toggle = Control<UI::Toggle>("Toggle");
    toggle->set_isOn(true);
    toggle->set_group(group);
    navigator->Init(toggle, layer, -1);
    Frame();
    Input().buttonsDown = {"Submit"};
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(toggle->get_isOn());
    group->set_allowSwitchOff(true);
    Input().buttonsDown = {"Submit"};
    Frame();
    EXPECT_FALSE(toggle->get_isOn());
}

TEST_F(MenuNavigatorTest, ADisabledCurrentFallsBackToTheDefaultAndWithBothUnusableTheCursorHides)
{
    Ref<UI::Button> first = Control<UI::Button>("First"), second = Control<UI::Button>("Second");
    navigator->Init(first, layer, -1);
    Frame();
    ASSERT_TRUE(navigator->Select(second));
    second->set_interactable(false);
    log.clear();
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"First"}));
    first->get_gameObject()->SetActive(false);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(Cursor()->get_State(), NavigationCursor::kHiding);
}

TEST_F(MenuNavigatorTest, WithTouchInputTheCursorHidesYetTheCurrentControlIsKeptAndSubmitIsUsed)
{
    Ref<UI::Button> button = Control<UI::Button>("Button");
    int clicks = 0;
    button->get_onClick()->AddCallback(RE::Events::RederAction::FromLambda([&clicks] { ++clicks; }));
    std::vector<bool> shown;
    navigator->onCursorShown = System::ActionOf<bool>::FromLambda([&shown](bool value) { shown.push_back(value); });
    navigator->Init(button, layer, -1);
    Frame();
    StaticsOf<GameInput>().Mode = GameInput::kModeTouch;
    Frame();
    EXPECT_EQ(shown, (std::vector<bool>{false})) << "the first selection showed it without a change to report";
    Frame();
    EXPECT_EQ(Cursor()->get_State(), NavigationCursor::kHidden);
    Input().buttonsDown = {"Submit"};
    EXPECT_TRUE(Frame());
    EXPECT_EQ(clicks, 0) << "the press feedback needs a shown cursor";
    EXPECT_EQ(navigator->get_Current(), button) << "the current control is kept";
}

TEST_F(MenuNavigatorTest, ABlockedLayerUsesNoInput)
{
    Ref<UI::Button> button = Control<UI::Button>("Button");
    navigator->Init(button, layer, -1);
    Ref<GameInput> above = New<GameInput>();
    above->set_Level(20);
    Input().buttonsDown = {"Submit"};
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(navigator->TrySelect(button));
    above->Release();
}

class NavigationCursorTest : public MenuNavigatorTest
{
};

std::vector<System::Object*> s_SimulationSpaces;

TEST_F(NavigationCursorTest, TheCursorPrefabIsLoadedOnceForEveryCursorMadeFromIt)
{
    AssetRegistry::ClearCache();
    Ref<RE::GameObject> prefab = New<RE::GameObject>(Str("cursor art"));
    Ref<NavigationCursor> prefabCursor = prefab->AddComponent<NavigationCursor>();
    StaticsOf<NavigationCursor>().instance = nullptr; // a woken cursor takes the place
    GameTests::SetResource(AssetRegistry::kCursorName, prefab);
    GameTests::TakeEngineCalls();
    Ref<NavigationCursor> first = Cursor();
    StaticsOf<NavigationCursor>().instance = nullptr; // the cursor went with its scene
    Ref<NavigationCursor> second = Cursor();
    EXPECT_NE(second.Get(), first.Get());
    for (const Ref<NavigationCursor>& made : {first, second})
    {
        EXPECT_NE(made.Get(), prefabCursor.Get()) << "a copy, not the prefab";
        EXPECT_EQ(made->get_gameObject()->get_name()->ToUtf8().rfind("cursor art", 0), 0u);
    }
    const std::vector<std::string> calls = GameTests::TakeEngineCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("Resources.Load ") + AssetRegistry::kCursorName), 1);
    GameTests::SetResource(AssetRegistry::kCursorName, nullptr);
    AssetRegistry::ClearCache();
}

TEST_F(NavigationCursorTest, ItsParticlesSimulateInTheSpaceOfTheCameraItRidesOn)
{
    Ref<RE::Camera> main = GameTests::MakeMainCamera(true);
    EnterInternalCall<icall::MainModule_SetCustomSimulationSpace::Function>(
        icall::MainModule_SetCustomSimulationSpace::kName, [](System::Object*, System::Object* space) { s_SimulationSpaces.push_back(space); });
    Ref<NavigationCursor> cursor = Cursor();
    cursor->particleSystems = System::Array<RE::ParticleSystem>::New(2);
    (*cursor->particleSystems)[0] = New<RE::GameObject>(Str("sparks"))->AddComponent<RE::ParticleSystem>();
    cursor->Awake();
    Ref<RE::Transform> camera = main->get_transform();
    EXPECT_TRUE(cursor->get_transform()->get_parent() == camera);
    EXPECT_EQ(s_SimulationSpaces, std::vector<System::Object*>{camera.Get()}) << "an empty slot is skipped";
}

TEST_F(NavigationCursorTest, TwoMovesInOneFrameOnAHiddenCursorBothJumpAndALaterOneMoves)
{
    Ref<UI::Button> a = Control<UI::Button>("A"), b = Control<UI::Button>("B");
    GameTests::SetRect(b->GetComponent<RE::RectTransform>(), 4.0f, -1.0f, 2.0f, 2.0f);
    Ref<NavigationCursor> cursor = Cursor();
    cursor->MoveTo(a);
    cursor->MoveTo(b);
    EXPECT_EQ(cursor->get_transform()->get_localPosition().x, 5.0f) << "the second one jumps too";
    EXPECT_TRUE(cursor->IsIdle() || !NavigationCursor::IsRunning(cursor->moveTimer));
    GameTests::Scene().unscaledTime += 0.5f;
    cursor->Update();
    cursor->MoveTo(a);
    EXPECT_TRUE(NavigationCursor::IsRunning(cursor->moveTimer)) << "a later one moves";
    EXPECT_FALSE(cursor->BeginAdjust(1)) << "no adjusting during a move";
    EXPECT_FALSE(cursor->EndAdjust());
    Input().unscaledDeltaTime = 0.15f;
    cursor->Update();
    EXPECT_NEAR(cursor->get_transform()->get_localPosition().x, 5.0f * (1.0f - 0.75f), 1e-4f) << "eased out from where it was";
    cursor->Update();
    EXPECT_TRUE(cursor->BeginAdjust(1));
}

TEST_F(NavigationCursorTest, AFramedControlThatGoesAwayStopsTheFollowingAndTheMoveButTheCursorStaysShown)
{
    Ref<UI::Button> a = Control<UI::Button>("A"), b = Control<UI::Button>("B");
    GameTests::SetRect(b->GetComponent<RE::RectTransform>(), 4.0f, -1.0f, 2.0f, 2.0f);
    Ref<NavigationCursor> cursor = Cursor();
    cursor->MoveTo(a);
    GameTests::Scene().unscaledTime += 0.5f;
    cursor->Update();
    cursor->MoveTo(b);
    const float before = cursor->get_transform()->get_localPosition().x;
    RE::Object::DestroyImmediate(b->get_gameObject(), false);
    Input().unscaledDeltaTime = 0.15f;
    cursor->Update();
    cursor->Update();
    cursor->Update();
    EXPECT_EQ(cursor->get_transform()->get_localPosition().x, before) << "neither the move nor the following measures a dead control";
    EXPECT_EQ(cursor->get_State(), NavigationCursor::kShown);
}

TEST_F(NavigationCursorTest, HideRunsOnlyFromShownAndEndsWithItsClip)
{
    Ref<NavigationCursor> cursor = Cursor();
    cursor->Hide();
    EXPECT_EQ(cursor->get_State(), NavigationCursor::kHidden);
    cursor->MoveTo(Control<UI::Button>("A"));
    cursor->Hide();
    EXPECT_EQ(cursor->get_State(), NavigationCursor::kHiding);
    cursor->Hide();
    EXPECT_EQ(cursor->get_State(), NavigationCursor::kHiding);
    EXPECT_FALSE(cursor->PressFeedback());
    cursor->Update();
    EXPECT_EQ(cursor->get_State(), NavigationCursor::kHidden);
    EXPECT_FALSE(cursor->get_gameObject()->get_activeSelf());
}

TEST_F(NavigationCursorTest, TheCurrentSortingOrderTouchesNoRenderer)
{
    Ref<NavigationCursor> cursor = Cursor();
    EXPECT_EQ(cursor->get_SortingOrder(), 16);
    // An empty slot would fail at once if it were reached.
    cursor->renderers = System::Array<RE::Renderer>::New(1);
    cursor->SetSortingOrder(16);
    EXPECT_ANY_THROW(cursor->SetSortingOrder(17));
}

TEST_F(NavigationCursorTest, APressOnTheLastPoseOfTheAssetEndsAndTheIdleLoopResumes)
{
    // The press is the asset's last range: its end is the asset's last frame.
    Ref<RE::GameObject> holder = New<RE::GameObject>(Str("pose"));
    Ref<PoseMeshRenderer> player = holder->AddComponent<PoseMeshRenderer>();
    player->SetAsset(PoseTestAssets::MakeAsset({{"body", -1, std::vector<float>(20, 0.0f), 0.0f, 0.0f}}, {{0, 9}, {10, 19}}));
    Ref<NavigationCursor> cursor = Cursor();
    cursor->posePlayer = player;
    cursor->MoveTo(Control<UI::Button>("A"));
    ASSERT_TRUE(cursor->PressFeedback());
    // Ten frames at half speed take a third of a second: the step reaches the press's end.
    Input().unscaledDeltaTime = 0.34f;
    EXPECT_NO_THROW(cursor->Update());
    EXPECT_TRUE(NavigationCursor::IsRunning(cursor->poseTimer)) << "the idle loop runs again";
}
} // namespace
