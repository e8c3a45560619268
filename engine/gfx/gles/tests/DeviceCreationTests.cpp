#include <cstring>
#include <thread>
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GLContextListGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"
#include "engine/player/plugins/GraphicsPluginInterface.h"

namespace
{
TEST(DeviceCreationGLES, RendererAndHostAnswerChooseTheContextLevel)
{
    struct Case { int renderer; int hostAnswer; int level; };
    for (Case c : {Case{11, 3, 2}, Case{11, 2, 1}, Case{11, 4, 3}, Case{11, 5, 4}, Case{11, 7, 4}, Case{8, 3, 1}, Case{17, 3, 12}})
    {
        TestSelectedRenderingApi() = c.hostAnswer;
        SetSelectedRenderingApiSource(&AnswerTestSelectedRenderingApi);
        EXPECT_EQ(ContextLevelForRenderer(c.renderer), c.level) << c.renderer << " " << c.hostAnswer;
    }
    TestSelectedRenderingApi() = 3;
    SetSelectedRenderingApiSource(nullptr);
}

TEST(DeviceCreationGLES, LevelNamesFollowTheClampingSwitch)
{
    EXPECT_STREQ(GetContextLevelName(0), " <OpenGL>");
    EXPECT_STREQ(GetContextLevelName(2), " <OpenGL ES 3.0>");
    ScopedCommandLine clamped({"-force-clamped"});
    EXPECT_STREQ(GetContextLevelName(2), " <OpenGL ES 3.0 (no extensions)>");
    EXPECT_STREQ(GetContextLevelName(12), " <OpenGL 4.5 (no extensions)>");
}

TEST(DeviceCreationGLES, EachLevelStartsAsItsRendererOnMesa)
{
    struct Case { int renderer; int hostAnswer; int level; GfxDeviceRenderer code; const char* levelName; };
    for (Case c : {Case{11, 3, 2, kGfxRendererOpenGLES3x, " <OpenGL ES 3.0>"}, Case{8, 3, 1, kGfxRendererOpenGLES20, " <OpenGL ES 2.0>"},
                   Case{17, 3, 12, kGfxRendererOpenGLCore, " <OpenGL 4.5>"}})
    {
        TestSelectedRenderingApi() = c.hostAnswer;
        std::string console;
        GfxDeviceGLES* device = MakeTestDeviceGLES(c.renderer, &console);
        if (device == nullptr && std::getenv("CI") == nullptr)
            GTEST_SKIP() << "no Mesa GL context on this machine";
        ASSERT_NE(device, nullptr) << c.renderer;
        EXPECT_EQ(device->GetDeviceLevel(), c.level);
        EXPECT_EQ(device->GetRenderer(), c.code);
        const std::string prefix = c.level <= 4 ? "OPENGL LOG: Creating OpenGL ES " : "OPENGL LOG: Creating OpenGL ";
        EXPECT_NE(console.find(prefix), std::string::npos) << console;
        EXPECT_NE(console.find(std::string(" graphics device ; Context level ") + c.levelName + " ; Context handle "), std::string::npos) << console;
        DestroyTestDeviceGLES(device);
    }
}

TEST(DeviceCreationGLES, ClampedStartNamesTheLevelWithoutExtensions)
{
    ScopedCommandLine clamped({"-force-clamped"});
    std::string console;
    GfxDeviceGLES* device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x, &console);
    if (device == nullptr && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_NE(device, nullptr);
    EXPECT_NE(console.find("Context level  <OpenGL ES 3.0 (no extensions)> ; Context handle "), std::string::npos) << console;
    DestroyTestDeviceGLES(device);
}

TEST(DeviceCreationGLES, ALevelNoContextCanBeMadeForFailsTheStart)
{
    if (!HostGLESAvailable())
        GTEST_SKIP() << "no Mesa GL context on this machine";
    GfxDeviceGLES device;
    LogCapture capture;
    EXPECT_FALSE(device.Init(13));
    EXPECT_EQ(capture.Count(), 1u);
}

std::vector<int32_t>* s_DeviceEventsSeen = nullptr;
void RecordDeviceEventGLES(int32_t eventType)
{
    s_DeviceEventsSeen->push_back(eventType);
}

// No global device exists while the device starts and ends; plug-ins hear of both anyway.
TEST(DeviceCreationGLES, PluginsHearTheStartWithTheRendererAndTheEnd)
{
    std::vector<int32_t> events;
    s_DeviceEventsSeen = &events;
    GetDeviceEventCallbackList().RegisterDeviceEventEntry(&RecordDeviceEventGLES, nullptr, nullptr);
    TestSelectedRenderingApi() = 3;
    GfxDeviceGLES* device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x);
    if (device == nullptr && std::getenv("CI") == nullptr)
    {
        GetDeviceEventCallbackList().UnregisterDeviceEventEntry(&RecordDeviceEventGLES, nullptr);
        GTEST_SKIP() << "no Mesa GL context on this machine";
    }
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(events, (std::vector<int32_t>{0}));
    EXPECT_EQ(GetGraphicsPluginInterface().QueryRendererCode(), int32_t(kGfxRendererOpenGLES3x));
    DestroyTestDeviceGLES(device);
    GetDeviceEventCallbackList().UnregisterDeviceEventEntry(&RecordDeviceEventGLES, nullptr);
    EXPECT_EQ(events, (std::vector<int32_t>{0, 1}));
    SetPluginRendererCode(kInitialRendererCode);
}

