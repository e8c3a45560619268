#include <cstdio>
#include <cstdlib>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/player/PlayerSettings.h"
#include "platform/ios/input/tests/InputHostTestSupport.h"
#include "platform/ios/app/SystemVersionFlags.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/view/UIDevice.h"

namespace
{
class TouchInputTest : public InputHostTest
{
};

TEST_F(TouchInputTest, ATapBetweenFramesIsPublishedAsBeganThenEnded)
{
    SendTouch(0, UITouchPhaseBegan, 100, 200, 1.0);
    SendTouch(0, UITouchPhaseMoved, 110, 200, 1.1);
    SendTouch(0, UITouchPhaseEnded, 110, 200, 1.2);
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, kTouchBegan);
    EXPECT_NEAR(Published(0).positionDelta.x, 20.0f, 1e-3f) << "the move's 10 points are 20 pixels";

    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, kTouchEnded);
    EXPECT_EQ(Published(0).positionDelta.x, 0.0f);

    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 0u) << "an ended touch is published once";
}

TEST_F(TouchInputTest, PhasesMergeWithinAFrameAndIdleTouchesAreStationary)
{
    SendTouch(0, UITouchPhaseBegan, 10, 10, 1.0);
    UpdateTouchesForFrame();
    UpdateTouchesForFrame();
    EXPECT_EQ(Published(0).phase, kTouchStationary);
    EXPECT_EQ(Published(0).positionDelta.y, 0.0f);

    SendTouch(0, UITouchPhaseStationary, 10, 10, 1.5);
    SendTouch(0, UITouchPhaseMoved, 10, 20, 1.6);
    UpdateTouchesForFrame();
    EXPECT_EQ(Published(0).phase, kTouchMoved) << "moved after stationary becomes moved";
    EXPECT_FLOAT_EQ(Published(0).positionDelta.y, -20.0f) << "down the view is down the screen";
    EXPECT_NEAR(Published(0).timeDelta, 0.6f, 1e-5f);

    SendTouch(0, UITouchPhaseMoved, 10, 30, 1.7);
    SendTouch(0, UITouchPhaseEnded, 10, 30, 1.8);
    UpdateTouchesForFrame();
    EXPECT_EQ(Published(0).phase, kTouchEnded) << "an end after a move replaces it";
}

TEST_F(TouchInputTest, AMoveForAnUnknownTouchStartsAsMoved)
{
    SendTouch(3, UITouchPhaseBegan, 10, 10);
    ResetTouchInput();
    SendTouch(3, UITouchPhaseMoved, 20, 10);
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).phase, kTouchMoved);
    EXPECT_EQ(Published(0).fingerId, 0);
}

TEST_F(TouchInputTest, ATouchMissingFromTheEventIsCancelledThenFreed)
{
    SendTouch(0, UITouchPhaseBegan, 10, 10);
    SendTouch(1, UITouchPhaseBegan, 20, 20);
    UpdateTouchesForFrame();
    m_Touches.erase(0); // gone without an end callback
    SendTouch(1, UITouchPhaseMoved, 25, 20);
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 2u);
    EXPECT_EQ(Published(0).phase, kTouchCancelled);
    EXPECT_EQ(Published(1).phase, kTouchMoved);
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 1u);
    EXPECT_EQ(Published(0).fingerId, 1);
}

TEST_F(TouchInputTest, The129thTouchIsRefusedAndFreedIdsAreReusedLowestFirst)
{
    LogCapture capture;
    for (int id = 0; id < 129; ++id)
        SendTouch(id, UITouchPhaseBegan, 1, 1);
    EXPECT_TRUE(capture.HasMessage("Out of free touches!"));
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 128u);
    for (uint32_t i = 0; i < 128; ++i)
        EXPECT_EQ(Published(i).fingerId, int32_t(i));

    SendTouch(5, UITouchPhaseEnded, 1, 1);
    SendTouch(9, UITouchPhaseEnded, 1, 1);
    UpdateTouchesForFrame();
    SendTouch(500, UITouchPhaseBegan, 1, 1);
    UpdateTouchesForFrame();
    ASSERT_EQ(GetTouchCount(), 127u);
    EXPECT_EQ(Published(5).fingerId, 5);
    EXPECT_EQ(Published(5).phase, kTouchBegan) << "the new touch takes finger 5, the lowest free";
}

TEST_F(TouchInputTest, ViewPointsMapToScreenPixelsFromTheBottomLeft)
{
    struct Case
    {
        double x, y;
        float screenX, screenY;
    } cases[] = {{0, 0, 0, 1334}, {375, 667, 750, 0}, {187.5, 333.5, 375, 667}};
    for (const Case& c : cases)
    {
        float x = -1, y = -1;
        TouchLocationToScreen(c.x, c.y, m_MainView, x, y);
        EXPECT_EQ(x, c.screenX) << c.x;
        EXPECT_EQ(y, c.screenY) << c.y;
    }
    SendTouch(0, UITouchPhaseBegan, 375, 0);
    UpdateTouchesForFrame();
    EXPECT_EQ(Published(0).rawPosition.x, 375.0f);
    EXPECT_EQ(Published(0).position.y, 1334.0f);
}

