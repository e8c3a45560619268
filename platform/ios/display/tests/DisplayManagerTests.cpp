#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/player/PlayerDisplays.h"
#include "platform/ios/app/RederAppController.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/textures/ScreenManager.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplayRecords.h"
#include "platform/ios/display/RenderPluginDelegate.h"
#include "platform/linux/view/HostView.h"
#include "platform/linux/view/HostWindow.h"

namespace
{
// Records which buffers the manager asks to rebuild.
class RecordingSurfaceApi final : public DisplaySurfaceApi
{
public:
    RederDisplaySurfaceBase* CreateRecord() override { return new RederDisplaySurfaceBase(); }
    bool HasPresentableBuffer(const RederDisplaySurfaceBase&) override { return hasSystemBuffer; }
    void CreateSystemBuffer(RederDisplaySurfaceBase&) override
    {
        hasSystemBuffer = true;
        calls.push_back("system");
    }
    void CreateTargetBuffers(RederDisplaySurfaceBase&) override { calls.push_back("target"); }
    void CreateDepthBuffer(RederDisplaySurfaceBase&) override { calls.push_back("depth"); }
    void CreateEngineSurfaces(RederDisplaySurfaceBase& surface) override
    {
        calls.push_back("engine");
        color.colorSurface = true;
        color.width = surface.renderWidth;
        color.height = surface.renderHeight;
        surface.engineColorSurface = &color;
    }
    void PreparePresent(RederDisplaySurfaceBase&) override { calls.push_back("resolve"); }
    void StartFrame(RederDisplaySurfaceBase& surface) override { calls.push_back(&surface == mainSurface() ? "start main" : "start"); }
    void MakeContextCurrent(RederDisplaySurfaceBase& surface) override { calls.push_back(&surface == mainSurface() ? "current main" : "current"); }
    static RederDisplaySurfaceBase* mainSurface() { return DisplayManager::Instance()->MainDisplay().GetSurface(); }
    void Present(RederDisplaySurfaceBase&) override { calls.push_back("present"); }
    void ReleaseEngineSurfaces(RederDisplaySurfaceBase&) override {}
    void DestroyRecord(RederDisplaySurfaceBase* surface) override { delete surface; }

    std::vector<std::string> calls;
    bool hasSystemBuffer = false;
    RenderSurfaceBase color{};
};

// Records what the display manager does to the window its view shows in.
class RecordingWindow final : public HostWindow
{
public:
    void SetShown(bool shown) override { calls.push_back(shown ? "shown" : "hidden"); }
    void FitView(double widthPoints, double heightPoints) override
    {
        calls.push_back("fit " + std::to_string(int(widthPoints)) + " x " + std::to_string(int(heightPoints)));
    }
    std::vector<std::string> calls;
};

std::vector<RenderSurfaceBase*> s_DisconnectedColors;
void RecordDisconnect(RenderSurfaceBase* color, RenderSurfaceBase*)
{
    s_DisconnectedColors.push_back(color);
}

class DisplayManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlayerDisplays();
        DisplayManager::Initialize(&mainScreen, apiOpenGLES3, &surfaceApi).SetMsaaSupported(true);
        s_DisconnectedColors.clear();
        GetGlobalCallbacks().displayDisconnected.RegisterCallback(&RecordDisconnect);
    }
    void TearDown() override
    {
        GetGlobalCallbacks().displayDisconnected.UnregisterCallback(&RecordDisconnect);
        DisplayManager::Shutdown();
        ResetPlayerDisplays();
    }
    DisplayManager& Manager() { return *DisplayManager::Instance(); }
    // A built main surface at screen size, 4 samples, with depth.
    RenderingSurfaceParams Built()
    {
        RenderingSurfaceParams params;
        params.msaaSampleCount = 4;
        Manager().MainDisplay().RecreateSurface(params);
        surfaceApi.calls.clear();
        return params;
    }

    UIScreen mainScreen{1125, 2436};
    RecordingSurfaceApi surfaceApi;
};

// A plug-in changes the new surface's parameters before the main display is made again and hears
// of it once the surface exists; without a delegate the re-creation goes on alone.
class RecreationPlugin final : public RenderPluginDelegate
{
public:
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        calls->push_back("before");
        params->msaaSampleCount = 2;
    }
    void onAfterMainDisplaySurfaceRecreate() override { calls->push_back("after"); }
    std::vector<std::string>* calls = nullptr;
};

