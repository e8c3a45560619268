#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/HostGfxNotifications.h"
#include "engine/gfx/RendererRegistry.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/player/PlayerGfxDevice.h"

namespace
{
struct ModeCase
{
    std::vector<std::pair<const char*, const char*>> options;
    bool interactive;
    int processors;
    GfxThreadingMode expected;
};

void Load(BootConfigData& store, const std::vector<std::pair<const char*, const char*>>& options)
{
    store.RemoveAll();
    for (const auto& option : options)
        store.AddValue(option.first, option.second);
}
} // namespace

TEST(GfxDeviceSetupTests, ThreadingModeFollowsOptionsRunKindAndProcessors)
{
    const ModeCase cases[] = {
        {{}, true, 1, 0},
        {{}, true, 2, 2},
        {{{"force-gfx-direct", nullptr}, {"force-gfx-mt", nullptr}}, true, 8, 0},
        {{{"force-gfx-st", "On"}}, true, 8, 1},
        {{{"force-gfx-st", "maybe"}}, true, 8, 2},
        {{}, false, 8, 1},
        {{{"gfx-disable-mt-rendering", nullptr}}, false, 8, 1},
        {{{"gfx-disable-mt-rendering", "yes"}}, true, 8, 0},
    };
    BootConfigData store;
    for (const ModeCase& c : cases)
    {
        Load(store, c.options);
        EXPECT_EQ(c.expected, ChooseThreadingMode(store, c.interactive, c.processors)) << c.processors;
    }
}

TEST(GfxDeviceSetupTests, RenderersThatCannotRunThreadedGetDirectMode)
{
    EXPECT_EQ(0, AdjustThreadingModeForRenderer(2, kGfxRendererOpenGLES3x));
    EXPECT_EQ(0, AdjustThreadingModeForRenderer(2, kGfxRendererOpenGLES20));
    EXPECT_EQ(2, AdjustThreadingModeForRenderer(2, kGfxRendererMetal));
    EXPECT_EQ(3, AdjustThreadingModeForRenderer(4, kGfxRendererNull));
    EXPECT_EQ(4, AdjustThreadingModeForRenderer(4, 21));
    EXPECT_EQ(0, AdjustThreadingModeForRenderer(2, 24));
}

TEST(GfxDeviceSetupTests, GraphicsJobsSyncPointIsReadWithoutLetterCase)
{
    struct Case
    {
        const char* text;
        GraphicsJobsSyncPoint expected;
    } cases[] = {{"WAIT-FOR-PRESENT", 3}, {"after-script", 0}, {"after-script-late-update", 2}, {nullptr, 0}};
    RecordingGfxDevice device;
    BootConfigData store;
    for (const Case& c : cases)
    {
        store.RemoveAll();
        store.AddValue("gfx-jobs-sync", c.text);
        device.SetGraphicsJobsSyncPointValue(1);
        SetGraphicsJobsSyncPoint(device, store);
        EXPECT_EQ(c.expected, device.GetGraphicsJobsSyncPoint()) << (c.text ? c.text : "(no value)");
    }
}

TEST(GfxDeviceSetupTests, JobsAreWaitedForOnlyAtTheChosenFramePoint)
{
    RecordingGfxDevice device;
    BootConfigData store;
    store.AddValue("gfx-jobs-sync", "after-script-update");
    SetGraphicsJobsSyncPoint(device, store);
    SetGfxDevice(&device);
    device.ClearTrace();
    EndGraphicsJobsAt(0);
    EXPECT_TRUE(device.TraceOf({"EndGraphicsJobs"}).empty());
    EndGraphicsJobsAt(1);
    EXPECT_EQ(1u, device.TraceOf({"EndGraphicsJobs"}).size());
    EndGraphicsJobsAt(4);
    EXPECT_EQ(2u, device.TraceOf({"EndGraphicsJobs"}).size());
    SetGfxDevice(nullptr);
}

TEST(GfxDeviceSetupTests, ApiChoicesMapToRenderers)
{
    EXPECT_EQ(kGfxRendererNull, RendererForApiChoice(0));
    EXPECT_EQ(kGfxRendererOpenGLES20, RendererForApiChoice(2));
    EXPECT_EQ(kGfxRendererOpenGLES3x, RendererForApiChoice(3));
    EXPECT_EQ(kGfxRendererMetal, RendererForApiChoice(4));
    EXPECT_EQ(kGfxRendererNull, RendererForApiChoice(7));
}

namespace
{
int s_GfxInitedNotifications = 0;
}

// The host's answer for these tests.
void HostNotifyGfxInited()
{
    ++s_GfxInitedNotifications;
}

TEST(GfxDeviceSetupTests, ABackEndThatCannotBeMadeLeavesNoDevice)
{
    s_GfxInitedNotifications = 0;
    EXPECT_EQ(nullptr, InitializeGfxDevice(3));
    EXPECT_EQ(nullptr, GetGfxDevice());
    EXPECT_EQ(nullptr, GetPlayerGfxDevice());
    EXPECT_EQ(nullptr, GetRendererRegistry());
    EXPECT_EQ(0, s_GfxInitedNotifications);
}

TEST(GfxDeviceSetupTests, TheNullChoiceMakesTheNullDeviceAndHandsItToThePlayer)
{
    s_GfxInitedNotifications = 0;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(1, s_GfxInitedNotifications);
    EXPECT_NE(nullptr, GetRendererRegistry());
    EXPECT_NE(nullptr, GetGpuQueryManager());   // the null device answers timer queries
    EXPECT_EQ(device, GetGfxDevice());
    // In the client modes the back end sits behind the device client, on the render thread.
    GfxDevice* real = GetRealGfxDevice();
    GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(device);
    EXPECT_EQ(client != nullptr ? &client->GetRealDevice() : device, real);
    EXPECT_EQ(client == nullptr || !client->IsThreaded(), IsRealGfxDeviceThread());
    EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
    EXPECT_EQ(kGfxRendererNull, real->GetRenderer());
    EXPECT_EQ(0x10CFEBu, GetGraphicsCaps().shaderCaps);

    PlayerGfxDevice* player = GetPlayerGfxDevice();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(4, player->GetRendererCode());
    EXPECT_STREQ("", player->CheckGpuSupport());
    for (int frame = 0; frame < 3; ++frame)
    {
        player->BeginFrame();
        player->EndFrame();
        player->EndOfFrameBookkeeping();
        player->PresentFrame(-1);
    }
    device->AcquireThreadOwnership();   // the render thread, if any, has run everything
    EXPECT_EQ(3u, static_cast<GfxDeviceNull*>(real)->GetPresentedFrameCount());
    device->ReleaseThreadOwnership();

    DestroyGfxDevice();
    EXPECT_EQ(nullptr, GetGfxDevice());
    EXPECT_EQ(nullptr, GetPlayerGfxDevice());
    EXPECT_EQ(nullptr, GetRendererRegistry());
    EXPECT_EQ(nullptr, GetGpuQueryManager());
    ResetGraphicsCaps();
}
