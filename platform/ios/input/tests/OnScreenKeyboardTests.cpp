#include <gtest/gtest.h>
#include "platform/ios/input/FullScreenMovieRequests.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/system/HostFacts.h"
#include "engine/core/time/Clock.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/host/RunLoop.h"
#include "platform/linux/view/MainView.h"

namespace
{
class OnScreenKeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&m_Clock);
        GetMainRunLoop().Reset();
        KeyboardDelegate::Destroy();
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        GetMainRunLoop().Reset();
        SetClock(nullptr);
    }
    // The host's run loop turns after the clock moved on.
    void Elapse(double seconds)
    {
        m_Clock.AdvanceSeconds(seconds);
        GetMainRunLoop().RunTurn();
    }
    KeyboardDelegate& Open(const char* text, int32_t limit, int32_t type = 0)
    {
        HostShowKeyboard(type, true, false, false, false, text, nullptr, limit);
        HostKeyboardShow();
        return KeyboardDelegate::Instance();
    }
    ManualClock m_Clock;
};

TEST_F(OnScreenKeyboardTest, TheCharacterLimitKeepsWhatFitsAndNeverSplitsAPair)
{
    KeyboardDelegate& keyboard = Open("123456789", 10);
    keyboard.typeText(u"abc");
    EXPECT_EQ(keyboard.getText(), u"123456789a");
    EXPECT_TRUE(keyboard.shouldChangeText(0, 5, u"")) << "deleting is always allowed";

    keyboard.setText(u"123456789");
    keyboard.assignSelection(9, 0);
    keyboard.typeText(u"\U0001D11E"); // a supplementary character: two units, one left
    EXPECT_EQ(keyboard.getText(), u"123456789") << "half of a surrogate pair is never kept";

    keyboard.setCharacterLimit(-1);
    EXPECT_TRUE(keyboard.shouldChangeText(9, 0, u"xyz")) << "a negative limit is no limit";
    EXPECT_FALSE(keyboard.shouldChangeText(8, 5, u"x")) << "a range past the text is refused";
}

TEST_F(OnScreenKeyboardTest, EmojiAreRefusedWhole)
{
    struct Case
    {
        const char16_t* text;
        bool emoji;
    } cases[] = {
        {u"1\u20E3", true}, {u"a\U0001F600b", true}, {u"\u2764", true}, {u"\u00A9", true}, {u"plain", false},
        {u"\u00E9t\u00E9", false}, {u"1\uFE0F\u20E3", false}, {u"\U00020000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsKeyboardEmoji(c.text), c.emoji);

    KeyboardDelegate& keyboard = Open("", 0);
    keyboard.typeText(u"7\u20E3");
    EXPECT_EQ(keyboard.getText(), u"");

    // Over the limit too: nothing of it lands, not even the part that would fit.
    KeyboardDelegate& limited = Open("123456789", 10);
    limited.typeText(u"a\U0001F600");
    EXPECT_EQ(limited.getText(), u"123456789");
}

TEST_F(OnScreenKeyboardTest, StatusTextAndFocus)
{
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusCanceled)) << "no delegate reports cancelled";
    int32_t location = -1, length = -1;
    HostGetKeyboardSelection(location, length);
    EXPECT_EQ(location, 0);
    EXPECT_EQ(length, 0);

    KeyboardDelegate& keyboard = Open("start", 0);
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusEditing));
    EXPECT_TRUE(HostIsKeyboardActive());
    keyboard.typeText(u" more");
    EXPECT_EQ(HostGetKeyboardText(), "start more");
    keyboard.textInputCancel();
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusCanceled));
    EXPECT_EQ(HostGetKeyboardText(), "start") << "a cancelled keyboard reports its initial text";
    Elapse(0.05);
    EXPECT_FALSE(HostIsKeyboardActive());

    Open("x", 0);
    HostKeyboardLostFocus();
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusLostFocus));
    KeyboardDelegate::Instance().textInputDone();
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusLostFocus)) << "done only ends an editing keyboard";
}

