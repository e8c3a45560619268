#include "engine/core/time/Clock.h"
#include "platform/ios/input/tests/InputHostTestSupport.h"
#include "platform/linux/host/HostClock.h"

namespace
{
class HardwareKeyboardTest : public InputHostTest
{
protected:
    void SetUp() override
    {
        InputHostTest::SetUp();
        SetClock(&m_Clock);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        InputHostTest::TearDown();
    }
    // One display refresh a tenth of a second later.
    void Refresh()
    {
        m_Clock.Tick();
        processKeyboard();
    }
    void Press(const std::u16string& text, int64_t flags = 0) { RederViewHandleCommand(UIKeyCommand::WithText(text, flags)); }

    FixedStepHostClock m_Clock{10};
};

TEST_F(HardwareKeyboardTest, AHeldKeyRepeatsWithoutEventsAndIsReleasedHalfASecondAfterItsLastPress)
{
    Press(u"a");
    EXPECT_TRUE(input->GetKeyDown(97));
    EXPECT_EQ(input->GetInputString(), core::string("a"));
    input->InputEndFrame();
    GetGUIEventManager().Clear();
    for (int i = 0; i < 3; ++i)
    {
        Refresh();
        Press(u"a");
    }
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u) << "repeats only refresh the press time";
    EXPECT_FALSE(input->GetKeyDown(97));
    for (int i = 0; i < 5; ++i)
        Refresh();
    EXPECT_TRUE(input->GetKey(97)) << "exactly 0.5 s is not yet stale";
    Refresh();
    EXPECT_FALSE(input->GetKey(97));
    EXPECT_TRUE(input->GetKeyUp(97));
    ASSERT_EQ(GetGUIEventManager().GetEventCount(), 1u);
    EXPECT_EQ(GetGUIEventManager().GetEvent(0).type, kGUIEventKeyUp);
    EXPECT_EQ(GetGUIEventManager().GetEvent(0).character, u'a');
}

TEST_F(HardwareKeyboardTest, ModifiersNumericPadAndArrowsChooseTheirKeys)
{
    struct Case
    {
        UIKeyCommand command;
        const char* key;
    } cases[] = {
        {UIKeyCommand::WithText(u"Q", UIKeyModifierShift), "left shift"},
        {UIKeyCommand::WithText(u"5", UIKeyModifierNumericPad), "[5]"},
        {UIKeyCommand::WithText(u"=", UIKeyModifierNumericPad), "equals"},
        {UIKeyCommand::WithText(u"\r", UIKeyModifierNumericPad), "enter"},
        {UIKeyCommand::WithText(u"", UIKeyModifierCommand), "left cmd"},
        {UIKeyCommand::WithConstant(UIKeyInputLeftArrow, 0), "left"},
        {UIKeyCommand::WithText(u"\u0141", 0), "A"}, // low byte 0x41: 'A', which has no name
    };
    for (const Case& c : cases)
    {
        input->ResetInputAxes();
        ResetHardwareKeyboard();
        RederViewHandleCommand(c.command);
        const int32_t expected = std::string(c.key) == "A" ? 65 : StringToKey(c.key);
        EXPECT_TRUE(input->GetKeyDown(expected)) << c.key;
    }
    // A character whose low byte is above 127 is key 0: no key state changes.
    input->ResetInputAxes();
    ResetHardwareKeyboard();
    Press(u"\u00e9");
    EXPECT_FALSE(input->GetAnyKey());
}

TEST_F(HardwareKeyboardTest, KeysExpiringTogetherAreReleasedInCodeOrder)
{
    Press(u"b");
    Press(u"a");
    GetGUIEventManager().Clear();
    for (int i = 0; i < 6; ++i)
        Refresh();
    ASSERT_EQ(GetGUIEventManager().GetEventCount(), 2u);
    EXPECT_EQ(GetGUIEventManager().GetEvent(0).keycode, 97);
    EXPECT_EQ(GetGUIEventManager().GetEvent(1).keycode, 98);
}

TEST_F(HardwareKeyboardTest, AnEditingOnScreenKeyboardTakesTheKeyCommandsAway)
{
    EXPECT_TRUE(RederViewKeyCommands().empty()) << "the delegate asked for is made, and starts editing";
    HostKeyboardLostFocus();
    EXPECT_EQ(RederViewKeyCommands().size(), 73u + 17u + 26u + 5u + 5u);
    HostShowKeyboard(0, true, false, false, false, "", "", 0);
    EXPECT_TRUE(RederViewKeyCommands().empty());
}
} // namespace
