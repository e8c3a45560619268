#include <gtest/gtest.h>
#include <cmath>
#include <unistd.h>
#include <vector>
#include <string>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/input/HostScreenRequests.h"
#include "engine/input/KeyboardShowRequest.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/player/PlayerSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/player/QualitySettings.h"
#include "engine/textures/ScreenManager.h"
#include "platform/ios/app/OrientationSupport.h"
#include "platform/ios/app/PlayerViewSettings.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "platform/ios/display/DebugAlert.h"
#include "platform/ios/display/DisplaySurface.h"
#include "platform/ios/display/RenderPluginDelegate.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/display/SplashScreen.h"
#include "platform/ios/input/OnScreenKeyboard.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/UIAlertController.h"

namespace
{
class ScreenTest : public HostControllerTest
{
protected:
    ScreenManagerIPhone& Screen() { return *static_cast<ScreenManagerIPhone*>(GetScreenManagerPtr()); }
    void ExpectSafeArea(float x, float y, float width, float height)
    {
        const ScreenRect area = Screen().GetSafeArea();
        EXPECT_EQ(area.x, x);
        EXPECT_EQ(area.y, y);
        EXPECT_EQ(area.width, width);
        EXPECT_EQ(area.height, height);
    }
};

// The main display's new surfaces set Screen.width and height, whatever was requested before.
TEST_F(ScreenTest, ANewMainSurfaceSetsTheRenderingSize)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    PlayerSetScreenSize(1125, 2436, 1);
    RenderSurfaceBase color{};
    color.colorSurface = true;
    color.width = 562;
    color.height = 1218;
    PlayerSurfaceRecreated(&color, nullptr);
    EXPECT_EQ(Screen().GetWidth(), 562);
    EXPECT_EQ(Screen().GetHeight(), 1218);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}

// A new main surface of another shape gives the screen's cameras with an automatic aspect its shape.
TEST_F(ScreenTest, ANewMainSurfaceResetsTheAspectOfScreenCameras)
{
    // Cameras live above the player's own classes.
    Camera::RegisterClass("Core");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    CreateRenderManager();
    GameObject* automatic = CreateGameObject("Automatic", {"Transform", "Camera"});
    GameObject* fixed = CreateGameObject("Fixed", {"Transform", "Camera"});
    fixed->QueryComponent<Camera>()->SetAspect(2.0f);
    RenderSurfaceBase color{};
    color.colorSurface = true;
    color.width = 800;
    color.height = 400;
    PlayerSurfaceRecreated(&color, nullptr);
    EXPECT_FLOAT_EQ(automatic->QueryComponent<Camera>()->GetAspect(), 2.0f);
    color.width = 300;
    color.height = 600;
    PlayerSurfaceRecreated(&color, nullptr);
    EXPECT_FLOAT_EQ(automatic->QueryComponent<Camera>()->GetAspect(), 0.5f);
    EXPECT_FLOAT_EQ(fixed->QueryComponent<Camera>()->GetAspect(), 2.0f) << "a set aspect stays";
    DestroyObjectHighLevel(automatic);
    DestroyObjectHighLevel(fixed);
    DestroyRenderManager();
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}

TEST_F(ScreenTest, TheReportedShapeCorrectsTheOrientation)
{
    EXPECT_EQ(PlayerSetScreenSize(2436, 1125, 1), 3);
    EXPECT_EQ(Screen().GetWidth(), 2436);
    EXPECT_EQ(Screen().GetHeight(), 1125);
    EXPECT_EQ(PlayerSetScreenSize(2436, 1125, 2), 4);
    EXPECT_EQ(PlayerSetScreenSize(1125, 2436, 3), 2);
    EXPECT_EQ(PlayerSetScreenSize(1125, 2436, 4), 1);
    EXPECT_EQ(PlayerSetScreenSize(2436, 1125, 0), 0);
    EXPECT_EQ(Screen().GetWidth(), 1125) << "orientation 0 changes nothing else";
}