TEST_F(DisplayManagerTest, ARenderDelegateChangesTheParametersOfTheMainSurfaceAndHearsOfItAfter)
{
    RenderingSurfaceParams params = Built();
    params.msaaSampleCount = 4;
    params.renderW = 750;
    params.renderH = 1624;
    RecreationPlugin plugin;
    plugin.calls = &surfaceApi.calls;
    SetRenderDelegate(&plugin);
    RecreateMainDisplaySurface(params);
    SetRenderDelegate(nullptr);
    ASSERT_GE(surfaceApi.calls.size(), 2u);
    EXPECT_EQ(surfaceApi.calls.front(), "before");
    EXPECT_EQ(surfaceApi.calls.back(), "after");
    EXPECT_NE(std::find(surfaceApi.calls.begin(), surfaceApi.calls.end(), "target"), surfaceApi.calls.end());
    EXPECT_EQ(Manager().MainDisplay().GetSurface()->sampleCount, 2) << "the plug-in's sample count";

    surfaceApi.calls.clear();
    params.renderW = 562;
    params.renderH = 1218;
    RecreateMainDisplaySurface(params);
    EXPECT_EQ(std::count(surfaceApi.calls.begin(), surfaceApi.calls.end(), "before"), 0);
    EXPECT_EQ(Manager().MainDisplay().GetSurface()->renderWidth, 562u);
}

TEST_F(DisplayManagerTest, AChangeRebuildsOnlyTheBuffersItTouches)
{
    RenderingSurfaceParams params = Built();
    params.renderW = 562;
    Manager().MainDisplay().RecreateSurface(params);
    EXPECT_EQ(surfaceApi.calls, (std::vector<std::string>{"target", "depth", "engine"})) << "the system buffer stays";
    EXPECT_EQ(Manager().MainDisplay().GetSurface()->renderWidth, 562u);
    EXPECT_EQ(Manager().MainDisplay().GetSurface()->renderHeight, 2436u) << "a height <= 0 is the screen's";

    surfaceApi.calls.clear();
    params.disableDepthAndStencil = 1;
    Manager().MainDisplay().RecreateSurface(params);
    EXPECT_EQ(surfaceApi.calls, (std::vector<std::string>{"depth", "engine"}));

    surfaceApi.calls.clear();
    mainScreen.widthPixels = 2436;
    mainScreen.heightPixels = 1125;
    Manager().MainDisplay().RecreateSurface(params);
    EXPECT_EQ(surfaceApi.calls, (std::vector<std::string>{"system", "target", "depth", "engine"})) << "a turned screen rebuilds everything";
}

// The main display over a view: its buffers are the view's bounds times the view's scale, and a
// turned view turns the window it shows in.
TEST_F(DisplayManagerTest, TheViewSizesTheBuffersAndATurnedViewFitsItsWindow)
{
    const DeviceProfile& profile = *FindDeviceProfile("iPhone8,1");
    HostView view(profile);
    view.SetContentScale(1.0);   // a window of one pixel a point
    RecordingWindow window;
    DisplayConnection& main = Manager().MainDisplay();
    main.CreateWithWindowAndView(&window, &view);
    main.ShouldShowWindow(true);
    main.RecreateSurface(RenderingSurfaceParams());
    EXPECT_EQ(main.GetSurface()->screenWidth, 375u);
    EXPECT_EQ(main.GetSurface()->renderHeight, 667u) << "not the screen's 2436 pixels: the view's";

    view.SetInterfaceOrientation(3);
    main.RecreateSurface(RenderingSurfaceParams());
    EXPECT_EQ(main.GetSurface()->screenWidth, 667u);
    main.RecreateSurface(RenderingSurfaceParams());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"shown", "fit 375 x 667", "fit 667 x 375"})) << "only a change of size fits the window";
}

