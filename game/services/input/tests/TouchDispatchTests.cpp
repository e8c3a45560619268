#include <gtest/gtest.h>
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/physics3d/Collider.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/TouchInputManager.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/tests/SceneDouble.h"

using GameTests::Input;
using GameTests::InputFrame;
using GameTests::ProbeTarget;
using Log = std::vector<std::string>;

namespace
{
class TouchDispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GameTests::ResetScene();
        GameTests::ResetInput();
        StaticsOf<TouchInputManager>() = {};
        StaticsOf<TouchTarget>() = {};
        TouchInputManager::SetPointerOverUiTest(nullptr);
        GameTests::MakeMainCamera(true);
        ProbeTarget::TakeLog();
    }
    void TearDown() override { TouchInputManager::SetPointerOverUiTest(nullptr); }

    // A probe whose 2D collider covers the square of half-size around (x, y), on the plane z.
    Ref<ProbeTarget> Target(const char* name, int32_t order, float x = 0.0f, float y = 0.0f, float half = 50.0f, float z = 0.0f)
    {
        Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str(name));
        owner->get_transform()->set_position({x, y, z});
        Ref<RederEngine::BoxCollider2D> collider = owner->AddComponent<RederEngine::BoxCollider2D>();
        GameTests::SetColliderRect(collider, x - half, y - half, x + half, y + half);
        Ref<ProbeTarget> target = owner->AddComponent<ProbeTarget>();
        target->set_Order(order);
        target->Start();
        return target;
    }
    // One frame of touches.
    void Frame(std::vector<InputFrame::TouchPoint> touches)
    {
        Input().touches = std::move(touches);
        TouchInputManager::get_Instance()->Update();
        Input().touches.clear();
    }
    void MouseFrame(bool down, bool held, bool up, float x, float y)
    {
        Input().mouseDown[0] = down;
        Input().mouseHeld[0] = held;
        Input().mouseUp[0] = up;
        Input().mouseX = x;
        Input().mouseY = y;
        TouchInputManager::get_Instance()->Update();
    }
};

