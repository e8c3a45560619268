#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/imgui/tests/GUITestSupport.h"

namespace
{
using namespace gui_test;

class GUIStateTest : public GUITest
{
protected:
    // One OnGUI pass of a list on display 0 for an event of the type.
    std::vector<int32_t> Pass(ControlIDList& list, const std::vector<int32_t>& hints, int64_t type = kGUIEventLayout)
    {
        GUIState& state = GetGUIState(0);
        state.GetEvent().type = type;
        state.BeginOnGUI(list);
        std::vector<int32_t> ids;
        for (int32_t hint : hints)
            ids.push_back(state.GetControlID(hint, 2));
        state.EndOnGUI();
        return ids;
    }
    static inline int s_Changes = 0;
};

TEST_F(GUIStateTest, RepeatedHintsGetTheSameIDsInEveryPass)
{
    ControlIDList list;
    const std::vector<int32_t> first = Pass(list, {'A', 'B', 'A'});
    EXPECT_EQ(Pass(list, {'A', 'B', 'A'}, kGUIEventRepaint), first);
    EXPECT_NE(first[0], first[2]);
}

TEST_F(GUIStateTest, ACallMadeOnlyInOnePassIsAppendedWithoutDisturbingTheOthers)
{
    ControlIDList list;
    const std::vector<int32_t> before = Pass(list, {'A', 'B'});
    const std::vector<int32_t> after = Pass(list, {'A', 'X', 'B'});
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_GT(after[1], before[1]);
    EXPECT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[1].hint, 'X');
    EXPECT_EQ(Pass(list, {'A', 'X', 'B'}), after);
}

TEST_F(GUIStateTest, AUsedEventGetsMinusOneAndRecordsNothing)
{
    ControlIDList list;
    EXPECT_EQ(Pass(list, {'A'}, kGUIEventUsed), std::vector<int32_t>{-1});
    EXPECT_TRUE(list.entries.empty());
}

TEST_F(GUIStateTest, TheCounterSkipsZeroAndMinusOneWhenItWraps)
{
    GetGlobalGUIState().nextControlID = 0xFFFFFFFEu;
    GUIState& state = GetGUIState(0);
    EXPECT_EQ(state.GetControlID(0, 2), -2);
    EXPECT_EQ(state.GetControlID(0, 2), 1);
}

TEST_F(GUIStateTest, KeyboardControlMinusOneIsStoredAsZero)
{
    GUIState& state = GetGUIState(0);
    state.SetKeyboardControl(7);
    state.SetKeyboardControl(-1);
    EXPECT_EQ(state.GetKeyboardControl(), 0);
}

TEST_F(GUIStateTest, OnlyAChangeOfChangedCallsTheManagedSide)
{
    GUIStateCallbacks callbacks;
    callbacks.markChanged = [] { ++s_Changes; };
    SetGUIStateCallbacks(callbacks);
    s_Changes = 0;
    GUIState& state = GetGUIState(0);
    state.SetChanged(false);
    EXPECT_EQ(s_Changes, 0);
    state.SetChanged(true);
    state.SetChanged(true);
    state.SetChanged(false);
    EXPECT_EQ(s_Changes, 2);
}

TEST_F(GUIStateTest, DisabledGUIReadsInputAsIgnoreButKeepsRepaint)
{
    GUIState& state = GetGUIState(0);
    state.SetEnabled(false);
    EXPECT_EQ(state.GetEventType(MakeEvent(kGUIEventKeyDown)), kGUIEventIgnore);
    EXPECT_EQ(state.GetEventType(MakeEvent(kGUIEventRepaint)), kGUIEventRepaint);
    EXPECT_EQ(state.GetEventType(MakeEvent(kGUIEventLayout)), kGUIEventLayout);
}

TEST_F(GUIStateTest, OutsideTheClipOnlyTheHotControlSeesDragsAndTheKeyboardControlSeesKeys)
{
    GUIState& state = GetGUIState(0);
    GUIEvent& event = state.GetEvent();
    event = MakeEvent(kGUIEventMouseDrag, 500, 500);
    state.GetClipState().BeginOnGUI(event);
    Vector2f scroll(0, 0);
    state.GetClipState().Push(event, Rectf(0, 0, 100, 100), scroll, Vector2f(0, 0), false);
    ASSERT_FALSE(state.GetClipState().IsMouseInsideClip());
    GetGlobalGUIState().hotControl = 5;
    state.SetKeyboardControl(6);
    EXPECT_EQ(state.GetEventTypeForControl(event, 5), kGUIEventMouseDrag);
    EXPECT_EQ(state.GetEventTypeForControl(event, 6), kGUIEventIgnore);
    EXPECT_EQ(state.GetEventTypeForControl(event, 7), kGUIEventIgnore);
    event.type = kGUIEventKeyDown;
    EXPECT_EQ(state.GetEventTypeForControl(event, 5), kGUIEventKeyDown);
    EXPECT_EQ(state.GetEventTypeForControl(event, 6), kGUIEventKeyDown);
    EXPECT_EQ(state.GetEventTypeForControl(event, 7), kGUIEventIgnore);
    event.type = kGUIEventMouseDown;
    EXPECT_EQ(state.GetEventType(event), kGUIEventIgnore);
    state.GetClipState().Pop(event);
}

TEST_F(GUIStateTest, NamingTheNextControlMovesTheNameToItsID)
{
    ControlIDList list;
    GUIState& state = GetGUIState(0);
    state.GetEvent().type = kGUIEventLayout;
    state.BeginOnGUI(list);
    state.SetNameOfNextControl("field");
    const int32_t id = state.GetControlID(1, 1);
    state.SetNameOfNextControl("other");
    state.GetControlID(2, 1);
    state.EndOnGUI();
    ASSERT_EQ(state.GetNamedControls().count("field"), 1u);
    EXPECT_EQ(state.GetNamedControls()["field"].controlID, id);
    EXPECT_EQ(state.GetNamedControls()["field"].windowID, -1);
}

TEST_F(GUIStateTest, ADisplayPushBeyondTheStackIsRefused)
{
    LogCapture log;
    for (int i = 0; i < kGUIDisplayStackDepth; ++i)
        ASSERT_TRUE(PushGUIDisplay(i % kGUIDisplayCount));
    EXPECT_FALSE(PushGUIDisplay(3));
    EXPECT_EQ(GetCurrentGUIDisplay(), (kGUIDisplayStackDepth - 1) % kGUIDisplayCount);
    EXPECT_EQ(log.Count(), 1u);
    for (int i = 0; i < kGUIDisplayStackDepth; ++i)
        PopGUIDisplay();
    EXPECT_EQ(GetCurrentGUIDisplay(), 0);
}
} // namespace
