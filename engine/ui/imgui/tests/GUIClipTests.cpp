#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/imgui/tests/GUITestSupport.h"

namespace
{
using namespace gui_test;

class GUIClipTest : public GUITest
{
protected:
    GUIClipState& Clip() { return GetGUIState(0).GetClipState(); }
    GUIEvent& Event() { return GetGUIState(0).GetEvent(); }
    void Begin(int64_t type, float x, float y)
    {
        Event() = MakeEvent(type, x, y);
        Clip().BeginOnGUI(Event());
    }
    void Push(const Rectf& rect, Vector2f scroll = Vector2f(0, 0)) { Clip().Push(Event(), rect, scroll, Vector2f(0, 0), false); }
};

TEST_F(GUIClipTest, AnEmptyStackWithIdentityShowsTheUnboundedArea)
{
    Begin(kGUIEventLayout, 0, 0);
    EXPECT_EQ(Clip().GetVisibleRect(), Rectf(-10000, -10000, 40000, 40000));
    EXPECT_TRUE(Clip().IsMouseInsideClip());
}

TEST_F(GUIClipTest, AChildLeftOfItsParentIsCutAndTheCutGoesIntoItsScroll)
{
    Begin(kGUIEventLayout, 55, 60);
    Push(Rectf(50, 50, 100, 100));
    Vector2f scroll(0, 0);
    Clip().Push(Event(), Rectf(-20, 10, 60, 30), scroll, Vector2f(0, 0), false);
    const GUIClipEntry& top = Clip().GetTop();
    EXPECT_EQ(top.clipRect, Rectf(50, 60, 40, 30));
    EXPECT_EQ(scroll.x, -20);
    EXPECT_EQ(top.scrollOffset.x, -20);
    // The content keeps its unclipped place: absolute 55 is 25 in from the child's x of 30.
    EXPECT_FLOAT_EQ(Event().mousePosition.x, 25);
    EXPECT_FLOAT_EQ(Event().mousePosition.y, 0);
}

TEST_F(GUIClipTest, AChildWhollyOutsideItsParentHasNoSize)
{
    Begin(kGUIEventLayout, 0, 0);
    Push(Rectf(0, 0, 100, 100));
    Push(Rectf(200, 300, 50, 50));
    EXPECT_EQ(Clip().GetTop().clipRect.width, 0);
    EXPECT_EQ(Clip().GetTop().clipRect.height, 0);
    EXPECT_EQ(Clip().GetVisibleRect(), Rectf(0, 0, 0, 0));
    EXPECT_FALSE(Clip().IsMouseInsideClip());
}

TEST_F(GUIClipTest, AResetOffsetUnderIdentityKeepsTheClipAndZeroesTheScroll)
{
    Begin(kGUIEventLayout, 0, 0);
    Vector2f scroll(5, 7);
    Clip().Push(Event(), Rectf(10, 20, 30, 40), scroll, Vector2f(0, 0), true);
    const GUIClipEntry& top = Clip().GetTop();
    EXPECT_NEAR(top.clipRect.x, 10, 1e-3);
    EXPECT_NEAR(top.clipRect.width, 30, 1e-3);
    EXPECT_EQ(scroll.x, 0);
    EXPECT_EQ(scroll.y, 0);
}

TEST_F(GUIClipTest, PoppingAnEmptyStackIsAnError)
{
    LogCapture log;
    Begin(kGUIEventLayout, 0, 0);
    Clip().Pop(Event());
    EXPECT_TRUE(log.HasMessage("Invalid GUIClip stack popping"));
    EXPECT_EQ(Clip().GetCount(), 0u);
}

TEST_F(GUIClipTest, ASingularMatrixIsRefusedAndTheOldOneKept)
{
    LogCapture log;
    Begin(kGUIEventLayout, 0, 0);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    Clip().SetMatrix(Event(), scale);
    Matrix4x4f flat;
    flat.SetScale(Vector3f(1, 1, 0));
    Clip().SetMatrix(Event(), flat);
    EXPECT_TRUE(log.HasMessage(
        "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"));
    EXPECT_EQ(Clip().GetUserMatrix().Get(0, 0), 2);
    EXPECT_FLOAT_EQ(Clip().GetScale(), 2);
}

TEST_F(GUIClipTest, UnbalancedPushesAreReportedUnlessTheEventWasUsed)
{
    const char* kMessage = "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced.";
    {
        LogCapture log;
        Begin(kGUIEventLayout, 0, 0);
        Push(Rectf(0, 0, 10, 10));
        Clip().EndOnGUI(Event());
        EXPECT_TRUE(log.HasMessage(kMessage));
        EXPECT_EQ(Clip().GetCount(), 0u);
    }
    LogCapture log;
    Begin(kGUIEventMouseDown, 0, 0);
    Push(Rectf(0, 0, 10, 10));
    Event().type = kGUIEventUsed;
    Clip().EndOnGUI(Event());
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GUIClipTest, AScrollWheelKeepsItsDeltaWhileMovesAreMadeLocal)
{
    Event() = MakeEvent(kGUIEventScrollWheel, 30, 40);
    Event().delta = Vector2f(0, 3);
    Clip().BeginOnGUI(Event());
    Push(Rectf(20, 20, 50, 50));
    EXPECT_EQ(Event().delta, Vector2f(0, 3));
    EXPECT_EQ(Event().mousePosition, Vector2f(10, 20));
    Clip().Pop(Event());
    Clip().EndOnGUI(Event());
    EXPECT_EQ(Event().mousePosition, Vector2f(30, 40));
    EXPECT_EQ(Event().delta, Vector2f(0, 3));
}
} // namespace