TEST_F(DisplayManagerTest, UnchangedParametersOnlyClearThePendingFlag)
{
    UIScreen external{1920, 1080};
    Manager().ScreenDidConnect(&external);
    RenderingSurfaceParams params = Built();
    ASSERT_TRUE(SetPlayerDisplayPending(&mainScreen));
    Manager().MainDisplay().RecreateSurface(params);
    EXPECT_TRUE(surfaceApi.calls.empty());
    EXPECT_FALSE(IsPlayerDisplayPending(0));

    // 0 x 0 is the screen size, which the record already holds.
    params.renderW = params.renderH = 0;
    Manager().MainDisplay().RecreateSurface(params);
    EXPECT_TRUE(surfaceApi.calls.empty());
}

// The engine asking an external screen's size gives it a window and view of its own, shown at
// once, and its buffers; the main display's context and frame come back after.
TEST_F(DisplayManagerTest, PreparingAnExternalScreenMakesItsViewAndPutsTheMainDisplayBack)
{
    Built();
    UIScreen external{1920, 1080};
    Manager().ScreenDidConnect(&external);
    int width = 0, height = 0;
    RederDisplayManager_DisplaySystemResolution(&external, &width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    DisplayConnection& display = *Manager().Display(&external);
    ASSERT_NE(display.GetView(), nullptr);
    EXPECT_EQ(display.GetView()->GetWidth(), 1920.0);
    EXPECT_NE(display.GetWindow(), nullptr);
    ASSERT_GE(surfaceApi.calls.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(surfaceApi.calls.end() - 2, surfaceApi.calls.end()), (std::vector<std::string>{"current main", "start main"}));

    const HostView* view = display.GetView();
    display.createView(true);
    EXPECT_EQ(display.GetView(), view) << "a view is made once";
    Manager().MainDisplay().createView(true);
    EXPECT_EQ(Manager().MainDisplay().GetView(), nullptr) << "the main screen's view comes from the host";
}

TEST_F(DisplayManagerTest, TheEngineListsEightScreensAndKeepsSlots)
{
    std::vector<UIScreen> screens(9, UIScreen{640, 480});
    for (UIScreen& screen : screens)
        Manager().ScreenDidConnect(&screen);
    EXPECT_EQ(Manager().GetDisplayCount(), 10);
    ASSERT_EQ(GetPlayerDisplayCount(), 8);
    EXPECT_EQ(GetPlayerDisplay(0), &mainScreen);
    EXPECT_EQ(GetPlayerDisplay(7), &screens[6]) << "the ninth screen and later are not listed";

    // A freed slot is taken by the next screen; the others keep their indices.
    Manager().ScreenDidDisconnect(&screens[2]);
    EXPECT_EQ(GetPlayerDisplay(3), &screens[7]);
    EXPECT_EQ(GetPlayerDisplay(4), &screens[3]);
    EXPECT_TRUE(TakePlayerDisplayListChanged());
}

TEST_F(DisplayManagerTest, OnlyAScreenThatRenderedIsReportedDisconnected)
{
    UIScreen quiet{640, 480}, rendered{640, 480};
    Manager().ScreenDidConnect(&quiet);
    Manager().ScreenDidConnect(&rendered);
    Manager().Display(&rendered)->RecreateSurface(RenderingSurfaceParams{});
    Manager().ScreenDidDisconnect(&quiet);
    EXPECT_TRUE(s_DisconnectedColors.empty());
    EXPECT_EQ(Manager().Display(&quiet), nullptr);
    Manager().ScreenDidDisconnect(&rendered);
    ASSERT_EQ(s_DisconnectedColors.size(), 1u);
    EXPECT_EQ(s_DisconnectedColors[0], &surfaceApi.color);
}

TEST_F(DisplayManagerTest, ARequestedResolutionTakesEffectAfterPresent)
{
    Built();
    Manager().MainDisplay().RequestRenderingResolution(562.7f, 1218.2f);
    Manager().Present();
    EXPECT_EQ(surfaceApi.calls, (std::vector<std::string>{"resolve", "present", "target", "depth", "engine"}));
    EXPECT_EQ(Manager().MainDisplay().GetSurface()->renderWidth, 562u);
    EXPECT_EQ(Manager().MainDisplay().GetSurface()->sampleCount, 4);
    surfaceApi.calls.clear();
    Manager().Present();
    EXPECT_EQ(surfaceApi.calls, (std::vector<std::string>{"resolve", "present"}));
}

TEST_F(DisplayManagerTest, ScreensPluggedInReachTheEngineWithTheirRenderingSize)
{
    // A screen connected before the manager starts is registered with the others.
    DisplayManager::Shutdown();
    UIScreen early{1280, 720}, late{1920, 1080};
    UIScreenConnect(&early);
    DisplayManager::Initialize(&mainScreen, apiOpenGLES3, &surfaceApi).updateDisplayListCacheInReder();
    EXPECT_NE(Manager().Display(&early), nullptr);

    UIScreenConnect(&late);
    EXPECT_EQ(HostDisplayCount(), 3);
    ASSERT_EQ(GetPlayerDisplay(2), &late);
    DisplayRecord* record = GetDisplayRecord(2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->renderingWidth, 1920);
    EXPECT_EQ(record->renderingHeight, 1080);
    EXPECT_NE(Manager().Display(&late)->GetSurface(), nullptr) << "asking for its size prepared the display";

    UIScreenDisconnect(&late);
    EXPECT_EQ(Manager().Display(&late), nullptr);
    EXPECT_EQ(GetDisplayRecord(2), nullptr);
    UIScreenDisconnect(&early);
    EXPECT_EQ(HostDisplayCount(), 1);
    EXPECT_EQ(UIScreen::screens().size(), 0u);
}
} // namespace

