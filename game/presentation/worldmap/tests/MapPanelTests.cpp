// The map canvas's panels on the scene and UI doubles: the menu panel's states on its unscaled
// clips, the sliding panel's start and close, and the canvas's buttons over them.
#include <gtest/gtest.h>
#include "api/animation/Animation.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/presentation/menus/tests/MenuTestWorld.h"
#include "game/presentation/worldmap/MenuPanel.h"
#include "game/presentation/worldmap/SlidingPanel.h"
#include "game/presentation/worldmap/WorldMapCanvas.h"

namespace
{
namespace RE = RederEngine;

class MapPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetMenuWorld();
        GameTests::Clip().length = 0.5f;
        panel = New<RE::GameObject>(Str("Menu"))->AddComponent<MenuPanel>();
        panel->animation = panel->get_gameObject()->AddComponent<RE::Animation>();
        panel->openClip = Str("open");
        panel->closeClip = Str("close");
    }
    void TearDown() override { GameTests::ResetScene(); }
    // Unscaled time moves on (the game's own time stands still); the panels tick.
    void Frame(float seconds)
    {
        GameTests::Scene().unscaledTime += seconds;
        GameTests::Input().unscaledDeltaTime = seconds;
        panel->Update();
        if (slide)
            slide->Update();
    }
    // Brings the panel to a state the way a player would.
    void Reach(int32_t state)
    {
        switch (state)
        {
        case MenuPanel::kOpening:
            panel->Open(true);
            break;
        case MenuPanel::kOpen:
            panel->Open(true);
            Frame(0.6f);
            break;
        case MenuPanel::kClosing:
            Reach(MenuPanel::kOpen);
            panel->Close(true);
            break;
        case MenuPanel::kOpenedAtOnce:
            panel->Open(false);
            break;
        default:
            break;
        }
        ASSERT_EQ(panel->get_State(), state);
    }
    Ref<MenuPanel> panel;
    Ref<SlidingPanel> slide;
};

TEST_F(MapPanelTest, TheMenuPanelOpensAnimatedOnUnscaledTimeOrAtOnce)
{
    EXPECT_EQ(panel->get_State(), MenuPanel::kClosed);
    panel->Open(true);
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpening);
    EXPECT_EQ(GameTests::Clip().played, "open");
    Frame(0.25f);
    EXPECT_FLOAT_EQ(GameTests::ClipTimeOf(panel->animation), 0.25f);
    panel->Open(true);
    panel->Open(false);
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpening) << "an opening panel keeps opening";
    Frame(0.3f);
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpen);
    EXPECT_TRUE(panel->get_IsOpen());

    panel->Close(false);
    EXPECT_EQ(panel->get_State(), MenuPanel::kClosed);
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    panel->Open(false);
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpenedAtOnce);
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(GameTests::ClipTimeOf(panel->animation), 0.5f) << "the open clip's end";
    EXPECT_TRUE(panel->get_IsOpen());
}

TEST_F(MapPanelTest, TheMenuPanelClosesAnimatedOnlyWhenOpenAndAtOnceFromEveryOtherState)
{
    struct Case
    {
        int32_t from;
        bool animated;
        int32_t expected;
    } cases[] = {
        {MenuPanel::kOpen, true, MenuPanel::kClosing},      {MenuPanel::kOpen, false, MenuPanel::kClosed},
        {MenuPanel::kOpening, true, MenuPanel::kClosed},    {MenuPanel::kClosing, true, MenuPanel::kClosed},
        {MenuPanel::kOpenedAtOnce, true, MenuPanel::kClosed}, {MenuPanel::kClosed, true, MenuPanel::kClosed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.animated ? " animated" : " at once"));
        panel->Close(false);
        Reach(c.from);
        panel->Close(c.animated);
        EXPECT_EQ(panel->get_State(), c.expected);
        Frame(0.6f);
        EXPECT_EQ(panel->get_State(), MenuPanel::kClosed) << "no clip of an earlier step reopens it";
        EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    }
}

TEST_F(MapPanelTest, OpeningWhileClosingDropsTheCloseAndAPanelWithoutClipsChangesAtOnce)
{
    Reach(MenuPanel::kClosing);
    panel->Open(true);
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpening);
    Frame(0.6f);
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpen);
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());

    Ref<MenuPanel> bare = New<RE::GameObject>(Str("Bare"))->AddComponent<MenuPanel>();
    bare->Open(true);
    EXPECT_EQ(bare->get_State(), MenuPanel::kOpen);
    bare->Close(true);
    EXPECT_EQ(bare->get_State(), MenuPanel::kClosed);
}

TEST_F(MapPanelTest, ASlidingPanelOfModeHundredStaysHiddenAndAnyOtherSlidesInAndOut)
{
    slide = New<RE::GameObject>(Str("Slide"))->AddComponent<SlidingPanel>();
    Ref<RE::RectTransform> rect = slide->get_gameObject()->AddComponent<RE::RectTransform>();
    slide->hiddenPosition = {0.0f, -200.0f};
    slide->shownPosition = {0.0f, 40.0f};
    slide->slideSeconds = 0.4f;

    slide->mode = SlidingPanel::kHiddenMode;
    slide->Prepare();
    EXPECT_FALSE(slide->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(slide->get_IsShown());

    slide->mode = 0;
    slide->Prepare();
    EXPECT_TRUE(slide->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, -200.0f);
    Frame(0.2f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, -80.0f) << "halfway on unscaled time";
    // Closed during the slide-in: it turns back from where it stands.
    slide->Close();
    Frame(0.2f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, -140.0f);
    EXPECT_TRUE(slide->get_gameObject()->get_activeSelf());
    Frame(0.2f);
    EXPECT_FLOAT_EQ(rect->get_anchoredPosition().y, -200.0f);
    EXPECT_FALSE(slide->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(slide->get_IsSliding());
}

TEST_F(MapPanelTest, TheCanvasOwnsItsMenuPanelAndItsCloseButtonWaitsForTheOpening)
{
    Ref<WorldMapCanvas> canvas = New<RE::GameObject>(Str("Canvas"))->AddComponent<WorldMapCanvas>();
    canvas->menuPanel = panel;
    slide = New<RE::GameObject>(Str("Slide"))->AddComponent<SlidingPanel>();
    canvas->slidePanel = slide;
    canvas->Start();
    EXPECT_EQ(panel->owner.Get(), canvas.Get());
    EXPECT_TRUE(slide->get_IsShown());

    canvas->OnOpenMenu();
    canvas->OnCloseMenu();
    EXPECT_EQ(panel->get_State(), MenuPanel::kOpening) << "not while it opens";
    Frame(0.6f);
    canvas->OnCloseMenu();
    EXPECT_EQ(panel->get_State(), MenuPanel::kClosing);
    canvas->OnCloseMenu();
    EXPECT_EQ(panel->get_State(), MenuPanel::kClosing) << "not while it closes";
    Frame(0.6f);
    panel->Open(false);
    canvas->OnCloseMenu();
    EXPECT_EQ(panel->get_State(), MenuPanel::kClosed) << "opened at once, it closes at once";

    canvas->CloseOverlays();
    EXPECT_FALSE(slide->get_IsShown());
}
} // namespace
