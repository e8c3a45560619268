#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/ui/imgui/tests/GUITestSupport.h"

namespace
{
using namespace gui_test;

class GUIManagerTest : public GUITest
{
protected:
    void Queue(const GUIEvent& e) { GetGUIEventManager().QueueEvent(e); }
    void Send() { GetGUIManagerPtr()->SendQueuedEvents(); }
    static void UseMouseDown(GUIState& state)
    {
        if (state.GetEvent().type == kGUIEventMouseDown)
            state.GetEvent().type = kGUIEventUsed;
    }
    // Two focusable controls a pass.
    static void TwoFields(GUIState& state)
    {
        state.GetControlID(1, 1);
        state.GetControlID(1, 1);
    }
    GUIEvent Tab(bool shift)
    {
        GUIEvent e = MakeEvent(kGUIEventKeyDown);
        e.character = 9;
        e.modifiers = shift ? kGUIModifierShift : 0;
        return e;
    }
    static inline bool s_Logged = false;
};

TEST_F(GUIManagerTest, UsedEventsLeaveTheQueueAndOthersStay)
{
    FakeBehaviour& b = AddBehaviour(&UseMouseDown);
    Queue(MakeEvent(kGUIEventMouseDown, 1, 1));
    Queue(MakeEvent(kGUIEventMouseUp, 1, 1));
    Queue(MakeEvent(kGUIEventMouseMove, 1, 1));
    Send();
    GUIEventManager& queue = GetGUIEventManager();
    ASSERT_EQ(queue.GetEventCount(), 2u);
    EXPECT_EQ(queue.GetEvent(0).type, kGUIEventMouseUp);
    EXPECT_EQ(queue.GetEvent(1).type, kGUIEventMouseMove);
    // A Layout pass before each dispatched event; MouseMove never reaches OnGUI.
    EXPECT_EQ(b.seen, (std::vector<int64_t>{kGUIEventLayout, kGUIEventMouseDown, kGUIEventLayout, kGUIEventMouseUp}));
}

TEST_F(GUIManagerTest, AnUnusedMouseDownClearsTheKeyboardControl)
{
    std::vector<int32_t> focus;
    AddBehaviour([&](GUIState& s) {
        if (s.GetEvent().type == kGUIEventKeyUp)
            s.SetKeyboardControl(3);
        if (s.GetEvent().type != kGUIEventLayout)
            focus.push_back(s.GetKeyboardControl());
    });
    Queue(MakeEvent(kGUIEventKeyUp));
    Queue(MakeEvent(kGUIEventMouseDown));
    Queue(MakeEvent(kGUIEventMouseUp));
    Send();
    EXPECT_EQ(focus, (std::vector<int32_t>{3, 3, 0}));
}

TEST_F(GUIManagerTest, TabWrapsToTheFirstBehavioursFirstFieldAndShiftTabGoesBack)
{
    FakeBehaviour& first = AddBehaviour(&TwoFields);
    FakeBehaviour& second = AddBehaviour(&TwoFields);
    GUIEvent tab = Tab(false);
    GetGUIManagerPtr()->DoGUIEvent(tab, true);
    const int32_t a0 = first.ids.entries[0].controlID, a1 = first.ids.entries[1].controlID;
    const int32_t b1 = second.ids.entries[1].controlID;
    int32_t focus = 0;
    auto read = [&] {
        AddBehaviour([&](GUIState& state) { focus = state.GetKeyboardControl(); }, false);
        GUIEvent repaint = MakeEvent(kGUIEventRepaint);
        GetGUIManagerPtr()->DoGUIEvent(repaint, false);
        return focus;
    };
    EXPECT_EQ(read(), a0);

    auto press = [&](bool shift) {
        GUIEvent e = Tab(shift);
        GetGUIManagerPtr()->DoGUIEvent(e, true);
    };
    press(false);
    EXPECT_EQ(read(), a1);
    press(true);
    EXPECT_EQ(read(), a0);
    press(true);
    EXPECT_EQ(read(), b1);
    press(false);
    EXPECT_EQ(read(), a0);
}

TEST_F(GUIManagerTest, AMaskWithoutDisplayOneHidesItsEvents)
{
    FakeBehaviour& onlyZero = AddBehaviour(nullptr);
    FakeBehaviour& both = AddBehaviour(nullptr);
    both.mask = 3;
    Queue(MakeEvent(kGUIEventMouseDown, 0, 0, 1));
    Send();
    EXPECT_TRUE(onlyZero.seen.empty());
    EXPECT_EQ(both.seen.size(), 2u);
}

TEST_F(GUIManagerTest, BehavioursWithoutLayoutRunFirstAndGetNoLayout)
{
    std::vector<std::string> order;
    AddBehaviour([&](GUIState& s) { order.push_back("laid " + std::to_string(s.GetEvent().type)); });
    AddBehaviour([&](GUIState& s) { order.push_back("plain " + std::to_string(s.GetEvent().type)); }, false);
    Queue(MakeEvent(kGUIEventMouseUp));
    Send();
    EXPECT_EQ(order, (std::vector<std::string>{"plain 1", "laid 8", "laid 1"}));
}

TEST_F(GUIManagerTest, ARepaintReachesEveryBehaviourBackToFrontEvenWhenUsed)
{
    std::vector<int> order;
    AddBehaviour([&](GUIState& s) {
        order.push_back(1);
        if (s.GetEvent().type == kGUIEventRepaint)
            s.GetEvent().type = kGUIEventUsed;
    });
    AddBehaviour([&](GUIState&) { order.push_back(2); });
    GetGUIManagerPtr()->RepaintDisplay(0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 1}));
}