TEST_F(ScreenTest, ARequestedSizeFitsTheOrientation)
{
    PlayerSetScreenSize(1125, 2436, 1);
    Screen().RequestResolution(1280, 720, -1, -1);
    int width = 0, height = 0;
    PlayerRenderingSurfaceSize(&width, &height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 1280);
    PlayerSetScreenSize(1125, 2436, 1);
    EXPECT_EQ(Screen().GetWidth(), 720);

    Screen().RequestResolution(1280, 0, -1, -1);
    PlayerRenderingSurfaceSize(&width, &height);
    EXPECT_EQ(width, 1280) << "a height of 0 disables the exchange";
    EXPECT_EQ(height, 1280) << "the missing side is the rendering size";
}

TEST_F(ScreenTest, TheLaunchedViewReportsItsSizeAndSafeArea)
{
    ASSERT_TRUE(Launch());
    EXPECT_EQ(Screen().GetCurrentResolution().width, 1125);
    EXPECT_EQ(Screen().GetCurrentResolution().height, 2436);
    EXPECT_EQ(Screen().GetCurrentResolution().refreshRate, 60);
    EXPECT_EQ(Screen().GetScreenOrientation(), 1);
    ExpectSafeArea(0, 102, 1125, 2202);

    // Rendering at a lower size scales the safe area, rounding each value.
    PlayerSetScreenSize(1125, 2436, 1);
    Screen().RequestResolution(750, 1624, -1, -1);
    PlayerSetScreenSize(1125, 2436, 1);
    ExpectSafeArea(0, 68, 750, 1468);
}

TEST_F(ScreenTest, ATargetPixelDensityBelowTheScreensScalesTheViewDown)
{
    struct Case
    {
        int32_t mode;
        float density, dpi, nativeScale, scale;
    };
    for (const Case& c : {Case{1, 326, 458, 3, 326.0f / 458.0f * 3.0f}, Case{0, 326, 458, 3, -1}, Case{1, 0, 458, 3, -1},
                          Case{1, 458, 458, 3, -1}, Case{1, 500, 458, 3, -1}, Case{1, 326, 0, 3, -1}})
        EXPECT_FLOAT_EQ(TargetSurfaceScaleOf(c.mode, c.density, 1.0f, c.dpi, c.nativeScale), c.scale) << c.mode << " " << c.density << " " << c.dpi;
    EXPECT_FLOAT_EQ(TargetSurfaceScaleOf(1, 400, 0.5f, 326, 2), 200.0f / 326.0f * 2.0f) << "the quality level's factor";

    EXPECT_EQ(ScreenScaleOf(0.0), 1.0);
    EXPECT_EQ(ScreenScaleOf(std::nan("")), 1.0);
    EXPECT_EQ(ScreenScaleOf(2.0), 2.0) << "no target density";

    // iPhone10,3 at 458 dpi, asked for 326: the view reports its pixels at the lower scale.
    Settings().resolutionScalingMode = 1;
    Settings().targetPixelDensity = 326;
    ASSERT_TRUE(Launch());
    const double scale = 326.0 / 458.0 * 3.0;
    EXPECT_FLOAT_EQ(float(m_Controller->GetContentScale()), float(scale));
    EXPECT_EQ(Screen().GetCurrentResolution().width, int32_t(unsigned(375 * float(scale))));
    EXPECT_EQ(Screen().GetCurrentResolution().height, int32_t(unsigned(812 * float(scale))));

    // The current quality level's fixed-DPI factor lowers the target.
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    ASSERT_GT(quality->GetLevelCount(), 0);
    quality->GetLevel(quality->GetCurrentIndex()).resolutionScalingFixedDPIFactor = 0.5f;
    EXPECT_FLOAT_EQ(PlayerTargetSurfaceScale(3), 163.0f / 458.0f * 3.0f);
}

// The launch shows the splash until the game's UI replaces it.
TEST_F(ScreenTest, TheSplashShowsFromTheLaunchUntilTheGameUI)
{
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", 0));
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(SplashScreen::Instance()->GetRotationTarget(), 1);
    m_Controller->DidBecomeActive();
    ASSERT_TRUE(m_Controller->RunScheduled());
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
}

// Screen.sleepTimeout turns the view's system idle timer off (-1) and on again.
TEST_F(ScreenTest, ASleepTimeoutOfMinusOneDisablesTheSystemIdleTimer)
{
    ASSERT_TRUE(Launch());
    Screen().SetSleepTimeout(-1);
    EXPECT_TRUE(m_View->IsIdleTimerDisabled());
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    m_View->SetIdleTimerDisabled(false);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15) << "the system's timer is what is read";
    Screen().SetSleepTimeout(-1);
    Screen().SetSleepTimeout(30);
    EXPECT_FALSE(m_View->IsIdleTimerDisabled());
}

