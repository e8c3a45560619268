// The gesture surface and the map's answers to it: fingers, pinch ends, page snapping and
// flicks, the pinch's depth limits, and the pager's step limit.
#include <gtest/gtest.h>
#include <vector>
#include "api/core/GameObject.h"
#include "game/services/input/TouchEventArgs.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/presentation/worldmap/MapPager.h"
#include "game/presentation/worldmap/MapTouchSurface.h"
#include "game/presentation/worldmap/tests/MapTestWorld.h"
#include "packages/ui-toolkit/events/PointerEventRecord.h"

namespace
{
using MapTests::MapTestWorld;

Ref<TouchEventArgs> Touch(int32_t id, float x, float y, int32_t type = TouchEventArgs::kDirect)
{
    return New<TouchEventArgs>(RederEngine::Ray{}, id, type, x, y);
}

struct SurfaceLog
{
    std::vector<std::string> events;
};

Ref<MapTouchSurface> RecordingSurface(SurfaceLog* log)
{
    Ref<MapTouchSurface> surface = New<RederEngine::GameObject>(Str("Surface"))->AddComponent<MapTouchSurface>();
    surface->onDrag = System::ActionOf<RederEngine::Vector2>::FromLambda([log](RederEngine::Vector2) { log->events.push_back("drag"); });
    surface->onPinch = System::ActionOf<float>::FromLambda([log](float) { log->events.push_back("pinch"); });
    surface->onPinchEnd = System::ActionOf<float>::FromLambda([log](float) { log->events.push_back("pinch end"); });
    surface->onDragEnd = System::ActionOf<RederEngine::Vector2>::FromLambda([log](RederEngine::Vector2) { log->events.push_back("drag end"); });
    return surface;
}

TEST(MapGestures, AThirdFingerIsRefusedAndLeavesThePinchAlone)
{
    MapTestWorld world({1});
    SurfaceLog log;
    Ref<MapTouchSurface> surface = RecordingSurface(&log);
    EXPECT_FALSE(surface->OnTouchBegan(Touch(9, 0, 0, TouchEventArgs::kIndirect)));
    EXPECT_TRUE(surface->OnTouchBegan(Touch(1, 100, 100)));
    EXPECT_TRUE(surface->OnTouchBegan(Touch(2, 200, 100)));
    EXPECT_FALSE(surface->OnTouchBegan(Touch(3, 300, 100)));
    EXPECT_EQ(surface->fingers, MapTouchSurface::kPinch);
    EXPECT_EQ(surface->touches->get_Count(), 2);
    surface->OnTouchEnded(Touch(3, 300, 100));
    EXPECT_EQ(surface->fingers, MapTouchSurface::kPinch) << "the refused finger's lift changes nothing";
    EXPECT_TRUE(log.events.empty());
}

TEST(MapGestures, LiftingOnePinchFingerEndsThePinchAndTheOtherStartsNoDrag)
{
    MapTestWorld world({1});
    SurfaceLog log;
    Ref<MapTouchSurface> surface = RecordingSurface(&log);
    surface->OnTouchBegan(Touch(1, 100, 100));
    surface->OnTouchBegan(Touch(2, 200, 100));
    Ref<TouchEventArgs> moved = Touch(2, 200, 100);
    moved->set_Position({260.0f, 100.0f});
    surface->ContinuesTouch(moved);
    surface->Update();
    surface->OnTouchEnded(Touch(2, 260, 100));
    EXPECT_EQ(log.events, (std::vector<std::string>{"drag", "pinch", "pinch end"}));
    EXPECT_GT(surface->pinchSpeed, 0.0f);

    log.events.clear();
    Ref<TouchEventArgs> left = Touch(1, 100, 100);
    left->set_Position({100.0f, 150.0f});
    surface->ContinuesTouch(left);
    surface->Update();
    surface->OnTouchEnded(Touch(1, 100, 150));
    EXPECT_TRUE(log.events.empty()) << "the finger left from the pinch moves nothing";
}

// Every page open, shown page 0, in page view.
MapTestWorld OpenPages()
{
    MapTestWorld world({1, 1, 1});
    world.Complete(0, 0);
    world.Complete(1, 0);
    world.Begin(0, 0, false);
    return world;
}

TEST(MapGestures, LettingGoSnapsToTheNearestOpenPageOrFollowsAFlick)
{
    struct Case
    {
        float offset;
        float speedY;
        int32_t page;
    };
    for (const Case& c : {Case{0.5f, 0.0f, 0}, Case{1.5f, 0.0f, 2}, Case{0.6f, 0.0f, 1}, Case{4.0f, 0.0f, 2}, Case{0.9f, 0.006f, 0}, Case{0.1f, -0.006f, 1},
                          Case{0.9f, 0.004f, 1}})
    {
        MapTestWorld world = OpenPages();
        world.map->dragOffset = c.offset;
        world.map->OnDragEnd({0.0f, c.speedY});
        EXPECT_EQ(world.map->get_ShownPage(), c.page) << c.offset << " at " << c.speedY;
        EXPECT_EQ(world.map->dragOffset, 0.0f);
    }
}

TEST(MapGestures, DraggingWithOnlyTheFirstPageOpenMovesNothing)
{
    MapTestWorld world({1, 1});
    world.Begin(0, 0, false);
    const RederEngine::Vector3 before = world.map->CameraTarget();
    world.map->OnDrag({0.0f, -0.4f});
    const RederEngine::Vector3 after = world.map->CameraTarget();
    EXPECT_EQ(after.y, before.y);
}

TEST(MapGestures, APinchStaysBetweenTheOverviewDepthAndThePageDepth)
{
    MapTestWorld world = OpenPages();
    world.map->SnapCameraToShownPage();
    world.map->OnPinch(-1.0f);
    EXPECT_FLOAT_EQ(world.map->CameraTarget().z, -40.0f) << "the overview depth at y 0";
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kZooming);
    world.map->OnPinch(5.0f);
    EXPECT_FLOAT_EQ(world.map->CameraTarget().z, -10.0f) << "the page's depth";
    world.map->OnPinchEnd(-0.01f);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kOverview);
    world.map->OnPinchEnd(0.01f);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kPageView);
}

