// The map menu's screens, its pointer through a full-screen video and its level entry style, on
// the scene and input doubles.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/StandInCalls.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/input/tests/InputDouble.h"
#include "game/levels/LevelDatabase.h"
#include "game/levels/elements/map/IntroVideo.h"
#include "game/levels/elements/map/MapMenu.h"
#include "game/levels/elements/map/ScreenBehaviour.h"
#include "game/tests/SceneDouble.h"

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
        StaticsOf<IntroVideo>() = {};
        StaticsOf<TimeScaleControl>() = {};
        menu = New<RE::GameObject>(Str("Menu"))->AddComponent<MapMenu>();
        menu->mapScreen = Screen("Map");
        menu->overlayScreen = Screen("Overlay");
        menu->SetUp();
        StandInCalls::Take();
    }
    void TearDown() override { GameTests::ResetScene(); }
    static Ref<ScreenBehaviour> Screen(const char* name) { return New<RE::GameObject>(Str(name))->AddComponent<ScreenBehaviour>(); }
    void Frame(float unscaled)
    {
        GameTests::Scene().time += unscaled;
        GameTests::Scene().unscaledTime += unscaled;
        menu->Update();
    }
    static std::vector<std::string> ModeCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : StandInCalls::Take())
            if (call.rfind("ModeComponent.", 0) == 0)
                calls.push_back(call);
        return calls;
    }
    Ref<MapMenu> menu;
};

TEST_F(MapMenuTest, ShowingTheCurrentScreenHidesAndShowsItAgain)
{
    menu->ShowScreen(menu->mapScreen);
    menu->ShowScreen(menu->mapScreen);
    EXPECT_TRUE(menu->IsCurrent(menu->mapScreen));
    EXPECT_TRUE(menu->mapScreen->get_enabled());
    EXPECT_EQ(ModeCalls(), (std::vector<std::string>{"ModeComponent.SetBlocked off", "ModeComponent.SetBlocked off"}));
    menu->ShowScreen(menu->overlayScreen);
    EXPECT_FALSE(menu->mapScreen->get_enabled());
    EXPECT_TRUE(ModeCalls().empty()) << "the overlay leaves the mode alone";
    menu->ShowNone();
    EXPECT_FALSE(menu->get_Current());
    EXPECT_EQ(ModeCalls(), (std::vector<std::string>{"ModeComponent.SetBlocked off"}));
    EXPECT_EQ(menu->mapScreen->get_transform()->get_parent(), menu->get_transform());
}

TEST_F(MapMenuTest, DuringAVideoThePointerHidesAfterItIdlesAndAMouseMoveShowsIt)
{
    StaticsOf<IntroVideo>().playing = true;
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
    StaticsOf<IntroVideo>().playing = false;
    Frame(5.0f);
    EXPECT_TRUE(Input().cursorVisible) << "a free-pointer screen shows it without a video";
    EXPECT_EQ(Input().cursorLockState, 0);
}

TEST_F(MapMenuTest, AMapWithoutAContentTagStartsWithTheGivenStyleAndSkipsTheDownload)
{
    Ref<MapEntry> plain = New<MapEntry>();
    Ref<MapEntry> tagged = New<MapEntry>();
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
    TimeScaleControl::Request(3, 0, 1.0f); // the game speed, as the director keeps it
    MapMenu::Pause(true);
    EXPECT_EQ(GameTests::Scene().timeScale, 0.0f);
    MapMenu::Pause(false);
    EXPECT_EQ(GameTests::Scene().timeScale, 1.0f);
    EXPECT_EQ(ModeCalls(), (std::vector<std::string>{"ModeComponent.SetBlocked on", "ModeComponent.SetBlocked off"}));
}
} // namespace