TEST_F(OnScreenKeyboardTest, HidingWaitsAFrameOfTimeAndAReopenCancelsIt)
{
    KeyboardDelegate& keyboard = Open("a", 0);
    keyboard.textInputDone();
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusDone));
    Elapse(0.04);
    EXPECT_TRUE(HostIsKeyboardActive()) << "still up before 0.05 s";
    EXPECT_TRUE(keyboard.textField().firstResponder);
    Elapse(0.01);
    EXPECT_FALSE(HostIsKeyboardActive());
    EXPECT_FALSE(keyboard.textField().firstResponder);
    EXPECT_TRUE(keyboard.textField().hidden);

    // Closed and opened again within the delay: the pending hide must not close the new one.
    Open("b", 0);
    keyboard.textInputDone();
    HostShowKeyboard(0, true, false, false, false, "c", nullptr, 0);
    HostKeyboardShow();
    Elapse(1);
    EXPECT_TRUE(HostIsKeyboardActive());
    EXPECT_TRUE(keyboard.textField().firstResponder);
    EXPECT_EQ(HostKeyboardStatus(), int32_t(kKeyboardStatusEditing));

    // A delegate dropped with a hide pending leaves nothing behind to run.
    keyboard.textInputCancel();
    KeyboardDelegate::Destroy();
    EXPECT_EQ(GetMainRunLoop().GetMainQueueCount(), 0u);
}

TEST_F(OnScreenKeyboardTest, ASecondInitializeAssertsAndKeepsTheKeyboard)
{
    KeyboardDelegate::Initialize();
    KeyboardDelegate* first = KeyboardDelegate::Existing();
    LogCapture capture;
    KeyboardDelegate::Initialize();
    EXPECT_EQ(KeyboardDelegate::Existing(), first);
    ASSERT_EQ(capture.Count(), 1u);
    const CapturedLogRecord record = capture.Records()[0];
    EXPECT_EQ(record.message, "[KeyboardDelegate Initialize] called after creating keyboard");
    EXPECT_EQ(record.type, LogType::Assert);
    EXPECT_EQ(record.file, "Keyboard.mm");
}

TEST_F(OnScreenKeyboardTest, HiddenInputSparesNumberPads)
{
    HostSetKeyboardInputHidden(true);
    KeyboardDelegate& numbers = Open("", 0, 4);
    EXPECT_FALSE(numbers.inputHidden());
    KeyboardDelegate& text = Open("", 0, 0);
    EXPECT_TRUE(text.inputHidden());
    text.updateInputHidden();
    EXPECT_EQ(text.textField().returnKeyType, 9) << "the return key becomes Done";
}

TEST_F(OnScreenKeyboardTest, TheInputSitsAboveTheKeyboardAndTheAreaCoversBoth)
{
    HostShowKeyboard(0, true, true, false, false, "", "", 0);
    HostKeyboardShow();
    KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    keyboard.setHostViewGeometry(KeyboardHostViewGeometry{667, 667, 10, 20});
    keyboard.keyboardWillShow(CGRect{0, 400, 375, 267});
    const float height = HostScreenDpi() > 300 ? 75.0f : 100.0f;
    EXPECT_EQ(keyboard.editViewHeight(), height);
    const CGRect& edit = keyboard.textView().frame;
    EXPECT_EQ(edit.x, 10);
    EXPECT_EQ(edit.y, 400 - height);
    EXPECT_EQ(edit.width, 375 - 30);
    const CGRect area = keyboard.queryArea();
    EXPECT_EQ(area.y, 400 - height);
    EXPECT_EQ(area.height, 267 + height);

    keyboard.keyboardDidChangeFrame(CGRect{0, 667, 375, 267}); // slid off the bottom
    EXPECT_EQ(keyboard.queryArea().width, 0);
}

// A script's keyboard on the player's main view: the system keyboard comes up under the field,
// whose bar sits on it, and the area the script reads covers both until the keyboard goes.
TEST_F(OnScreenKeyboardTest, TheSystemKeyboardPlacesTheFieldOverTheMainView)
{
    HostView view(*FindDeviceProfile("iPhone8,1"));
    SetHostMainView(&view);
    KeyboardDelegate& keyboard = Open("", 0);
    const CGRect area = keyboard.queryArea();
    EXPECT_EQ(area.y, 667 - 216 - 40) << "the field's bar above a 216-point keyboard";
    EXPECT_EQ(area.height, 216 + 40);
    EXPECT_EQ(keyboard.textField().frame.width, 375 - 174);
    EXPECT_TRUE(HostIsKeyboardActive());

    keyboard.textInputDone();
    Elapse(0.05);
    EXPECT_EQ(keyboard.queryArea().height, 0) << "slid off the bottom";
    EXPECT_FALSE(HostIsKeyboardActive());
    SetHostMainView(nullptr);
}

TEST_F(OnScreenKeyboardTest, TheMovieStandInPlaysNothing)
{
    EXPECT_FALSE(HostIsFullScreenMoviePlaying());
    const float color[4] = {0.3f, 0, 1, 1};
    HostPlayFullScreenMovie("intro.mp4", color, 3, 1);
    EXPECT_EQ(GetLastFullScreenMovieRequest().path, "intro.mp4");
    EXPECT_FALSE(HostIsFullScreenMoviePlaying());
}
} // namespace
