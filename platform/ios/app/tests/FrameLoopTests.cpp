#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "engine/player/BuildSettings.h"
#include "engine/textures/ScreenManager.h"
#include "engine/gfx/HostPresent.h"
#include "platform/ios/app/GLESContext.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "platform/linux/device/DeviceInfo.h"
#include "platform/linux/device/DeviceProfile.h"
#include "platform/linux/host/RunLoop.h"

namespace
{
bool AllButMetal(int32_t api, void*)
{
    return api != apiMetal;
}

TEST(RenderingApiTest, ThePlayersFirstThreeEntriesAreTriedInOrder)
{
    struct Case
    {
        std::vector<int32_t> renderers;
        std::vector<int32_t> preference;
        int32_t selected; // without Metal
    };
    const Case cases[] = {
        {{16, 11}, {apiMetal, apiOpenGLES3}, apiOpenGLES3},
        {{}, {apiOpenGLES2}, apiOpenGLES2},
        {{5, 7}, {apiOpenGLES2}, apiOpenGLES2},
        {{5, 7, 21, 16}, {apiOpenGLES2}, apiOpenGLES2},
        {{16, 5, 8, 11}, {apiMetal, apiOpenGLES2}, apiOpenGLES2},
    };
    for (const Case& c : cases)
    {
        int32_t codes[3] = {};
        const int32_t count = ApiPreferenceOfRenderers(c.renderers.data(), int32_t(c.renderers.size()), 3, codes);
        EXPECT_EQ(std::vector<int32_t>(codes, codes + count), c.preference);
        EXPECT_EQ(SelectRenderingApi(codes, count, &AllButMetal, nullptr), c.selected);
    }
    const int32_t onlyMetal[] = {apiMetal};
    EXPECT_EQ(SelectRenderingApi(onlyMetal, 1, &AllButMetal, nullptr), apiNone);
}

class FrameLoopTest : public HostControllerTest
{
protected:
    static void SetGraphicsApis(std::initializer_list<int32_t> renderers)
    {
        BuildSettings& settings = *FindBuildSettings();
        settings.graphicsAPIs.clear();
        for (int32_t renderer : renderers)
            settings.graphicsAPIs.push_back(renderer);
    }
    void TearDown() override
    {
        SetHostProcessorCountForTests(-1);
        HostControllerTest::TearDown();
    }
};

TEST_F(FrameLoopTest, TheFrameRateFollowsTheTargetUpToTheDisplaysMaximum)
{
    ASSERT_TRUE(Launch());
    std::vector<int32_t> rates;
    m_Controller->SetFrameRateListener([&rates](int32_t fps) { rates.push_back(fps); });
    SetHostProcessorCountForTests(4);
    struct Case
    {
        int32_t target;
        int32_t rate;
        bool drain;
    };
    for (const Case& c : {Case{0, 60, true}, Case{-1, 60, true}, Case{30, 30, false}, Case{120, 60, true}})
    {
        HostNotifyFramerateChange(c.target);
        EXPECT_EQ(m_Controller->GetPreferredFramesPerSecond(), c.rate) << c.target;
        EXPECT_EQ(m_Controller->IsDrainInputEnabled(), c.drain) << c.target;
    }
    EXPECT_EQ(rates, (std::vector<int32_t>{60, 60, 30, 60}));
    SetHostProcessorCountForTests(1);
    HostNotifyFramerateChange(-1);
    EXPECT_FALSE(m_Controller->IsDrainInputEnabled()) << "one processor: no drain";
}

TEST_F(FrameLoopTest, AFasterDisplayRunsAtItsOwnMaximum)
{
    SetHostDeviceProfile(FindDeviceProfile("iPad8,12"));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(m_Controller->GetPreferredFramesPerSecond(), 120);
    HostNotifyFramerateChange(60);
    EXPECT_EQ(m_Controller->GetPreferredFramesPerSecond(), 60);
    SetHostDeviceProfile(nullptr);
}

TEST_F(FrameLoopTest, TheHostsApiIsChosenFromThePlayersListOrTheStartFails)
{
    SetGraphicsApis({16, 11});
    ASSERT_TRUE(Launch(apiOpenGLES3));
    EXPECT_EQ(RederSelectedRenderingAPI(), apiOpenGLES3);
    EXPECT_EQ(m_Engine.graphicsApi, apiOpenGLES3);

    m_Controller.reset();
    m_Engine.graphicsApi = -1;
    SetGraphicsApis({16});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Launch(apiOpenGLES3));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("   gfx device intialization failed\n"), std::string::npos);
    EXPECT_EQ(m_Engine.graphicsApi, -1) << "graphics never start";

    m_Controller.reset();
    ASSERT_TRUE(Launch(apiNone));
    EXPECT_EQ(RederSelectedRenderingAPI(), apiNone) << "headless runs on the null device";
}