using ContextsOnMesa = DeviceOnMesa;

TEST(ContextsGLES, ASecondContextGetsItsOwnFramebuffersAndVertexArray)
{
    // Host answer 7: an ES 3.1 level, which draws with vertex array objects.
    TestSelectedRenderingApi() = 7;
    GfxDeviceGLES* device = MakeTestDeviceGLES(kGfxRendererOpenGLES3x);
    if (device == nullptr && std::getenv("CI") == nullptr)
        GTEST_SKIP() << "no Mesa GL context on this machine";
    ASSERT_NE(device, nullptr);
    GLContextListGLES& contexts = device->GetContexts();
    GraphicsContextGLES* master = contexts.Master();
    ASSERT_EQ(contexts.Current(), master);
    HostGLContext masterContext = HostCurrentEAGLContext();
    HostGLContext second = HostCreateEAGLContext(4, masterContext);
    ASSERT_NE(second, nullptr);

    HostSetCurrentEAGLContext(second);
    device->SetActiveContext(second);
    GraphicsContextGLES* other = contexts.Current();
    EXPECT_NE(other, master);
    EXPECT_NE(&other->framebuffers, &master->framebuffers);
    EXPECT_EQ(other->framebuffers.GetFramebufferCount(), 1u);   // only its default
    EXPECT_NE(other->vertexArray.name, 0u);
    EXPECT_EQ(other->vertexArray.context, uint64_t(reinterpret_cast<uintptr_t>(second)));
    EXPECT_NE(other->vertexArray.context, master->vertexArray.context);
    EXPECT_EQ(device->GetBackBufferColorSurface(), other->framebuffers.GetDefaultColorSurface());

    HostSetCurrentEAGLContext(masterContext);
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(kMasterGLContext)));
    EXPECT_EQ(contexts.Current(), master);
    EXPECT_EQ(contexts.MakeCurrent(device->GetApi(), &device->GetState(), kMasterGLContext), master);
    EXPECT_EQ(contexts.Count(), 2u);
    HostDestroyEAGLContext(second);
    DestroyTestDeviceGLES(device);
}

TEST_F(ContextsOnMesa, HandedToAnotherThreadTheDeviceClearsAndReadsBackThere)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 64, 64);
    device->ReleaseThreadOwnership();
    EXPECT_EQ(HostCurrentEAGLContext(), nullptr);

    uint8_t pixels[64 * 64 * 4] = {};
    bool read = false;
    std::thread renderThread([&] {
        device->AcquireThreadOwnership();
        device->SetRenderTargets(SetupOf(target));
        const ColorRGBAf color{0.25f, 0.5f, 0.75f, 1.0f};
        device->Clear(1, &color, 1.0f, 0);
        read = device->CaptureScreenshot(0, 0, 64, 64, pixels);
        device->ReleaseThreadOwnership();
    });
    renderThread.join();
    device->AcquireThreadOwnership();
    device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));

    ASSERT_TRUE(read);
    const uint8_t expected[4] = {64, 128, 191, 255};
    EXPECT_EQ(std::memcmp(pixels + 4 * (64 * 32 + 32), expected, 4), 0)
        << int(pixels[4 * (64 * 32 + 32)]) << " " << int(pixels[4 * (64 * 32 + 32) + 1]) << " " << int(pixels[4 * (64 * 32 + 32) + 2]);
    device->DestroyRenderSurface(target);
}
} // namespace
