#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/player/BuildSettings.h"
#include "engine/player/ScreenManager.h"
#include "platform/ios/app/PlayerLifecycle.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/ScreenManagerIPhone.h"
#include "platform/ios/app/tests/HostTestSupport.h"
#include "platform/linux/device/DeviceInfo.h"
#include "platform/linux/device/DeviceProfile.h"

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
} // namespace
