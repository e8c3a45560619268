// Scroll views over a 600 x 600 view and a 600 x 1800 content hanging from its top, seen
// without a camera: rubber-band drags and the spring back, inertia at two frame rates, clamped
// bounds, wheel axes, small normalized changes and a frame of no time; the bar layout over a scroll
// view with its viewport and bars as children.
#include <cmath>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "engine/core/logging/LogCapture.h"
#include "packages/ui-toolkit/core/ScrollRect.h"
#include "packages/ui-toolkit/testing/ToolkitWorld.h"
#include "packages/ui-toolkit/tests/ToolkitScene.h"

namespace UIToolkitTests
{
namespace
{
using namespace RederEngine::UI;

class ScrollRectTest : public ToolkitSceneTest
{
protected:
    void SetUp() override
    {
        ToolkitSceneTest::SetUp();
        m_System = Object("Events")->AddComponent<EventSystem>();
        Ref<RE::GameObject> view = Object("View");
        view->GetComponent<RE::RectTransform>()->set_sizeDelta(RE::Vector2{600, 600});
        Ref<RE::GameObject> content = Object("Content");
        content->get_transform()->SetParent(view->get_transform(), false);
        m_Content = content->GetComponent<RE::RectTransform>();
        m_Content->set_anchorMin(RE::Vector2{0.5f, 1});
        m_Content->set_anchorMax(RE::Vector2{0.5f, 1});
        m_Content->set_pivot(RE::Vector2{0.5f, 1});
        m_Content->set_sizeDelta(RE::Vector2{600, 1800});
        m_Content->set_anchoredPosition(RE::Vector2{0, 0});
        m_Scroll = view->AddComponent<ScrollRect>();
        m_Scroll->set_content(m_Content);
        m_Scroll->m_Horizontal = false;
        m_Pointer = New<PointerEventRecord>(m_System);
    }
    Ref<RE::GameObject> Object(const char* name)
    {
        return static_cast<RE::GameObject*>(GetOrCreateManagedObject(CreateGameObject(name, {"RectTransform"})));
    }
    void Frame(float dt)
    {
        ToolkitTesting::s_UnscaledDeltaTime = dt;
        m_Scroll->LateUpdate();
    }
    void DragBy(float dy)
    {
        m_Pointer->position = RE::Vector2{0, 0};
        m_Scroll->HandleBeginDrag(m_Pointer);
        m_Pointer->position = RE::Vector2{0, dy};
        m_Scroll->HandleDrag(m_Pointer);
    }
    float Y() { return m_Content->get_anchoredPosition().y; }
    Ref<Scrollbar> Bar(const char* name, Ref<RE::GameObject> parent, RE::Vector2 size)
    {
        Ref<RE::GameObject> object = Object(name);
        object->get_transform()->SetParent(parent->get_transform(), false);
        object->GetComponent<RE::RectTransform>()->set_sizeDelta(size);
        return object->AddComponent<Scrollbar>();
    }

    Ref<EventSystem> m_System;
    Ref<RE::RectTransform> m_Content;
    Ref<ScrollRect> m_Scroll;
    Ref<PointerEventRecord> m_Pointer;
};

TEST_F(ScrollRectTest, AnElasticDragPastTheEdgeIsPulledBackByTheRubberBandAndSpringsBack)
{
    DragBy(-300);
    EXPECT_NEAR(-129.4f, Y(), 0.1f) << "600 x (1 - 1 / (300 x 0.55 / 600 + 1))";
    m_Scroll->HandleEndDrag(m_Pointer);
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame(1.0f / 60);
    EXPECT_NEAR(0.0f, Y(), 0.5f);
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y);

