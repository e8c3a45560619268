#include <gtest/gtest.h>
#include <cstring>
#include "engine/objects/GUIEventManager.h"

namespace
{
GUIEventRecord EventOfType(int64_t type, int32_t display = 0)
{
    GUIEventRecord event(display);
    event.type = type;
    return event;
}

TEST(GUIEventRecord, ANewRecordIsAnIgnoredEventOfItsDisplay)
{
    GUIEventRecord event(3);
    EXPECT_EQ(event.type, kGUIEventIgnore);
    EXPECT_EQ(event.mousePosition, Vector2f(0, 0));
    EXPECT_EQ(event.GetCommandName(), nullptr);
    EXPECT_EQ(event.displayIndex, 3);
    EXPECT_FALSE(event.flag);
}

TEST(GUIEventRecord, CopiesAndAssignmentsOwnTheirCommandTexts)
{
    GUIEventRecord source(0);
    source.SetCommandName("Copy");
    source.keycode = 42;
    {
        GUIEventRecord copy(source);
        EXPECT_STREQ(copy.GetCommandName(), "Copy");
        EXPECT_NE(copy.GetCommandName(), source.GetCommandName());
        EXPECT_EQ(copy.keycode, 42);
        copy.SetCommandName("Paste");
    }
    EXPECT_STREQ(source.GetCommandName(), "Copy");

    GUIEventRecord target(1);
    target.SetCommandName("Old");
    target = GUIEventRecord(2);
    EXPECT_EQ(target.GetCommandName(), nullptr);
    EXPECT_EQ(target.displayIndex, 2);

    const char* text = source.GetCommandName();
    GUIEventRecord& self = source;
    source = self;
    EXPECT_EQ(source.GetCommandName(), text);
    EXPECT_STREQ(source.GetCommandName(), "Copy");
}

TEST(GUIEventManager, SomeTypesAreNotQueuedAndTheQueueIsFirstInFirstOut)
{
    GUIEventManager queue;
    for (int64_t dropped : {9, 10, 11, 15, 16, 20, 21})
        queue.QueueEvent(EventOfType(dropped));
    EXPECT_EQ(queue.GetEventCount(), 0u);
    GUIEventRecord first = EventOfType(kGUIEventKeyDown);
    first.SetCommandName("first");
    queue.QueueEvent(first);
    queue.QueueEvent(EventOfType(22));
    EXPECT_EQ(queue.GetEventCount(), 2u);

    GUIEventRecord out;
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kGUIEventKeyDown);
    EXPECT_STREQ(out.GetCommandName(), "first");
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.type, 22);
    EXPECT_EQ(out.GetCommandName(), nullptr);
    EXPECT_FALSE(queue.PopEvent(out));
}

TEST(GUIEventManager, FindsTheNewestEventOfADisplayAndRemovesByIndex)
{
    GUIEventManager queue;
    const int32_t displays[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
    {
        GUIEventRecord event = EventOfType(kGUIEventPointerMove, displays[i]);
        event.clickCount = i;
        queue.QueueEvent(event);
    }
    ASSERT_NE(queue.FindLastEventForDisplay(1), nullptr);
    EXPECT_EQ(queue.FindLastEventForDisplay(1)->clickCount, 3);
    EXPECT_EQ(queue.FindLastEventForDisplay(5), nullptr);
    queue.RemoveEvent(3);
    queue.RemoveEvent(1);
    EXPECT_EQ(queue.FindLastEventForDisplay(1), nullptr);
    EXPECT_EQ(queue.GetEvent(1).clickCount, 2);
    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0u);
}

TEST(JoystickNames, ADisconnectedJoystickKeepsItsNumberAndReadsEmpty)
{
    EXPECT_EQ(GetJoystickIndex(nullptr), -1);
    int32_t pad = GetJoystickIndex("Test Pad A");
    int32_t other = GetJoystickIndex("Test Pad B");
    EXPECT_EQ(other, pad + 1);
    EXPECT_EQ(GetJoystickIndex("Test Pad A"), pad);

    SetJoystickConnected("Test Pad A", false);
    dynamic_array<core::string> names;
    GetXRJoystickNames(names);
    ASSERT_GT(names.size(), size_t(other));
    EXPECT_STREQ(names[size_t(pad)].c_str(), "");
    EXPECT_STREQ(names[size_t(other)].c_str(), "Test Pad B");
    EXPECT_EQ(GetJoystickIndex("Test Pad A"), pad);
    SetJoystickConnected("Test Pad A", true);
    GetXRJoystickNames(names);
    EXPECT_STREQ(names[size_t(pad)].c_str(), "Test Pad A");
}
} // namespace
