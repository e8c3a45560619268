#include <gtest/gtest.h>
#include <cstring>
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

class ClearQuadMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        for (RenderSurfaceBase*& color : colors)
            color = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, 1, 2, kColorFormatForTest, 0);
        depth = device->CreateRenderDepthSurface(0, 4, 4, 1, 1, 2, 2, 0);
        setup.color[0] = colors[0];
        setup.color[1] = colors[1];
        setup.colorCount = 2;
        setup.depth = depth;
        setup.cubemapFace = -1;
        for (int i = 0; i < 2; ++i)
        {
            setup.colorLoadAction[i] = kLoadActionClear;
            setup.colorStoreAction[i] = kStoreActionStore;
        }
        setup.depthLoadAction = kLoadActionClear;
        setup.depthStoreAction = kStoreActionStore;
    }
    void TearDown() override
    {
        device->SetRenderTargets(GfxRenderTargetSetup{});
        for (RenderSurfaceBase* color : colors)
            device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
        MetalDeviceTest::TearDown();
    }
    std::vector<uint8_t> Color(int index) { return ReadTextureBytesForTest(SurfaceTextureMetal(colors[index])); }
    std::vector<float> Depth()
    {
        const std::vector<uint8_t> bytes = ReadTextureBytesForTest(SurfaceTextureMetal(depth));
        std::vector<float> values(bytes.size() / 4);
        std::memcpy(values.data(), bytes.data(), bytes.size());
        return values;
    }
    std::vector<uint8_t> Stencil() { return ReadTextureBytesForTest(static_cast<DepthSurfaceMetal*>(depth)->stencilTexture); }

    RenderSurfaceBase* colors[2] = {};
    RenderSurfaceBase* depth = nullptr;
    GfxRenderTargetSetup setup{};
};

TEST_F(ClearQuadMetalTest, MidPassClearsWriteOnlyWhatTheyClear)
{
    // The pass begins with a load-action clear to blue, depth 1 (stored reversed as 0) and stencil 3.
    device->SetRenderTargets(setup);
    const ColorRGBAf blue(0, 0, 1, 1), red(1, 0, 0, 1);
    device->Clear(7, &blue, 1.0f, 3);
    ASSERT_TRUE(device->GetCommandContext().IsPassOpen());

    device->Clear(1, &red, 1.0f, 0);
    device->SubmitMetalCommandsAndWait(2);
    // The surfaces are BGRA8.
    ASSERT_EQ(MTLPixelFormatBGRA8Unorm, SurfaceTextureMetal(colors[0])->pixelFormat());
    std::vector<uint8_t> redPixels, bluePixels;
    for (int i = 0; i < 16; ++i)
    {
        redPixels.insert(redPixels.end(), {0, 0, 255, 255});
        bluePixels.insert(bluePixels.end(), {255, 0, 0, 255});
    }
    EXPECT_EQ(redPixels, Color(0));
    EXPECT_EQ(bluePixels, Color(1)) << "the clear program writes colour target 0 only";
    EXPECT_EQ(std::vector<float>(16, 0.0f), Depth());
    EXPECT_EQ(std::vector<uint8_t>(16, 3), Stencil());
    EXPECT_EQ(0, MetalStandInValidationFailureCount());

    // Depth and stencil at the requested values, colour untouched; the caller's state comes back.
    device->SetRenderTargets(setup);
    device->Clear(7, &blue, 1.0f, 3);
    const DeviceDepthState* callerDepth = device->CreateDepthState(GfxDepthState{});
    device->SetDepthState(callerDepth);
    device->Clear(6, &red, 0.25f, 9);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ(bluePixels, Color(0));
    EXPECT_EQ(std::vector<float>(16, 0.75f), Depth());
    EXPECT_EQ(std::vector<uint8_t>(16, 9), Stencil());
    EXPECT_TRUE(device->IsDepthStencilDirty()) << "the caller's depth state is sent again";
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}
