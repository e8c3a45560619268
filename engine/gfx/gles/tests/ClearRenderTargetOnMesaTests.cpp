// The clear helper on Mesa: a green target cleared red through the left half of it.
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
class ClearRenderTargetOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        target = MakeColorSurface(device->CreateTextureID(), 64, 64);
        // The back buffer becomes a framebuffer over our surface, so it can be read.
        device->SetBackBufferColorDepthSurface(target, nullptr);
        RenderSurfaceBase* backBuffer = device->GetBackBufferColorSurface();
        SetRenderTargetsFromSurfaces(*device, 1, &backBuffer, nullptr, 0, -1, 0, 0);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            SetGfxDevice(nullptr);
            device->DestroyRenderSurface(target);
        }
        DeviceOnMesa::TearDown();
    }
    std::vector<int> Pixel(int x, int y)
    {
        uint8_t pixel[4] = {};
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, pixel));
        return std::vector<int>(pixel, pixel + 4);
    }

    RenderSurfaceBase* target = nullptr;
};

TEST_F(ClearRenderTargetOnMesa, ScissoredClearStaysInsideTheViewport)
{
    device->SetViewport({0, 0, 64, 64});
    ShaderPassContext context;
    ClearRenderTarget(kClearColor, ColorRGBAf(0, 1, 0, 1), 0, context, 1.0f);
    device->SetViewport({0, 0, 32, 64});
    ClearRenderTarget(kClearColor, ColorRGBAf(1, 0, 0, 1), 0, context, 1.0f);
    EXPECT_EQ(Pixel(4, 32), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(31, 5), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(32, 32), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(60, 60), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_FALSE(device->IsScissorEnabled());
}
}
