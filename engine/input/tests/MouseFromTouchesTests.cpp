#include "engine/input/PublishedTouches.h"
#include "engine/input/tests/InputTestSupport.h"
#include "engine/objects/GUIEventManager.h"

namespace
{
const float kMouseTestScreenHeight = 1000;

Touch MakePublishedTouch(int32_t finger, float x, float y, int32_t phase)
{
    Touch touch{};
    touch.fingerId = finger;
    touch.position = Vector2f(x, y);
    touch.phase = phase;
    touch.tapCount = 1;
    return touch;
}

std::vector<GUIEventRecord> DrainMouseGUIEvents()
{
    std::vector<GUIEventRecord> events;
    GUIEventRecord event;
    while (GetGUIEventManager().PopEvent(event))
        events.push_back(event);
    return events;
}
}

class MouseFromTouchesTest : public InputManagerTest
{
protected:
    void SetUp() override
    {
        InputManagerTest::SetUp();
        GetGUIEventManager().Clear();
        PublishTouches(nullptr, 0);
    }
    void Frame(std::initializer_list<Touch> touches)
    {
        std::vector<Touch> list(touches);
        PublishTouches(list.data(), uint32_t(list.size()));
        input->UpdateMouseFromTouches(0, kMouseTestScreenHeight);
    }
};

TEST_F(MouseFromTouchesTest, TwoTouchesHoldTwoButtonsAndLiftingOneReleasesTheSecond)
{
    Frame({MakePublishedTouch(0, 100, 200, kTouchBegan), MakePublishedTouch(1, 300, 400, kTouchBegan)});
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_TRUE(input->GetKey(324));
    EXPECT_EQ(input->GetMousePosition().x, 200.0f);
    EXPECT_EQ(input->GetMousePosition().y, 300.0f);
    std::vector<GUIEventRecord> began = DrainMouseGUIEvents();
    ASSERT_EQ(began.size(), 3u); // move, button 0 down, button 1 down
    EXPECT_EQ(began[0].type, kGUIEventPointerMove);
    EXPECT_EQ(began[1].type, kGUIEventPointerDown);
    EXPECT_EQ(began[1].button, 0);
    EXPECT_EQ(began[1].mousePosition.y, kMouseTestScreenHeight - 300);
    EXPECT_EQ(began[2].button, 1);

    input->InputEndFrame();
    Frame({MakePublishedTouch(0, 100, 200, kTouchStationary), MakePublishedTouch(1, 300, 400, kTouchEnded)});
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_FALSE(input->GetKey(324));
    EXPECT_TRUE(input->GetKeyUp(324));
    std::vector<GUIEventRecord> lifted = DrainMouseGUIEvents();
    ASSERT_EQ(lifted.size(), 2u); // no motion: only button 1's up and the far up
    EXPECT_EQ(lifted[0].type, kGUIEventPointerUp);
    EXPECT_EQ(lifted[0].button, 1);
    EXPECT_EQ(lifted[1].type, kGUIEventPointerUp);
    EXPECT_EQ(lifted[1].mousePosition.x, 3.4028235e38f);
    EXPECT_EQ(lifted[1].mousePosition.y, 3.4028235e38f);
}

TEST_F(MouseFromTouchesTest, MovingAHeldTouchDragsWithShiftAsModifier)
{
    Frame({MakePublishedTouch(0, 10, 10, kTouchBegan)});
    DrainMouseGUIEvents();
    input->SetKeyState(304, true);
    Frame({MakePublishedTouch(0, 20, 15, kTouchMoved)});
    std::vector<GUIEventRecord> events = DrainMouseGUIEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kGUIEventPointerDrag);
    EXPECT_EQ(events[0].delta.x, 10.0f);
    EXPECT_EQ(events[0].delta.y, 5.0f);
    EXPECT_EQ(events[0].modifiers, int32_t(kGUIModifierShift));
    EXPECT_EQ(events[0].pressure, 1.0f);
}

TEST_F(MouseFromTouchesTest, WithoutSimulationTouchesMoveTheMouseButHoldNoButton)
{
    input->SetSimulateMouseWithTouches(false);
    Frame({MakePublishedTouch(0, 50, 60, kTouchBegan)});
    EXPECT_FALSE(input->GetKey(323));
    EXPECT_EQ(input->GetMousePosition().x, 50.0f);
    EXPECT_FALSE(DrainMouseGUIEvents().empty());
}

TEST_F(MouseFromTouchesTest, ACancelledTouchSendsTheMouseFarAway)
{
    Frame({MakePublishedTouch(0, 50, 60, kTouchMoved), MakePublishedTouch(1, 70, 80, kTouchCancelled)});
    EXPECT_EQ(input->GetMousePosition().x, 3.4028235e38f / 2);
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_FALSE(input->GetKey(324));
}