TEST_F(GUIManagerTest, AThrowingOnGUIIsLoggedItsClipsDiscardedAndItUsesNothing)
{
    GUIScriptCalls script;
    script.logException = [](System::Object*, int32_t) { s_Logged = true; };
    SetGUIScriptCalls(script);
    s_Logged = false;
    FakeBehaviour& thrower = AddBehaviour([](GUIState& s) {
        Vector2f scroll(0, 0);
        s.GetClipState().Push(s.GetEvent(), Rectf(0, 0, 10, 10), scroll, Vector2f(0, 0), false);
        s.GetEvent().type = kGUIEventUsed;
    });
    thrower.throws = true;
    FakeBehaviour& next = AddBehaviour(nullptr);
    LogCapture log;
    Queue(MakeEvent(kGUIEventMouseDown, 1, 1));
    Send();
    EXPECT_TRUE(s_Logged);
    EXPECT_EQ(GetGUIState(0).GetClipState().GetCount(), 0u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(next.seen.size(), 2u);
}

TEST_F(GUIManagerTest, ADestroyedBehaviourIsSkippedAfterTheLayoutPass)
{
    FakeBehaviour* victim = nullptr;
    AddBehaviour([&](GUIState& s) {
        if (s.GetEvent().type == kGUIEventMouseUp)
            Destroy(victim->instanceID);
    });
    victim = &AddBehaviour(nullptr);
    victim->instanceID = 77;
    Queue(MakeEvent(kGUIEventMouseUp));
    Send();
    EXPECT_EQ(victim->seen, std::vector<int64_t>{kGUIEventLayout});
}

// A layout behaviour destroyed immediately after it was collected, by a behaviour without layout
// later in the walk or by an earlier one's Layout OnGUI, is known by the ID taken when it was
// collected: nothing reaches into it again.
TEST_F(GUIManagerTest, ALayoutBehaviourDestroyedAfterItWasCollectedIsNeverReachedAgain)
{
    for (bool destroyerUsesLayout : {false, true})
    {
        m_UsesAfterDestroy = 0;
        FakeBehaviour* victim = nullptr;
        auto destroy = [&](GUIState&) { Destroy(victim->instanceID); };
        FakeBehaviour* destroyer = destroyerUsesLayout ? &AddBehaviour(destroy) : nullptr;
        victim = &AddBehaviour(nullptr);
        if (!destroyerUsesLayout)
            destroyer = &AddBehaviour(destroy, false);
        destroyer->instanceID = destroyerUsesLayout ? 11 : 12;
        victim->instanceID = destroyerUsesLayout ? 21 : 22;
        GUIEvent down = MakeEvent(kGUIEventMouseDown);
        GetGUIManagerPtr()->DoGUIEvent(down, true);
        EXPECT_TRUE(victim->seen.empty()) << destroyerUsesLayout;
        EXPECT_EQ(0, m_UsesAfterDestroy) << destroyerUsesLayout;
        Destroy(destroyer->instanceID); // it leaves the list for the next case
    }
}

// Tab navigation reads the focus lists of the live behaviours only: one destroyed by the event
// took its list along.
TEST_F(GUIManagerTest, TabSkipsABehaviourDestroyedAfterTheLayoutPass)
{
    FakeBehaviour* victim = nullptr;
    FakeBehaviour& first = AddBehaviour([&](GUIState& s) {
        TwoFields(s);
        if (s.GetEvent().type == kGUIEventKeyDown)
            Destroy(victim->instanceID);
    });
    first.instanceID = 5;
    victim = &AddBehaviour(&TwoFields);
    victim->instanceID = 6;
    GUIEvent tab = Tab(false);
    GetGUIManagerPtr()->DoGUIEvent(tab, true);
    EXPECT_EQ(0, m_UsesAfterDestroy);
    EXPECT_EQ(first.ids.entries[0].controlID, GetGUIState(0).GetKeyboardControl());
}

TEST_F(GUIManagerTest, ALockedCursorShowsTheMouseFarOutside)
{
    Vector2f seen;
    AddBehaviour([&](GUIState& s) { seen = s.GetEvent().mousePosition; });
    GetScreenManagerPtr()->SetCursorLockMode(1);
    Queue(MakeEvent(kGUIEventMouseUp, 30, 40));
    Send();
    EXPECT_EQ(seen, Vector2f(-10000, -10000));
}

TEST_F(GUIManagerTest, EventsOfUnknownDisplaysAreDroppedWithAnError)
{
    FakeBehaviour& b = AddBehaviour(nullptr);
    Queue(MakeEvent(kGUIEventMouseDown, 0, 0, 9));
    LogCapture log;
    Send();
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(b.seen.empty());
}
} // namespace