TEST_F(ScreenTest, AForcedOrientationSwapsTheViewsSides)
{
    ASSERT_TRUE(Launch());
    const uint64_t frames = m_Engine.frames;
    Screen().RequestOrientation(3);
    Tick();
    EXPECT_EQ(m_Controller->GetRootControllerSlot(), 3);
    EXPECT_EQ(m_View->GetWidth(), 812);
    EXPECT_EQ(Screen().GetCurrentResolution().width, 2436);
    EXPECT_EQ(Screen().GetScreenOrientation(), 3);
    EXPECT_EQ(m_Controller->contentOrientation(), 3);
    ExpectSafeArea(132, 63, 2172, 1062);
    EXPECT_GT(m_Engine.frames, frames + 1) << "the new surface gets its own frame";
    EXPECT_EQ(m_Controller->GetStatusBarOrientation(), 3);
    EXPECT_EQ(m_Controller->GetStatusBarOrientationMask(), 8u) << "the delegate heard of the status bar's turn";

    // A locked controller does not follow the device.
    m_Controller->DeviceOrientationChanged(1);
    EXPECT_EQ(Screen().GetScreenOrientation(), 3);
}

TEST_F(ScreenTest, TheAutoRotatingControllerFollowsTheDeviceWhereAllowed)
{
    ASSERT_TRUE(Launch());
    Screen().RequestOrientation(5);
    Tick();
    EXPECT_EQ(m_Controller->GetRootControllerSlot(), 0);
    m_Controller->DeviceOrientationChanged(4);
    EXPECT_EQ(Screen().GetScreenOrientation(), 4);
    EXPECT_EQ(Screen().GetCurrentResolution().width, 2436);
    m_Controller->DeviceOrientationChanged(2);
    EXPECT_EQ(Screen().GetScreenOrientation(), 4) << "upside down is not allowed";
    m_Controller->DeviceOrientationChanged(1);
    EXPECT_EQ(Screen().GetScreenOrientation(), 1);
    EXPECT_EQ(Screen().GetCurrentResolution().width, 1125);
}

TEST_F(ScreenTest, StatusBarAndHomeIndicatorAreRecordedFromTheSettings)
{
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(m_Controller->prefersStatusBarHidden()) << "hidden without an Info.txt key";
    EXPECT_EQ(m_Controller->preferredStatusBarStyle(), 0);
    EXPECT_FALSE(m_Controller->prefersHomeIndicatorAutoHidden());
    Settings().hideHomeButton = true;
    Settings().deferSystemGesturesMode = 1 | 8;
    EXPECT_TRUE(m_Controller->prefersHomeIndicatorAutoHidden());
    EXPECT_EQ(m_Controller->preferredScreenEdgesDeferringSystemGestures(), 9);
}

// A forced turn of the interface makes the device forget the state it cached for the old drawable.
TEST_F(ScreenTest, TurningTheInterfaceRefreshesTheDevice)
{
    ASSERT_TRUE(Launch());
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    m_Controller->orientInterface(3);
    EXPECT_EQ(device.TraceOf({"InvalidateState"}).size(), 1u);
    SetGfxDevice(nullptr);
}

TEST_F(ScreenTest, AKeyboardOpenedDuringAFrameShowsWhenTheFrameIsOver)
{
    ASSERT_TRUE(Launch());
    HostShowKeyboard(0, true, false, false, false, "name", "", 0);
    QueueKeyboardShowRequest();
    const UITextInputView& field = KeyboardDelegate::Instance().textField();
    EXPECT_FALSE(field.firstResponder);
    PlayerAfterFrame();
    EXPECT_TRUE(field.firstResponder);
    EXPECT_FALSE(TakeKeyboardShowRequest()) << "delivered once";
    KeyboardDelegate::Destroy();
}

