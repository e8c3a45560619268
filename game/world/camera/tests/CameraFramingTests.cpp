// Framing views: the off-centre projection of a window, the layers the main camera stops drawing,
// the window's hit test, and the scrolling view's drag, rubber band and spring.
#include <string>
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/world/camera/CameraFraming.h"
#include "game/world/camera/tests/CameraWorld.h"
#include "game/services/input/TouchInputManager.h"

namespace CameraTests
{
using RederEngine::Vector2;
using RederEngine::Vector3;

class CameraFramingTest : public CameraWorldTest
{
protected:
    template<class T>
    Ref<T> MakeView(RederEngine::Rect rect)
    {
        Ref<T> view = New<RederEngine::GameObject>(Str("view"))->AddComponent<T>();
        view->viewportRect = rect;
        view->planeDistance = 10.0f;
        view->Start();
        return view;
    }
    // From the main camera toward the point of the window's plane at the local point.
    static RederEngine::Ray RayTo(const Ref<CameraFraming>& view, Vector2 local)
    {
        const Vector3 window = view->get_transform()->get_position();
        const Vector3 from = RederEngine::Camera::get_main()->get_transform()->get_position();
        RederEngine::Ray ray;
        ray.ctor(from, Vector3{window.x + local.x, window.y + local.y, window.z} - from);
        return ray;
    }
};

TEST_F(CameraFramingTest, AWindowCutsTheMainFrustumDownToItsRectangle)
{
    Ref<CameraFraming> full = MakeView<CameraFraming>({0.0f, 0.0f, 1.0f, 1.0f});
    const RederEngine::Matrix4x4 symmetric = full->viewCamera->get_projectionMatrix();
    EXPECT_FLOAT_EQ(0.0f, symmetric.e02);
    EXPECT_FLOAT_EQ(0.0f, symmetric.e12);
    EXPECT_FLOAT_EQ(-1.0f, symmetric.e32);
    EXPECT_NEAR(2.0f * 10.0f * 0.57735f, full->get_Size().y, 1e-3f); // the view's height at the plane
    ExpectNear({0.0f, 0.0f, 10.0f}, full->get_transform()->get_localPosition());

    Ref<CameraFraming> left = MakeView<CameraFraming>({0.0f, 0.0f, 0.5f, 1.0f});
    EXPECT_FLOAT_EQ(-1.0f, left->viewCamera->get_projectionMatrix().e02);
    EXPECT_NEAR(-full->get_Size().x * 0.25f, left->get_transform()->get_localPosition().x, 1e-3f);
    EXPECT_NEAR(full->get_Size().x * 0.5f, left->get_Size().x, 1e-3f);
}

TEST_F(CameraFramingTest, AnEmptyRectangleIsNotAppliedAtStart)
{
    Ref<CameraFraming> view = MakeView<CameraFraming>({0.2f, 0.2f, 0.0f, 0.5f});
    EXPECT_FLOAT_EQ(0.0f, view->get_Size().x);
    EXPECT_EQ(-1, view->get_Layer());
}

TEST_F(CameraFramingTest, OwnedLayersLeaveTheMainCamerasCullingMask)
{
    Ref<CameraFraming> a = MakeView<CameraFraming>({0.0f, 0.0f, 0.5f, 1.0f});
    Ref<CameraFraming> b = MakeView<CameraFraming>({0.5f, 0.0f, 0.5f, 1.0f});
    Ref<CameraFraming> none = MakeView<CameraFraming>({0.0f, 0.0f, 1.0f, 0.5f});
    a->set_Layer(8);
    b->set_Layer(9);
    none->set_Layer(-1);
    EXPECT_EQ(static_cast<int32_t>(~((1u << 8) | (1u << 9))), MainCamera()->get_cullingMask());
    a->OnDestroy();
    CameraFraming::UpdateCullingMask();
    EXPECT_EQ(static_cast<int32_t>(~(1u << 9)), MainCamera()->get_cullingMask());
}

TEST_F(CameraFramingTest, TheHitTestFindsTheRaysPointOnTheWindowsPlane)
{
    Ref<CameraFraming> view = MakeView<CameraFraming>({0.0f, 0.0f, 0.5f, 1.0f});
    Vector2 local;
    EXPECT_TRUE(view->HitTest(RayTo(view, {1.0f, -2.0f}), local));
    EXPECT_NEAR(1.0f, local.x, 1e-3f);
    EXPECT_NEAR(-2.0f, local.y, 1e-3f);
    EXPECT_FALSE(view->HitTest(RayTo(view, {view->get_Size().x, 0.0f}), local));
    RederEngine::Ray along;
    along.ctor({0.0f, 0.0f, -10.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(view->HitTest(along, local));
}

TEST_F(CameraFramingTest, APlacementIsTheRectanglesCentreAndSize)
{
    Ref<CameraFraming> view = MakeView<CameraFraming>({0.0f, 0.0f, 1.0f, 1.0f});
    view->SetPlacement({{0.5f, 0.25f}, {0.5f, 0.5f}, true});
    const ViewPlacement placement = view->GetPlacement();
    EXPECT_FLOAT_EQ(0.25f, view->get_ViewportRect().m_XMin);
    EXPECT_FLOAT_EQ(0.375f, view->get_ViewportRect().m_YMin);
    EXPECT_FLOAT_EQ(0.5f, placement.position.x);
    EXPECT_FLOAT_EQ(0.25f, placement.scale.y);
    EXPECT_TRUE(placement.normalised);
}

TEST_F(CameraFramingTest, DraggingPastAnEndMovesFortyPercentAndTheSpringStopsAtTheEdge)
{
    Ref<ScrollingFraming> view = MakeView<ScrollingFraming>({0.0f, 0.0f, 1.0f, 1.0f});
    view->SetContentLength(1, 5.0f); // shorter than the view
    ASSERT_TRUE(view->TouchBegan(RayTo(view, {0.0f, 0.0f})));
    Tick();
    view->TouchMoved(RayTo(view, {2.0f, 0.0f}));
    EXPECT_NEAR(2.0f, view->get_ScrollOffset().x, 1e-3f);
    Tick();
    view->TouchMoved(RayTo(view, {4.0f, 0.0f}));
    EXPECT_NEAR(2.8f, view->get_ScrollOffset().x, 1e-3f);
    view->TouchEnded(RayTo(view, {4.0f, 0.0f}));
    for (int32_t frame = 0; frame < 600 && view->get_ScrollOffset().x != 0.0f; ++frame)
    {
        Tick();
        view->Coast();
        ASSERT_GE(view->get_ScrollOffset().x, 0.0f) << frame;
    }
    EXPECT_EQ(0.0f, view->get_ScrollOffset().x);
    EXPECT_EQ(0.0f, view->velocity.x);
    EXPECT_EQ(0.0f, view->get_ScrollOffset().y); // horizontal only
}

TEST_F(CameraFramingTest, AStartedWindowTakesItsDragsFromTheTouchDispatcherUntilDestroyed)
{
    Ref<ScrollingFraming> view = MakeView<ScrollingFraming>({0.0f, 0.0f, 1.0f, 1.0f});
    view->SetContentLength(1, 5.0f);
    Ref<TouchInputManager> touches = TouchInputManager::get_Instance();
    touches->TouchBegan(0, RayTo(view, {20.0f, 0.0f}), TouchEventArgs::kDirect, nullptr, 0.0f, 0.0f);
    EXPECT_FALSE(view->get_IsPressed()) << "a touch outside the window is refused";
    touches->TouchBegan(1, RayTo(view, {0.0f, 0.0f}), TouchEventArgs::kDirect, nullptr, 0.0f, 0.0f);
    EXPECT_TRUE(view->get_IsPressed());
    Tick();
    touches->TouchMoved(1, RayTo(view, {2.0f, 0.0f}), TouchEventArgs::kDirect, 0.0f, 0.0f);
    EXPECT_NEAR(2.0f, view->get_ScrollOffset().x, 1e-3f);
    touches->TouchEnded(1, RayTo(view, {2.0f, 0.0f}), 0.0f, 0.0f);
    EXPECT_FALSE(view->get_IsPressed());

    RederEngine::Object::DestroyImmediate(view->get_gameObject());
    EXPECT_EQ(0, touches->targets->get_Count());
}

TEST_F(CameraFramingTest, OnlyTheVerticalAxisScrollsWhenItAloneIsSet)
{
    Ref<ScrollingFraming> view = MakeView<ScrollingFraming>({0.0f, 0.0f, 1.0f, 1.0f});
    view->axes = ScrollingFraming::kVertical;
    view->SetContentLength(2, 100.0f);
    ASSERT_TRUE(view->TouchBegan(RayTo(view, {0.0f, 0.0f})));
    Tick();
    view->TouchMoved(RayTo(view, {3.0f, 1.0f}));
    EXPECT_EQ(0.0f, view->get_ScrollOffset().x);
    EXPECT_NEAR(1.0f, view->get_ScrollOffset().y, 1e-3f);
}

TEST_F(CameraFramingTest, AContentAxisOtherThanOneOrTwoFailsNamingIt)
{
    // A length given before start is kept for it.
    Ref<RederEngine::GameObject> waiting = New<RederEngine::GameObject>(Str("waiting"));
    waiting->SetActive(false);
    Ref<ScrollingFraming> unstarted = waiting->AddComponent<ScrollingFraming>();
    unstarted->SetContentLength(1, 5.0f);
    EXPECT_EQ(unstarted->GetContentLength(1), 5.0f);

    Ref<ScrollingFraming> view = MakeView<ScrollingFraming>({0.0f, 0.0f, 1.0f, 1.0f});
    for (int32_t axis : {0, 3})
    {
        try
        {
            view->SetContentLength(axis, 1.0f);
            ADD_FAILURE() << axis;
        }
        catch (const ThrownException& thrown)
        {
            Ref<System::ArgumentOutOfRangeException> error = thrown.As<System::ArgumentOutOfRangeException>();
            ASSERT_TRUE(error);
            EXPECT_NE(std::string::npos, error->get_Message()->ToUtf8().find(std::to_string(axis)));
        }
    }
}
} // namespace CameraTests