TEST(MapGestures, TwoPagerStepsWithinAFractionOfASecondMakeOne)
{
    MapTestWorld world = OpenPages();
    Ref<MapPager> pager = New<RederEngine::GameObject>(Str("Pager"))->AddComponent<MapPager>();
    pager->map = world.map;
    pager->set_Value(1.0f);
    EXPECT_EQ(world.map->get_ShownPage(), 1);
    world.Run(0.1f);
    pager->set_Value(1.0f);
    EXPECT_EQ(world.map->get_ShownPage(), 1);
    world.Run(0.1f);
    pager->set_Value(1.0f);
    EXPECT_EQ(world.map->get_ShownPage(), 2);
    EXPECT_FLOAT_EQ(pager->get_Value(), 1.0f) << "the last page";
    pager->set_Value(2.0f);
    EXPECT_EQ(world.map->get_ShownPage(), 2) << "no page beyond the last";
}

TEST(MapGestures, APrimaryPressOnThePagerOpensTheOverviewAndTheNavigatorsStateOneReturnsToAPage)
{
    MapTestWorld world = OpenPages();
    Ref<MapPager> pager = New<RederEngine::GameObject>(Str("Pager"))->AddComponent<MapPager>();
    pager->map = world.map;
    Ref<RederEngine::UI::PointerEventRecord> press = New<RederEngine::UI::PointerEventRecord>(nullptr);
    press->button = RederEngine::UI::PointerButton::Right;
    world.map->SetInteractive(true);
    pager->HandlePointerDown(press);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kPageView) << "only the primary button";
    world.map->SetInteractive(false);
    press->button = RederEngine::UI::PointerButton::Left;
    pager->HandlePointerDown(press);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kPageView) << "not while the map is busy";
    world.map->SetInteractive(true);
    pager->HandlePointerDown(press);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kOverview);
    pager->OnNavigatorState(0);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kOverview);
    pager->OnNavigatorState(1);
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kPageView);

    // The pad navigator holds it as an adjustable item of its own, not a no-action selectable.
    SelectableWrapper wrapper{};
    wrapper.Set(pager);
    Ref<ISelectableControl> control = wrapper.GetControl();
    ASSERT_TRUE(control);
    EXPECT_TRUE(Is<MapPager>(control)) << "the pager itself";
    EXPECT_EQ(control->get_Kind(), ISelectableControl::kAdjustable);
    EXPECT_FLOAT_EQ(control->get_AdjustSpeed(), 0.5f);
    control->Click();
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kOverview) << "its press is the pager's";
}
} // namespace

namespace
{
using MapTests::MapTestWorld;

TEST(MapGestures, ScriptedTouchesPinchTheMapThroughTheDispatcher)
{
    MapTestWorld world({1, 1, 1});
    world.Complete(0, 0);
    world.Complete(1, 0);
    world.Begin(0, 0, true);
    world.Run(1.0f);
    ASSERT_EQ(world.map->interactive, 1);
    GameTests::MakeMainCamera(true);
    Ref<RederEngine::BoxCollider2D> screen = world.map->get_gameObject()->AddComponent<RederEngine::BoxCollider2D>();
    GameTests::SetColliderRect(screen, -10000.0f, -10000.0f, 10000.0f, 10000.0f);
    world.map->gestures->Start();
    auto frame = [&](std::vector<GameTests::InputFrame::TouchPoint> touches) {
        GameTests::Input().touches = std::move(touches);
        TouchInputManager::get_Instance()->Update();
        world.map->gestures->Update();
        GameTests::Input().touches.clear();
    };
    frame({{1, 0, 600, 300, 0}, {2, 0, 700, 300, 0}});
    frame({{1, 1, 600, 300, 0}, {2, 1, 800, 300, 0}});
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kZooming);
    EXPECT_FLOAT_EQ(world.map->CameraTarget().z, -10.0f) << "spread apart: no nearer than the page";
    frame({{1, 2, 600, 300, 0}, {2, 3, 800, 300, 0}});
    EXPECT_EQ(world.map->get_ViewMode(), MapSession::kPageView) << "the pinch ended apart: back on the nearest page";
    frame({{1, 1, 600, 500, 0}});
    frame({{1, 3, 600, 500, 0}});
    EXPECT_EQ(world.map->get_ShownPage(), 0) << "the finger left from the pinch drags nothing";
}
} // namespace