TEST_F(ScreenTest, RunTimeHomeIndicatorAndGestureEdgesComeFirstAndEveryControllerUpdates)
{
    ASSERT_TRUE(Launch());
    Settings().hideHomeButton = true;
    Settings().deferSystemGesturesMode = 2 | 4;
    EXPECT_EQ(PlayerDeferSystemGesturesLeft() + PlayerDeferSystemGesturesBottom(), 2);
    EXPECT_EQ(PlayerDeferSystemGesturesTop() + PlayerDeferSystemGesturesRight(), 0);

    PlayerSetHideHomeIndicator(false);
    PlayerSetDeferSystemGesturesMode(1 | 16);
    EXPECT_FALSE(m_Controller->prefersHomeIndicatorAutoHidden()) << "the run-time value comes before the setting";
    EXPECT_EQ(m_Controller->preferredScreenEdgesDeferringSystemGestures(), 1) << "only the four edge bits count";
    Settings().hideHomeButton = false;
    PlayerSetHideHomeIndicator(true);
    EXPECT_TRUE(m_Controller->prefersHomeIndicatorAutoHidden());

    // The controllers show the new values once the frame's requests reach the host.
    EXPECT_FALSE(m_Controller->IsHomeIndicatorHiddenShown());
    EXPECT_EQ(m_Controller->GetDeferredEdgesShown(), 0);
    PlayerAfterFrame();
    EXPECT_TRUE(m_Controller->IsHomeIndicatorHiddenShown());
    EXPECT_EQ(m_Controller->GetDeferredEdgesShown(), 1);
    PlayerSetHideHomeIndicator(false);
    EXPECT_TRUE(m_Controller->IsHomeIndicatorHiddenShown());
    PlayerAfterFrame();
    EXPECT_FALSE(m_Controller->IsHomeIndicatorHiddenShown());

    // Every controller made so far updates.
    EXPECT_EQ(m_Controller->notifyHideHomeButtonChange(), 1);
    m_Controller->orientInterface(3);
    EXPECT_EQ(m_Controller->notifyDeferSystemGesturesChange(), 2);

    Settings().useOSAutorotation = false;
    EXPECT_EQ(PlayerUseAnimatedAutorotation(), 0);
    Settings().useOSAutorotation = true;
    EXPECT_EQ(PlayerUseAnimatedAutorotation(), 1);
}

TEST_F(ScreenTest, TheWindowAllowsTheRootControllersOrientationsAndTheStatusBarsOnceReady)
{
    Settings().defaultScreenOrientation = 0; // portrait, locked
    m_Controller.reset(new RederAppController(m_Engine, *m_View, "/bundle", 0));
    EXPECT_EQ(m_Controller->SupportedInterfaceOrientationsForWindow(), 30u) << "no root controller yet";
    m_Controller->WillChangeStatusBarOrientation(3);
    EXPECT_EQ(m_Controller->GetStatusBarOrientationMask(), 8u);
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    EXPECT_EQ(m_Controller->SupportedInterfaceOrientationsForWindow(), 2u) << "the status bar counts only once the engine is ready";
    m_Controller->DidBecomeActive();
    ASSERT_TRUE(m_Controller->RunScheduled());
    EXPECT_EQ(m_Controller->SupportedInterfaceOrientationsForWindow(), 2u | 8u);
    m_Controller->WillChangeStatusBarOrientation(1);
    EXPECT_EQ(m_Controller->SupportedInterfaceOrientationsForWindow(), 2u) << "the mask keeps the latest orientation only";
}

TEST_F(ScreenTest, TheRenderDelegateHookFillsTheSlotBeforeTheMainDisplayIsAnnounced)
{
    struct Plugin : RenderPluginDelegate
    {
        RederDisplaySurfaceBase* seen = nullptr;
        void mainDisplayInited(RederDisplaySurfaceBase* surface) override { seen = surface; }
    };
    ASSERT_TRUE(Launch());
    RederDisplaySurfaceBase surface;
    m_Controller->AttachRenderDelegate(&surface); // an empty slot: nothing happens
    Plugin plugin;
    m_Controller->SetShouldAttachRenderDelegate([&plugin] { SetRenderDelegate(&plugin); });
    m_Controller->AttachRenderDelegate(&surface);
    EXPECT_EQ(plugin.seen, &surface);
    SetRenderDelegate(nullptr);
}