TEST_F(FrameLoopTest, NoEngineFrameRunsWhilePausedButOrientationRequestsStillApply)
{
    ASSERT_TRUE(Launch());
    static_cast<ScreenManagerIPhone*>(GetScreenManagerPtr())->RequestOrientation(3);
    RederPause(1);
    const uint64_t frames = m_Engine.frames;
    Tick();
    EXPECT_EQ(m_Engine.frames, frames);
    EXPECT_EQ(m_Controller->GetRootControllerSlot(), 3);
    EXPECT_EQ(PlayerHasOrientationRequest(), 0);
}

TEST_F(FrameLoopTest, InputPostedDuringAFrameIsHandledRightAfterItOnlyAtTheFullRate)
{
    SetHostProcessorCountForTests(4);
    ASSERT_TRUE(Launch());
    HostRunLoop& runLoop = GetMainRunLoop();
    int handled = 0;
    m_Engine.onLoopStep = [&runLoop, &handled] { runLoop.PostInput([&handled] { ++handled; }); };

    Tick();
    EXPECT_EQ(handled, 1) << "drained after the frame at 60 fps";
    EXPECT_EQ(runLoop.GetPendingInputCount(), 0u);

    HostNotifyFramerateChange(30);
    Tick();
    EXPECT_EQ(handled, 1) << "no drain at 30 fps: the input waits for the run loop's next turn";
    runLoop.RunTurn();
    EXPECT_EQ(handled, 2);

    HostNotifyFramerateChange(-1);
    runLoop.BeginIgnoringInteractionEvents();
    Tick();
    EXPECT_EQ(handled, 2) << "nothing is drained while interaction events are ignored";
    runLoop.EndIgnoringInteractionEvents();

    m_Engine.quitRequest = 2; // the frame stops the display link and shuts the engine down
    Tick();
    EXPECT_EQ(handled, 2) << "no input reaches an engine that has shut down";
    m_Engine.onLoopStep = nullptr;
}

TEST_F(FrameLoopTest, OnlyFramesMeantToBeSeenArePresented)
{
    ASSERT_TRUE(Launch());
    RederFrameStats stats{};
    m_Engine.onLoopStep = [&stats] { HostNotifyPresent(&stats); };
    int presented = 0;
    m_Controller->SetMainDisplayPresenter([&presented] { ++presented; });

    std::vector<uint64_t> followedAtFrame;
    m_Controller->SetMainDisplayFollower([this, &followedAtFrame] { followedAtFrame.push_back(m_Engine.frames); });
    Tick();
    EXPECT_EQ(presented, 1);
    EXPECT_TRUE(followedAtFrame.empty());
    // A surface of another size gets two frames at once, while the view rotates; neither is shown.
    // The displays follow the new surface before those frames render.
    static_cast<ScreenManagerIPhone*>(GetScreenManagerPtr())->RequestOrientation(3);
    const uint64_t frames = m_Engine.frames;
    Tick();
    EXPECT_GT(m_Engine.frames, frames + 1);
    EXPECT_EQ(presented, 2) << "only the tick's own frame";
    EXPECT_EQ(followedAtFrame, (std::vector<uint64_t>{frames}));
    m_Controller->SetMainDisplayFollower(nullptr);

    m_Controller->WillResignActive();
    const int beforeInactive = presented;
    m_Controller->callbackPresent(&stats);
    EXPECT_EQ(presented, beforeInactive) << "nothing is presented while inactive";
    m_Engine.onLoopStep = nullptr;
}

TEST_F(FrameLoopTest, TheGameUIsExtraFramePresentsNothing)
{
    RederFrameStats stats{};
    m_Engine.onLoopStep = [&stats] { HostNotifyPresent(&stats); };
    ASSERT_TRUE(Launch());
    EXPECT_EQ(m_Engine.frames, 2u);
    EXPECT_EQ(m_Controller->GetPresentedFrameCount(), 1u) << "the unpresented frame, then a normal repaint";
    m_Engine.onLoopStep = nullptr;
}

// A threaded device presents each frame on its render thread, at the latest when the next frame
// starts: the frames run unpresented stay unseen all the same, and the frames before them are seen.
TEST_F(FrameLoopTest, FramesPresentedLaterByARenderThreadKeepTheirSkip)
{
    RederFrameStats stats{};
    int queued = 0;
    auto presentQueued = [&queued, &stats] {
        for (; queued > 0; --queued)
            HostNotifyPresent(&stats);
    };
    m_Engine.onLoopStep = [&queued, &presentQueued] {
        presentQueued();
        ++queued;
    };
    m_Engine.onFinishPresents = presentQueued;
    ASSERT_TRUE(Launch());
    presentQueued();
    EXPECT_EQ(m_Controller->GetPresentedFrameCount(), 1u) << "the unpresented frame, then a normal repaint";

    Tick();
    // The tick's frame is still queued when a turned surface gets its unpresented frames.
    static_cast<ScreenManagerIPhone*>(GetScreenManagerPtr())->RequestOrientation(3);
    Tick();
    presentQueued();
    EXPECT_EQ(m_Controller->GetPresentedFrameCount(), 3u) << "the two ticks' own frames";
    m_Engine.onLoopStep = nullptr;
    m_Engine.onFinishPresents = nullptr;
}

