// Scroll views over a 600 x 600 view and a 600 x 1800 content hanging from its top, seen
// without a camera: rubber-band drags and the spring back, inertia at two frame rates, clamped
// bounds, wheel axes, small normalized changes and a frame of no time.
#include <cmath>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "packages/ui-toolkit/core/ScrollRect.h"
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
    m_Scroll->SetNormalizedAxis(0.25f, 1);
    EXPECT_NEAR(900.0f, Y(), 1e-3f);
}
} // namespace
} // namespace UIToolkitTests