TEST_F(TouchDispatchTest, ANewTouchGoesByOrderUntilATakerSwallowsIt)
{
    Ref<ProbeTarget> second = Target("B", 2);
    Ref<ProbeTarget> first = Target("A", 1);
    Frame({{1, 0, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed"}));
    EXPECT_TRUE(first->get_IsPressed());
    EXPECT_FALSE(second->get_IsPressed());
    Frame({{1, 3, 0, 0, 0}});
    ProbeTarget::TakeLog();

    first->SwallowTouches = false;
    Frame({{2, 0, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed", "B pressed"}));
    Frame({{2, 3, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A ended", "A released", "A tapped", "B ended", "B released", "B tapped"}));
    EXPECT_EQ(TouchInputManager::ActiveTouchCount(), 0);
}

TEST_F(TouchDispatchTest, ATargetThatDoesNotTakeATouchNeverStopsTheOffer)
{
    Target("Missed", 1, 500.0f, 500.0f);
    Target("Hidden", 2)->get_gameObject()->SetActive(false);
    Ref<ProbeTarget> off = Target("Off", 3);
    off->set_enabled(false);
    Target("Taker", 4);
    Frame({{1, 0, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"Taker pressed"}));
}

TEST_F(TouchDispatchTest, TouchesOverTheUiReachNoTargetButIndirectTouchesSkipTheTest)
{
    Target("A", 1);
    TouchInputManager::SetPointerOverUiTest([](int32_t) { return true; });
    Frame({{1, 0, 0, 0, 0}});
    Frame({{1, 1, 0, 0, 0}});
    Frame({{1, 3, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), Log{});
    EXPECT_EQ(TouchInputManager::ActiveTouchCount(), 0);

    // A remote's touch surface is not over the UI, and default targets refuse it.
    Frame({{2, 0, 0, 0, 1}});
    EXPECT_EQ(ProbeTarget::TakeLog(), Log{});
    EXPECT_EQ(TouchInputManager::ActiveTouchCount(), 1);
}

TEST_F(TouchDispatchTest, A2DTargetIsHitWhereThePerspectiveRayCrossesItsOwnPlane)
{
    GameTests::ResetInput();
    GameTests::MakeMainCamera(false);
    // Half a screen height right of centre the ray runs at 0.5 units per unit of depth: it meets
    // z = 5 at x = 7.5 and z = 0 at x = 5.
    Target("Deep", 1, 7.5f, 0.0f, 0.5f, 5.0f);
    Frame({{1, 0, 820, 360, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"Deep pressed"}));
    RederEngine::Ray ray{};
    ASSERT_TRUE(TouchInputManager::get_Instance()->TryGetTouchRay(1, ray));
    EXPECT_FLOAT_EQ(ray.m_Origin.z, -10.0f) << "perspective rays start at the camera";
    EXPECT_FALSE(TouchInputManager::get_Instance()->TryGetTouchRay(7, ray));
}

TEST_F(TouchDispatchTest, AThreeDColliderIsAskedBeforeATwoDOne)
{
    // The 2D collider would be hit; the 3D one, which the target prefers, is not until moved.
    Ref<RederEngine::GameObject> owner = New<RederEngine::GameObject>(Str("Solid"));
    Ref<RederEngine::BoxCollider2D> flat = owner->AddComponent<RederEngine::BoxCollider2D>();
    GameTests::SetColliderRect(flat, -50, -50, 50, 50);
    Ref<RederEngine::BoxCollider> box = owner->AddComponent<RederEngine::BoxCollider>();
    GameTests::SetColliderBox(box, {400, 400, -1}, {500, 500, 1});
    Ref<ProbeTarget> target = owner->AddComponent<ProbeTarget>();
    target->Start();
    Frame({{1, 0, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), Log{});
    Frame({{2, 0, 450, 450, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"Solid pressed"}));
}

TEST_F(TouchDispatchTest, TapsNeedTheReleaseOverTheTargetHoweverFarTheTouchWandered)
{
    Target("A", 1);
    Frame({{1, 0, 0, 0, 0}});
    Frame({{1, 1, 300, 0, 0}});
    Frame({{1, 3, 300, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed", "A moved", "A ended", "A released"}));

    Frame({{1, 0, 0, 0, 0}});
    Frame({{1, 1, 300, 0, 0}});
    Frame({{1, 2, 10, 0, 0}});
    Frame({{1, 3, 10, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed", "A moved", "A moved", "A ended", "A released", "A tapped"}));
}

TEST_F(TouchDispatchTest, ATouchTurningPastMaxTravelIsHandedToTheOtherTargets)
{
    GameTests::ResetInput();
    GameTests::MakeMainCamera(false);
    Ref<ProbeTarget> first = Target("T1", 1, 0.0f, 0.0f, 1.0f);
    first->MaxTravel = 0.01f;
    Target("T2", 2, 0.0f, 0.0f, 1000.0f);
    Frame({{1, 0, 640, 360, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"T1 pressed"}));
    Frame({{1, 1, 900, 360, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"T1 moved", "T1 ended handed-over", "T1 released", "T2 pressed", "T1 ended handed-over", "T1 released"}));
    Frame({{1, 3, 900, 360, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"T2 ended", "T2 released", "T2 tapped"})) << "the new record holds only T2";
}

TEST_F(TouchDispatchTest, ASecondBeganEndsTheOldRecordAndFocusLossEndsEveryPointer)
{
    Target("A", 1);
    Frame({{1, 0, 0, 0, 0}});
    Frame({{1, 0, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed", "A ended", "A released", "A tapped", "A pressed"}));

    Frame({{2, 0, 400, 0, 0}, {3, 0, 10, 10, 0}});
    ProbeTarget::TakeLog();
    TouchInputManager::get_Instance()->EndAllTouches(true);
    EXPECT_EQ(TouchInputManager::ActiveTouchCount(), 3);
    TouchInputManager::get_Instance()->EndAllTouches(false);
    EXPECT_EQ(TouchInputManager::ActiveTouchCount(), 0);
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A ended", "A released", "A tapped", "A ended", "A released", "A tapped"}));
}

TEST_F(TouchDispatchTest, TheMouseIsTwoPointersAndInjectedTouchesComeBetweenRealOnesAndTheMouse)
{
    Target("A", 1);
    MouseFrame(true, false, true, 0, 0);
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed", "A ended", "A released", "A tapped"}));
    MouseFrame(true, true, false, 0, 0);
    MouseFrame(false, true, false, 0, 0);
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed", "A moved", "A moved"}));
    RederEngine::Ray ray{};
    EXPECT_TRUE(TouchInputManager::get_Instance()->TryGetTouchRay(TouchInputManager::kMousePointer, ray));

    // While injected touches exist the mouse is not read, and real touches win over them.
    Ref<System::Array<InjectedTouch>> injected = System::Array<InjectedTouch>::New(1);
    injected->begin()[0] = InjectedTouch{7, 0, 500, 500, 0};
    TouchInputManager::get_Instance()->InjectedTouches = injected;
    MouseFrame(false, false, true, 0, 0);
    EXPECT_EQ(ProbeTarget::TakeLog(), Log{}) << "the mouse's release was not read";
    EXPECT_TRUE(TouchInputManager::get_Instance()->TryGetTouchRay(7, ray));
    Frame({{8, 0, 0, 0, 0}});
    EXPECT_EQ(ProbeTarget::TakeLog(), (Log{"A pressed"}));
    EXPECT_EQ(TouchInputManager::ActiveTouchCount(), 3);
}
} // namespace
