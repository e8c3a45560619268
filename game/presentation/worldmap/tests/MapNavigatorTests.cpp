// The map's pad navigation: the level panel's focus component is its default control, a submit
// presses the panel's touch target, and the adjusting mode is told to the one listener.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/menus/MenuNavigator.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchTarget.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/presentation/worldmap/MapNavigator.h"
#include "game/presentation/menus/SelectableForwarder.h"
#include "game/presentation/worldmap/Hud.h"
#include "game/presentation/worldmap/MapLevelMarker.h"
#include "game/presentation/worldmap/MapMarkerSlot.h"
#include "packages/ui-toolkit/core/Slider.h"

namespace
{
namespace RE = RederEngine;
using GameTests::Input;

class MapNavigatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetMenuWorld();
        layer = New<GameInput>();
        layer->set_Level(10);
        StaticsOf<GameInput>().Mode = GameInput::kModeKeyboard;
        navigator = New<MapNavigator>();
    }
    void TearDown() override { GameTests::ResetScene(); }
    void Frame(float unscaled = 0.1f)
    {
        ++GameTests::Scene().frameCount;
        GameTests::Scene().unscaledTime += unscaled;
        Input().unscaledDeltaTime = unscaled;
        NavigationCursor::get_Instance()->Update();
        navigator->Update();
        Input().buttonsDown.clear();
    }
    // A level panel with a tap target below it, built as the map builds it.
    Ref<Hud> Panel()
    {
        Ref<Hud> panel = New<RE::GameObject>(Str("LevelPanel"))->AddComponent<Hud>();
        Ref<RE::GameObject> target = New<RE::GameObject>(Str("Target"));
        // The cursor frames a control by its rect.
        target->AddComponent<RE::RectTransform>();
        target->get_transform()->SetParent(panel->get_transform(), false);
        panel->panelTarget = target->AddComponent<TouchTarget>();
        panel->Build();
        // Its focus as a shown panel has it.
        panel->focus->set_enabled(true);
        return panel;
    }
    Ref<GameInput> layer;
    Ref<MapNavigator> navigator;
};

TEST_F(MapNavigatorTest, ASubmitTapsTheLevelPanelThroughItsFocusComponent)
{
    Ref<Hud> panel = Panel();
    std::vector<int32_t> taps;
    panel->panelTarget->add_Tapped(TouchEventHandler::FromLambda([&taps](Ref<System::Object>, Ref<TouchEventArgs> touch) { taps.push_back(touch->PointerId); }));
    navigator->Init(panel, layer, -1);
    Frame();
    Frame();
    Ref<RE::UI::Selectable> focus = navigator->navigator->get_Current();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->get_gameObject(), panel->panelTarget->get_gameObject()) << "the panel's focus component";
    Input().buttonsDown = {"Submit"};
    Frame();
    EXPECT_EQ(taps, (std::vector<int32_t>{TouchEventArgs::kSyntheticPointer}));
}

// A panel laid out in the world, its tap target without a rectangle: the keyboard's navigation
// leaves it alone instead of throwing from the cursor every frame.
TEST_F(MapNavigatorTest, APanelTheCursorCannotFrameIsNotNavigated)
{
    Ref<Hud> panel = New<RE::GameObject>(Str("LevelPanel"))->AddComponent<Hud>();
    Ref<RE::GameObject> target = New<RE::GameObject>(Str("Target"));
    target->get_transform()->SetParent(panel->get_transform(), false);
    panel->panelTarget = target->AddComponent<TouchTarget>();
    panel->Build();
    navigator->Init(panel, layer, -1);
    EXPECT_NO_THROW(Frame());
    EXPECT_NO_THROW(Frame());
    EXPECT_FALSE(navigator->navigator->get_Current());
    EXPECT_FALSE(navigator->TrySelect(panel));
}

TEST_F(MapNavigatorTest, TheAdjustingModeIsReportedOnEachChange)
{
    Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Pager"));
    owner->AddComponent<RE::RectTransform>();
    Ref<RE::UI::Slider> slider = owner->AddComponent<RE::UI::Slider>();
    std::vector<int32_t> states;
    navigator->Init(slider, layer, -1);
    navigator->stateChanged = System::ActionOf<int32_t>::FromLambda([&states](int32_t state) { states.push_back(state); });
    Frame();
    Input().buttonsDown = {"Submit"};
    Frame();
    Frame();
    EXPECT_EQ(states, (std::vector<int32_t>{MenuNavigator::kAdjusting}));
    navigator->CancelAdjust();
    navigator->CancelAdjust();
    EXPECT_EQ(states, (std::vector<int32_t>{MenuNavigator::kAdjusting, MenuNavigator::kNavigating})) << "no report without a change";
}

TEST_F(MapNavigatorTest, ThePanelsAdapterIsAButtonWithoutAnOnState)
{
    Ref<Hud> panel = Panel();
    Ref<SelectableForwarder> focus = panel->panelTarget->get_gameObject()->GetComponent<SelectableForwarder>();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->get_Kind(), ISelectableControl::kButton);
    EXPECT_TRUE(focus->get_IsOn());
    EXPECT_THROW(focus->set_IsOn(false), ThrownException);
    navigator->Init(New<RE::GameObject>(Str("Empty"))->AddComponent<Hud>(), layer, -1);
    EXPECT_FALSE(navigator->TrySelect(nullptr)) << "nothing to focus";
    Frame();
}

// A highlighted open slot, as a map sets it up.
struct HighlightedSlot
{
    HighlightedSlot()
    {
        Ref<RE::GameObject> owner = New<RE::GameObject>(Str("Marker"));
        owner->AddComponent<RE::RectTransform>();
        slot = New<MapMarkerSlot>();
        slot->marker = owner->AddComponent<MapLevelMarker>();
        slot->marker->open = true;
        slot->AttachLink();
        slot->SetHighlighted(true);
    }
    Ref<MapMarkerSlot> slot;
};

TEST_F(MapNavigatorTest, ASubmitOnASlotsMarkerActivatesTheSlot)
{
    HighlightedSlot world;
    std::vector<int32_t> taps;
    int32_t activated = 0;
    world.slot->marker->add_Tapped(TouchEventHandler::FromLambda([&taps](Ref<System::Object>, Ref<TouchEventArgs> touch) { taps.push_back(touch->PointerId); }));
    world.slot->add_Activated(MapSlotHandler::FromLambda([&activated, &world](Ref<MapMarkerSlot> s) { activated += s == world.slot ? 1 : 100; }));
    navigator->Init(world.slot->focus, layer, -1);
    Frame();
    Frame();
    ASSERT_EQ(navigator->navigator->get_Current(), world.slot->focus);
    Input().buttonsDown = {"Submit"};
    Frame();
    EXPECT_EQ(taps, (std::vector<int32_t>{TouchEventArgs::kSyntheticPointer}));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(navigator->get_Mode(), MenuNavigator::kNavigating) << "a slot has nothing to adjust";
}

// The toolkit's neighbour search skips controls that take no moves, so the panel's walk never
// reaches a marker.
TEST_F(MapNavigatorTest, ASlotsFocusTakesNoMovesAndFollowsTheLink)
{
    HighlightedSlot world;
    EXPECT_TRUE(world.slot->focus->get_enabled());
    EXPECT_EQ(world.slot->focus->get_navigation().get_mode(), RE::UI::NavigationMode::None);
    world.slot->SetHighlighted(false);
    EXPECT_FALSE(world.slot->focus->get_enabled());
}
} // namespace
