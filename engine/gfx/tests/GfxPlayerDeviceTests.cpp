#include <gtest/gtest.h>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/objects/Behaviour.h"
#include "engine/player/PlayerLoop.h"
#include "engine/player/PlayerLoopCallbacks.h"

// The player's own steps over the null device made by the device start-up: every loop pass
// draws and presents one frame, and the graphics-job steps are installed.
TEST(GfxPlayerDeviceTests, ThePlayerLoopPresentsEveryFrameOnTheNullDevice)
{
    PlayerLoopStepTable saved = GetPlayerLoopStepTable();
    for (auto& slot : GetPlayerLoopStepTable().nativeSteps)
        slot = nullptr;
    Behaviour::InitializeClass();
    RegisterPlayerLoopCallbacks();
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    GfxDeviceNull* real = static_cast<GfxDeviceNull*>(GetRealGfxDevice());
    int installed = 0;
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
    {
        const std::string name = GetPlayerLoopStepName(step);
        if (name.find("EndGraphicsJobsAfterScript") != std::string::npos && GetPlayerLoopStepTable().nativeSteps[step] != nullptr)
            ++installed;
    }
    EXPECT_EQ(2, installed);

    LogCapture capture;
    for (int frame = 0; frame < 300; ++frame)
    {
        SetIsNormalFrameUpdate(true);
        PlayerLoop();
    }
    device->AcquireThreadOwnership();   // the render thread, if any, has run everything
    EXPECT_EQ(300u, real->GetPresentedFrameCount());
    EXPECT_FALSE(real->IsInsideFrame());
    device->ReleaseThreadOwnership();
    EXPECT_FALSE(device->IsInsideFrame());
    EXPECT_EQ(0u, capture.Count()) << capture.ConsoleText();

    DestroyGfxDevice();
    ResetGraphicsCaps();
    CleanupPlayerLoop();
    Behaviour::CleanupClass();
    GetPlayerLoopStepTable() = saved;
}