namespace
{
// The launched controller over a main display whose buffers are recorded.
class MainSurfaceTest : public HostControllerTest
{
protected:
    void SetUp() override
    {
        HostControllerTest::SetUp();
        ResetPlayerDisplays();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        screen.widthPixels = uint32_t(m_View->GetWidth() * m_View->GetScale());
        screen.heightPixels = uint32_t(m_View->GetHeight() * m_View->GetScale());
        DisplayManager::Initialize(&screen, apiOpenGLES3, &surfaceApi).SetMsaaSupported(true);
        DisplayManager::Instance()->MainDisplay().CreateWithWindowAndView(nullptr, m_View.get());
        DisplayManager::Instance()->MainDisplay().PrepareForEngine();
    }
    void TearDown() override
    {
        m_Controller.reset();
        DisplayManager::Shutdown();
        ResetPlayerDisplays();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        HostControllerTest::TearDown();
    }
    const RederDisplaySurfaceBase& Surface() { return *DisplayManager::Instance()->MainDisplay().GetSurface(); }

    RecordingGfxDevice device;
    UIScreen screen;
    RecordingSurfaceApi surfaceApi;
};

// A script's Screen.SetResolution reaches the main display's buffers on the next frame, and a
// surface that matches what the player wants is left alone.
TEST_F(MainSurfaceTest, AResolutionRequestRebuildsTheMainSurfaceAtThatSizeOnce)
{
    ASSERT_TRUE(Launch());
    Tick();
    const uint32_t screenWidth = Surface().screenWidth;
    GetScreenManagerPtr()->RequestResolution(int32_t(screenWidth / 2), int32_t(Surface().screenHeight / 2), -1, -1);
    surfaceApi.calls.clear();
    Tick();
    EXPECT_EQ(Surface().renderWidth, screenWidth / 2);
    EXPECT_EQ(Surface().screenWidth, screenWidth) << "the screen's own buffer keeps its size";
    EXPECT_EQ(GetScreenManagerPtr()->GetWidth(), int32_t(screenWidth / 2));
    EXPECT_EQ(std::count(surfaceApi.calls.begin(), surfaceApi.calls.end(), "target"), 1);

    surfaceApi.calls.clear();
    Tick();
    EXPECT_EQ(std::count(surfaceApi.calls.begin(), surfaceApi.calls.end(), "target"), 0) << "nothing to change";
}

// The surface check compares every parameter the player sets, not only the size.
TEST_F(MainSurfaceTest, APlayerSettingTheSurfaceLacksRebuildsIt)
{
    ASSERT_TRUE(Launch());
    Tick();
    ASSERT_EQ(Surface().noDepth, 0);
    Settings().disableDepthAndStencilBuffers = true;
    surfaceApi.calls.clear();
    Tick();
    EXPECT_EQ(Surface().noDepth, 1);
    EXPECT_EQ(std::count(surfaceApi.calls.begin(), surfaceApi.calls.end(), "depth"), 1);
}
} // namespace