    m_Scroll->set_movementType(ScrollMovement::Clamped);
    DragBy(-300);
    EXPECT_EQ(0.0f, Y()) << "a clamped view never passes the edge";
    m_Pointer->scrollDelta = RE::Vector2{0, 50};
    m_Scroll->HandleScroll(m_Pointer);
    EXPECT_EQ(0.0f, Y());
}

TEST_F(ScrollRectTest, CoastingKeepsTheDecelerationRateOfItsVelocityAfterASecondAtAnyFrameRate)
{
    m_Scroll->set_movementType(ScrollMovement::Unrestricted);
    for (int32_t rate : {30, 60})
    {
        m_Scroll->set_velocity(RE::Vector2{0, 1000});
        for (int32_t frame = 0; frame < rate; ++frame)
            Frame(1.0f / float(rate));
        EXPECT_NEAR(135.0f, m_Scroll->get_velocity().y, 5.0f) << rate << " frames a second";
    }
    m_Scroll->set_velocity(RE::Vector2{0, 0.9f});
    Frame(1.0f / 60);
    EXPECT_EQ(0.0f, m_Scroll->get_velocity().y) << "under 1 unit a second stops";

    m_Pointer->position = RE::Vector2{0, 0};
    m_Scroll->HandleBeginDrag(m_Pointer);
    Frame(0);
    EXPECT_TRUE(std::isfinite(m_Scroll->get_velocity().y) && std::isfinite(Y())) << "a frame of no time";
}

TEST_F(ScrollRectTest, AVerticalViewTakesTheLargerHorizontalWheelAndIgnoresTinyNormalizedChanges)
{
    m_Pointer->scrollDelta = RE::Vector2{-40, 10};
    m_Scroll->HandleScroll(m_Pointer);
    EXPECT_EQ(-40.0f, Y()) << "the horizontal wheel scrolls a vertical-only view";
    EXPECT_EQ(0.0f, m_Content->get_anchoredPosition().x);

    m_Content->set_anchoredPosition(RE::Vector2{0, 600});
    const float normalized = m_Scroll->VerticalNormalizedPosition();
    EXPECT_NEAR(0.5f, normalized, 1e-5f) << "600 of the 1200 hidden units";
    m_Scroll->SetNormalizedAxis(normalized + 0.005f / 1200, 1);
    EXPECT_EQ(600.0f, Y()) << "0.005 units is too small a change";
    m_Scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(900.0f, Y(), 1e-3f);
}

TEST_F(ScrollRectTest, ABarOfAScrollViewWithoutContentMovesNothing)
{
    Ref<Scrollbar> vertical = Bar("Vertical", m_Scroll->get_gameObject(), RE::Vector2{20, 600});
    m_Scroll->set_verticalScrollbar(vertical);
    m_Scroll->set_content(nullptr);
    LogCapture log;
    vertical->set_value(0.75f);
    m_Scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_EQ(0u, log.Count()) << "no error reports";
    EXPECT_EQ(0.0f, Y());
}
TEST_F(ScrollRectTest, AStepBarMovesTheContentToItsNearestStepAndBarsShowByTheirVisibility)
{
    Ref<RE::GameObject> view = m_Scroll->get_gameObject();
    Ref<Scrollbar> vertical = Bar("Vertical", view, RE::Vector2{20, 600});
    Ref<Scrollbar> horizontal = Bar("Horizontal", view, RE::Vector2{600, 20});
    vertical->set_direction(BarDirection::BottomToTop);
    vertical->set_numberOfSteps(3);
    m_Scroll->set_verticalScrollbar(vertical);
    m_Scroll->set_horizontalScrollbar(horizontal);
    vertical->set_value(0.3f);
    EXPECT_NEAR(600.0f, Y(), 1e-3f) << "0.3 is stepped to 0.5, half of the 1200 hidden units";

    m_Scroll->m_VerticalBarVisibility = BarVisibility::AutoHide;
    Frame(1.0f / 60);
    EXPECT_TRUE(vertical->get_gameObject()->get_activeSelf()) << "1800 overflows 600";
    EXPECT_FALSE(horizontal->get_gameObject()->get_activeSelf()) << "a permanent bar of a disabled axis hides";
    m_Scroll->m_Horizontal = true;
    m_Content->set_sizeDelta(RE::Vector2{600, 600.005f});
    m_Content->set_anchoredPosition(RE::Vector2{0, 0});
    Frame(1.0f / 60);
    EXPECT_FALSE(vertical->get_gameObject()->get_activeSelf()) << "fits within 0.01";
    EXPECT_TRUE(horizontal->get_gameObject()->get_activeSelf()) << "permanent with its axis enabled, though nothing overflows";
    ToolkitTesting::s_IsPlaying = false;
    Frame(1.0f / 60);
    EXPECT_TRUE(vertical->get_gameObject()->get_activeSelf()) << "outside play mode scrolling counts as needed";
}

// A 600 x 600 scroll view, its viewport and bars in the expanding mode as its children: a vertical
// bar 20 wide, a horizontal one 30 high.
class ScrollBarLayoutTest : public ScrollRectTest
{
protected:
    void SetUp() override
    {
        ScrollRectTest::SetUp();
        Ref<RE::GameObject> view = m_Scroll->get_gameObject();
        Ref<RE::GameObject> port = Object("Viewport");
        port->get_transform()->SetParent(view->get_transform(), false);
        m_Port = port->GetComponent<RE::RectTransform>();
        m_Port->set_sizeDelta(RE::Vector2{100, 100});
        m_Content->get_transform()->SetParent(port->get_transform(), false);
        m_Scroll->m_Horizontal = true;
        m_Scroll->set_viewport(m_Port);
        m_Vertical = Bar("Vertical", view, RE::Vector2{20, 600});
        m_Horizontal = Bar("Horizontal", view, RE::Vector2{600, 30});
        m_Scroll->set_verticalScrollbar(m_Vertical);
        m_Scroll->set_horizontalScrollbar(m_Horizontal);
        m_Scroll->m_VerticalBarVisibility = BarVisibility::AutoHideAndExpandViewport;
        m_Scroll->m_HorizontalBarVisibility = BarVisibility::AutoHideAndExpandViewport;
    }
    void Layout(RE::Vector2 contentSize)
    {
        m_Content->set_sizeDelta(contentSize);
        m_Scroll->Rebuild(RebuildStage::BeforeLayout);
        m_Scroll->DriveHorizontal();
        m_Scroll->DriveVertical();
    }
    static std::vector<float> Delta(const Ref<RE::RectTransform>& rect) { return Pair(rect->get_sizeDelta()); }
    static std::vector<float> Pair(RE::Vector2 v) { return {v.x, v.y}; }
    static Ref<RE::RectTransform> RectOf(const Ref<Scrollbar>& bar) { return bar->GetComponent<RE::RectTransform>(); }