TEST_F(ScreenTest, OrientationRequestsAndTransforms)
{
    EXPECT_EQ(OrientationAfterTransform(1, TransformBetweenOrientations(1, 3)), 3);
    EXPECT_EQ(OrientationAfterTransform(1, TransformBetweenOrientations(1, 4)), 4);
    EXPECT_EQ(OrientationAfterTransform(1, TransformBetweenOrientations(1, 2)), 2);
    EXPECT_EQ(OrientationAfterTransform(3, RotationTransform{}), 3);
    EXPECT_EQ(ClampOrientation(5), 1);

    // The default profile (iPhone10,3, generation 39) has no upside-down portrait.
    PlayerSetScreenSize(1125, 2436, 1);
    testing::internal::CaptureStdout();
    Screen().RequestOrientation(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "This device does not support UpsideDown orientation, so we use Portrait instead.\n");
    EXPECT_EQ(PlayerRequestedOrientation(), 1);
    EXPECT_EQ(Screen().GetRequestedOrientation(), 2) << "the base keeps the script's own request";
    PlayerClearOrientationRequest();
    EXPECT_EQ(PlayerHasOrientationRequest(), 0);
    EXPECT_EQ(PlayerRequestedOrientation(), 1) << "the current orientation without a request";

    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    Screen().SetSleepTimeout(-1);
    EXPECT_EQ(Screen().GetSleepTimeout(), -1);
    EXPECT_FALSE(IsScreenSleepAllowed());
    Screen().SetSleepTimeout(30);
    EXPECT_EQ(Screen().GetSleepTimeout(), 15);
    EXPECT_EQ(Screen().GetDPI(), 458.0f);
}
} // namespace

namespace
{
struct DebugAlertInput
{
    int writeEnd = -1;
    int steps = 0;
    // What the "person" types at each step.
    std::vector<std::string> typed;
};

void TypeAtStep(void* user)
{
    DebugAlertInput& input = *static_cast<DebugAlertInput*>(user);
    const size_t step = size_t(input.steps++);
    if (step < input.typed.size() && !input.typed[step].empty())
    {
        EXPECT_EQ(write(input.writeEnd, input.typed[step].data(), input.typed[step].size()), ssize_t(input.typed[step].size()));
    }
}

TEST(DebugAlertTest, TheAlertWaitsForAWholeLineOrTheEndOfInput)
{
    struct Case
    {
        std::vector<std::string> typed;
        int steps;
    };
    for (const Case& c : {Case{{"", "", "\n"}, 3}, Case{{"o", "k", "\n"}, 3}, Case{{"ok\nmore"}, 1}})
    {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        DebugAlertInput input;
        input.writeEnd = ends[1];
        input.typed = c.typed;
        testing::internal::CaptureStderr();
        ShowDebugAlertAndWait("You can attach a native debugger now if you want", &TypeAtStep, &input, ends[0], 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(input.steps, c.steps);
        EXPECT_NE(err.find("Debug: You can attach a native debugger now if you want\n"), std::string::npos) << err;
        close(ends[0]);
        close(ends[1]);
    }

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    testing::internal::CaptureStderr();
    ShowDebugAlertAndWait("closed", nullptr, nullptr, ends[0], 0);
    testing::internal::GetCapturedStderr();
    close(ends[0]);
    testing::internal::CaptureStderr();
    ShowDebugAlertAndWait("no input at all", nullptr, nullptr, -1, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(UIAlertControllerPresentedTitles().empty()) << "the wait's end takes its alert away";
}

// The alert on screen is the kit's "Debug" alert with its message; tapping its "Ok" ends the wait
// while the input stays silent.
void TapTheDebugAlert(void* user)
{
    int& steps = *static_cast<int*>(user);
    if (++steps < 2)
        return;
    ASSERT_EQ(UIAlertControllerPresentedTitles(), std::vector<std::string>{"Debug"});
    ASSERT_EQ(UIAlertControllerPresentedMessages(), std::vector<std::string>{"You can attach a managed debugger now if you want"});
    EXPECT_TRUE(UIAlertControllerTapButton(0));
}

TEST(DebugAlertTest, TappingTheAlertsOkEndsTheWait)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int steps = 0;
    testing::internal::CaptureStderr();
    ShowDebugAlertAndWait("You can attach a managed debugger now if you want", &TapTheDebugAlert, &steps, ends[0], 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(UIAlertControllerPresentedTitles().empty());
    close(ends[0]);
    close(ends[1]);
}
} // namespace