// Contexts are plain tokens here: the EGL layer's are its own.
struct FakeGLES
{
    static inline int mainContext = 0;
    static inline int otherContext = 0;
    static inline void* current = nullptr;
    // Current on another thread: it cannot be made current here.
    static inline void* busyContext = nullptr;
    static inline std::vector<void*> reported;
    static inline std::vector<std::string> extensions;

    static GLESContextHooks Hooks()
    {
        GLESContextHooks hooks{};
        hooks.currentContext = [] { return current; };
        hooks.makeCurrent = [](void* context) {
            if (context == busyContext)
                return false;
            current = context;
            return true;
        };
        hooks.mainDisplayContext = []() -> void* { return &mainContext; };
        hooks.contextChanged = [](void* context) { reported.push_back(context); };
        hooks.extensionSupported = [](const char* name) { return std::find(extensions.begin(), extensions.end(), name) != extensions.end(); };
        return hooks;
    }
};

TEST_F(FrameLoopTest, EachEngineFrameRunsInTheMainDisplaysContextAndPutsTheOtherBack)
{
    SetGraphicsApis({11});
    SetGLESContextHooks(FakeGLES::Hooks());
    FakeGLES::current = &FakeGLES::otherContext;
    FakeGLES::reported.clear();
    ASSERT_TRUE(Launch(apiOpenGLES3));
    void* duringFrame = nullptr;
    m_Engine.onLoopStep = [&duringFrame] { duringFrame = FakeGLES::current; };
    FakeGLES::reported.clear();

    Tick();
    EXPECT_EQ(duringFrame, &FakeGLES::mainContext);
    EXPECT_EQ(FakeGLES::current, &FakeGLES::otherContext);
    EXPECT_EQ(FakeGLES::reported, (std::vector<void*>{&FakeGLES::mainContext, &FakeGLES::otherContext}));

    FakeGLES::current = &FakeGLES::mainContext;
    FakeGLES::reported.clear();
    Tick();
    EXPECT_TRUE(FakeGLES::reported.empty()) << "no switch, nothing to report";

    FakeGLES::current = &FakeGLES::otherContext;
    FakeGLES::busyContext = &FakeGLES::mainContext;
    Tick();
    EXPECT_TRUE(FakeGLES::reported.empty()) << "a switch that failed is not reported";
    EXPECT_EQ(FakeGLES::current, &FakeGLES::otherContext);
    FakeGLES::busyContext = nullptr;

    m_Controller.reset();
    SetGraphicsApis({});
    FakeGLES::current = &FakeGLES::otherContext;
    ASSERT_TRUE(Launch(apiNone));
    Tick();
    EXPECT_EQ(duringFrame, &FakeGLES::otherContext) << "the null device has no context to switch to";
    m_Engine.onLoopStep = nullptr;
    SetGLESContextHooks(GLESContextHooks{});
}

TEST_F(FrameLoopTest, SurfaceCapabilitiesFollowTheApiAndTheOpenGLES2Extensions)
{
    SetGLESContextHooks(FakeGLES::Hooks());
    FakeGLES::extensions = {"GL_EXT_discard_framebuffer", "GL_OES_packed_depth_stencil"};
    struct Case
    {
        int32_t api;
        bool msaa, discard, packedDepthStencil;
    };
    for (const Case& c : {Case{apiMetal, true, false, false}, Case{apiOpenGLES3, true, true, true}, Case{apiOpenGLES2, false, true, true},
                          Case{apiNone, false, false, false}})
    {
        const SurfaceCapabilities caps = SurfaceCapabilitiesForApi(c.api);
        EXPECT_EQ(caps.msaaSupported, c.msaa) << c.api;
        EXPECT_EQ(caps.discardSupported, c.discard) << c.api;
        EXPECT_EQ(caps.packedDepthStencilSupported, c.packedDepthStencil) << c.api;
    }
    SetGLESContextHooks(GLESContextHooks{});
    EXPECT_FALSE(SurfaceCapabilitiesForApi(apiOpenGLES2).discardSupported) << "no OpenGL ES device to ask";

    SetGraphicsApis({8});
    ASSERT_TRUE(Launch(apiOpenGLES2));
    EXPECT_TRUE(m_Controller->IsGraphicsReady());
    EXPECT_FALSE(m_Controller->GetSurfaceCapabilities().msaaSupported);
}
} // namespace