    Ref<RE::RectTransform> m_Port;
    Ref<Scrollbar> m_Vertical;
    Ref<Scrollbar> m_Horizontal;
};

TEST_F(ScrollBarLayoutTest, TheViewportFillsTheViewAndGivesRoomOnlyToTheBarsThatAreNeeded)
{
    struct Case
    {
        RE::Vector2 content;
        std::vector<float> viewportDelta, horizontalBarDelta, verticalBarDelta;
        const char* why;
    };
    const Case cases[] = {
        {{500, 1800}, {-20, 0}, {-20, 30}, {20, 0}, "a vertical overflow narrows the view and the horizontal bar"},
        {{500, 500}, {0, 0}, {0, 30}, {20, 0}, "nothing overflows: the viewport fills the view"},
        {{700, 590}, {-20, -30}, {-20, 30}, {20, -30}, "the horizontal bar's room makes the 590 high content overflow"},
    };
    for (const Case& c : cases)
    {
        Layout(c.content);
        EXPECT_EQ(c.viewportDelta, Delta(m_Port)) << c.why;
        EXPECT_EQ(Pair({0, 0}), Pair(m_Port->get_anchorMin())) << c.why;
        EXPECT_EQ(Pair({1, 1}), Pair(m_Port->get_anchorMax())) << c.why;
        EXPECT_EQ(c.horizontalBarDelta, Delta(RectOf(m_Horizontal))) << c.why;
        EXPECT_EQ(c.verticalBarDelta, Delta(RectOf(m_Vertical))) << c.why;
    }
    EXPECT_EQ(Pair({0, 0.5f}), Pair(RectOf(m_Horizontal)->get_anchorMin())) << "stretched along x, y kept";
    EXPECT_EQ(Pair({0.5f, 1}), Pair(RectOf(m_Vertical)->get_anchorMax()));
}

TEST_F(ScrollBarLayoutTest, BarSettingsSetThroughTheirPropertiesQueueTheirRebuildAndReachTheLayout)
{
    UIRebuildScheduler::DequeueElement(m_Scroll);
    m_Scroll->set_verticalBarSpacing(5);
    EXPECT_TRUE(UIRebuildScheduler::TryQueueLayoutRebuild(m_Scroll)) << "a spacing change asks only for a layout";
    UIRebuildScheduler::DequeueElement(m_Scroll);
    m_Scroll->set_verticalBarVisibility(BarVisibility::AutoHide);
    EXPECT_FALSE(UIRebuildScheduler::TryQueueLayoutRebuild(m_Scroll)) << "a visibility change also recaches the bars";
    m_Scroll->set_verticalBarVisibility(BarVisibility::AutoHideAndExpandViewport);
    Layout(RE::Vector2{500, 1800});
    EXPECT_EQ(Pair({-25, 0}), Delta(m_Port)) << "the vertical bar's 20 and its 5 of spacing";
    EXPECT_EQ(5.0f, m_Scroll->get_verticalBarSpacing());
}

TEST_F(ScrollBarLayoutTest, ABarThatIsNotADirectChildTurnsTheExpandingModeIntoAutoHide)
{
    Ref<RE::GameObject> holder = Object("Holder");
    holder->get_transform()->SetParent(m_Scroll->get_transform(), false);
    m_Horizontal->get_transform()->SetParent(holder->get_transform(), false);
    Layout(RE::Vector2{50, 1800});
    EXPECT_EQ(Pair({100, 100}), Delta(m_Port)) << "the viewport is left alone";
    EXPECT_EQ(Pair({20, 600}), Delta(RectOf(m_Vertical)));
    Frame(1.0f / 60);
    EXPECT_FALSE(m_Horizontal->get_gameObject()->get_activeSelf()) << "50 fits the 100 wide view";
    EXPECT_TRUE(m_Vertical->get_gameObject()->get_activeSelf());
}
} // namespace
} // namespace UIToolkitTests
