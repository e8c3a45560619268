#include <gtest/gtest.h>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerSettings.h"
#include "engine/player/tests/PlayerTestSupport.h"

namespace
{
std::vector<GfxRenderTargetSetup> s_SetTargets;

int AnswerSurfaceTestApi()
{
    return 4;
}

const PlayerSurfaceBackEnd kRecordingSurfaceBackEnd = {nullptr, [](const GfxRenderTargetSetup& setup) { s_SetTargets.push_back(setup); }, nullptr, nullptr};

class PlayerSurfacesTest : public PlayerObjectTest
{
protected:
    void SetUp() override
    {
        PlayerObjectTest::SetUp();
        s_SetTargets.clear();
        ClearLogStringOnce();
        SetPlayerSurfaceApiSource(&AnswerSurfaceTestApi);
        SetPlayerSurfaceBackEnd(4, &kRecordingSurfaceBackEnd);
    }
    void TearDown() override
    {
        SetPlayerSurfaceBackEnd(4, nullptr);
        SetPlayerSurfaceApiSource(nullptr);
        SetMemorylessDepthSupported(false);
        ResetAutomaticMemorylessDepth();
        PlayerObjectTest::TearDown();
    }
};

TEST_F(PlayerSurfacesTest, SampleCountsStayWithinOneToFour)
{
    const int cases[][2] = {{0, 1}, {-2, 1}, {1, 1}, {2, 2}, {4, 4}, {8, 4}};
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(PlayerMSAASampleCount(given), expected) << given;
}

TEST_F(PlayerSurfacesTest, MemorylessSurfacesNeverLoadOrStoreAndSayItOnce)
{
    RenderSurfaceBase color{}, depth{};
    color.flags = depth.flags = 0x2000;
    LogCapture capture;
    PlayerSetRenderTarget(&color, &depth);
    PlayerSetRenderTarget(&color, &depth);
    ASSERT_EQ(s_SetTargets.size(), 2u);
    for (const GfxRenderTargetSetup& setup : s_SetTargets)
    {
        EXPECT_EQ(setup.colorCount, 1);
        EXPECT_EQ(setup.cubemapFace, -1);
        EXPECT_EQ(setup.colorLoadAction[0], 2);
        EXPECT_EQ(setup.colorStoreAction[0], 3);
        EXPECT_EQ(setup.depthLoadAction, 2);
        EXPECT_EQ(setup.depthStoreAction, 3);
    }
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Ignoring color surface load action as it is memoryless",
                                                            "Ignoring color surface store action as it is memoryless",
                                                            "Ignoring depth surface load action as it is memoryless",
                                                            "Ignoring depth surface store action as it is memoryless"}));
}

TEST_F(PlayerSurfacesTest, ASurfacesOneShotActionsGoWithTheTargetOnce)
{
    RenderSurfaceBase color{}, depth{};
    color.loadAction = 1;   // clear
    depth.storeAction = 2;
    PlayerSetRenderTarget(&color, &depth);
    PlayerSetRenderTarget(&color, &depth);
    ASSERT_EQ(s_SetTargets.size(), 2u);
    EXPECT_EQ(s_SetTargets[0].colorLoadAction[0], 1);
    EXPECT_EQ(s_SetTargets[0].depthStoreAction, 2);
    EXPECT_EQ(s_SetTargets[1].colorLoadAction[0], 0);
    EXPECT_EQ(s_SetTargets[1].depthStoreAction, 0);
    EXPECT_EQ(color.loadAction, 0);
}

TEST_F(PlayerSurfacesTest, ANullColourSurfaceSetsADepthOnlyTarget)
{
    RenderSurfaceBase depth{};
    PlayerSetRenderTarget(nullptr, &depth);
    ASSERT_EQ(s_SetTargets.size(), 1u);
    EXPECT_EQ(s_SetTargets[0].colorCount, 0);
    EXPECT_EQ(s_SetTargets[0].depth, &depth);
    EXPECT_EQ(s_SetTargets[0].colorLoadAction[0], 0) << "stored surfaces keep their actions";
}

TEST_F(PlayerSurfacesTest, AGrabEndsAutomaticMemorylessDepthOnly)
{
    PlayerSettings* settings = NewObject<PlayerSettings>();
    SetGameManagerByIndex(kManagerPlayerSettings, settings);
    SetMemorylessDepthSupported(true);
    settings->framebufferDepthMemorylessMode = 2;
    EXPECT_TRUE(PlayerMemorylessDepth());
    ClearAutomaticMemorylessDepth();
    EXPECT_FALSE(PlayerMemorylessDepth());
    settings->framebufferDepthMemorylessMode = 1;
    EXPECT_TRUE(PlayerMemorylessDepth());
    SetMemorylessDepthSupported(false);
    EXPECT_FALSE(PlayerMemorylessDepth()) << "a device without memoryless storage never gets it";
    settings->framebufferDepthMemorylessMode = 0;
    SetMemorylessDepthSupported(true);
    EXPECT_FALSE(PlayerMemorylessDepth());
}

// OpenGL ES host surfaces are the back end's own records, Metal ones the main-thread device's: in
// every threading mode each goes back to the device that made it, exactly once.
TEST_F(PlayerSurfacesTest, ASurfaceIsReleasedByTheDeviceThatMadeIt)
{
    for (int mode : {0, 1, 2})
    {
        ThreadedDevice<> threaded(mode);
        SetGfxDevice(threaded.device);
        SetRealGfxDevice(threaded.recorder);
        RenderSurfaceBase* backEndRecord = threaded.recorder->AllocRenderSurface(true);
        RenderSurfaceBase* mainThreadRecord = threaded.device->AllocRenderSurface(false);
        threaded.Drain();
        const std::string backEndLine = "DeallocRenderSurface(#" + std::to_string(threaded.recorder->PointerNumber(backEndRecord)) + ")";
        threaded.recorder->ClearTrace();

        LogCapture capture;
        PlayerDestroyRenderSurface(backEndRecord);
        PlayerDestroyRenderSurface(mainThreadRecord);
        PlayerDestroyRenderSurface(nullptr);
        threaded.Drain();
        EXPECT_EQ(capture.ConsoleText(), "") << "mode " << mode << ": nothing is freed twice";
        const std::vector<std::string> releases = threaded.recorder->TraceOf({"DeallocRenderSurface"});
        ASSERT_EQ(releases.size(), 2u) << "mode " << mode;
        EXPECT_EQ(releases[0], backEndLine) << "mode " << mode;
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
}
} // namespace