TEST_F(TouchInputTest, TouchesOnAnIgnoredViewNeverReachTheList)
{
    UIView toolbar;
    toolbar.boundsWidth = 320;
    toolbar.boundsHeight = 40;
    PlayerRegisterKeyboardToolbarItem(&toolbar, 0);
    UITouchRef touch = std::make_shared<UITouch>();
    touch->view = &toolbar;
    ProcessTouchEvents({touch}, {touch});
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 0u);
    PlayerRegisterKeyboardToolbarItem(&toolbar, 2);

    // The keyboard registers both of its toolbars when it is made.
    KeyboardDelegate::Initialize();
    const KeyboardDelegate& keyboard = KeyboardDelegate::Instance();
    for (const UIView* view : {&keyboard.viewToolbar(), &keyboard.fieldToolbar()})
    {
        UITouchRef onToolbar = std::make_shared<UITouch>();
        onToolbar->view = view;
        ProcessTouchEvents({onToolbar}, {onToolbar});
    }
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 0u);
}

TEST_F(TouchInputTest, WithoutTheOldInputManagerTouchesBecomeGUIMouseEvents)
{
    Settings().disableOldInputManagerSupport = true;
    InitializeInputBackends();
    SendTouch(0, UITouchPhaseBegan, 375, 667);
    SendTouch(0, UITouchPhaseStationary, 375, 667);
    SendTouch(0, UITouchPhaseMoved, 0, 0);
    SendTouch(0, UITouchPhaseEnded, 0, 0);
    UpdateTouchesForFrame();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_FALSE(input->GetKey(323)) << "no touch-driven mouse runs";
    GUIEventManager& events = GetGUIEventManager();
    ASSERT_EQ(events.GetEventCount(), 3u);
    EXPECT_EQ(events.GetEvent(0).type, kGUIEventPointerDown);
    EXPECT_EQ(events.GetEvent(0).mousePosition.x, 750.0f);
    EXPECT_EQ(events.GetEvent(0).mousePosition.y, 1334.0f) << "GUI y counts from the top";
    EXPECT_EQ(events.GetEvent(1).type, kGUIEventPointerDrag);
    EXPECT_EQ(events.GetEvent(2).type, kGUIEventPointerUp);
    Settings().disableOldInputManagerSupport = false;
}

TEST_F(TouchInputTest, PublishedTouchesDriveTheMouse)
{
    SendTouch(0, UITouchPhaseBegan, 100, 100);
    UpdateTouchesForFrame();
    EXPECT_TRUE(input->GetKey(323));
    EXPECT_FLOAT_EQ(input->GetMousePosition().x, 200.0f);
}
// With the precise-stylus flag a stylus on a device that takes one reports its precise locations
// and its azimuth in the measuring view; without the flag the plain ones. The device's facts are
// read once a process, so a process of its own plays the stylus device.
TEST_F(TouchInputTest, AStylusReportsItsPreciseLocationWhenTheFlagIsSet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto play = [this] {
        static const DeviceProfile pencilPad{"iPad7,1", "iPad Pro", 1024, 1366, 2, {}, "iOS", "12.0", 120};
        SetHostDeviceProfile(&pencilPad);
        InitSystemVersionFlags("12.0");
        PlayerSetInputStartFlag(1);
        auto stylus = std::make_shared<UITouch>();
        stylus->view = &m_MainView;
        stylus->type = UITouchTypeStylus;
        stylus->location = stylus->previousLocation = CGPoint{100, 200};
        stylus->hasPreciseLocation = true;
        stylus->preciseLocation = stylus->precisePreviousLocation = CGPoint{100.25, 200.5};
        stylus->azimuthAngle = 0.75;
        ProcessTouchEvents({stylus}, {stylus});
        UpdateTouchesForFrame();
        const Touch precise = Published(0);
        PlayerSetInputStartFlag(0);
        stylus->phase = UITouchPhaseMoved;
        ProcessTouchEvents({stylus}, {stylus});
        UpdateTouchesForFrame();
        std::fprintf(stderr, "precise %.2f %.2f %.2f plain %.2f", precise.rawPosition.x, precise.rawPosition.y, precise.azimuthAngle,
                     Published(0).rawPosition.x);
        std::exit(0);
    };
    EXPECT_EXIT(play(), testing::ExitedWithCode(0), "precise 100.25 200.50 0.75 plain 100.00");
}

// Shutting the touch input down stops the device's orientation notifications the launch began;
// the device's turns no longer reach the controller.
TEST_F(TouchInputTest, ShutdownStopsTheDevicesOrientationNotifications)
{
    ASSERT_TRUE(Launch());
    InitializeInputBackends();
    EXPECT_TRUE(UIDevice::currentDevice().isGeneratingDeviceOrientationNotifications());
    ShutdownInputBackends();
    EXPECT_FALSE(UIDevice::currentDevice().isGeneratingDeviceOrientationNotifications());
    InitializeInputBackends();
}
} // namespace
