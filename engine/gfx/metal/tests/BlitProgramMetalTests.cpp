#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/image/HalfConversion.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

namespace
{
MetalRef<MTLTexture> MakeBlitTexture(MTLPixelFormat format, uint64_t width, uint64_t height, MTLTextureType type = MTLTextureType2D)
{
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
    descriptor.textureType = type;
    descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget;
    return MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
}

// Four solid RGBA8 quadrants: red, green / blue, white (top row first).
MetalRef<MTLTexture> MakeQuadrantSource(uint64_t width, uint64_t height)
{
    MetalRef<MTLTexture> texture = MakeBlitTexture(MTLPixelFormatRGBA8Unorm, width, height);
    std::vector<uint8_t> bytes(width * height * 4);
    for (uint64_t y = 0; y < height; ++y)
    {
        for (uint64_t x = 0; x < width; ++x)
        {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const uint8_t pixel[4] = {uint8_t(!bottom && !right ? 255 : (bottom && right ? 255 : 0)), uint8_t(!bottom && right ? 255 : (bottom && right ? 255 : 0)),
                                      uint8_t(bottom ? 255 : 0), 255};
            std::copy(pixel, pixel + 4, &bytes[(y * width + x) * 4]);
        }
    }
    texture->replaceRegion(MTLRegion{{0, 0, 0}, {width, height, 1}}, 0, 0, bytes.data(), width * 4, 0);
    return texture;
}

// A BGRA8 target's pixel as RGBA.
std::vector<uint8_t> TargetPixel(const std::vector<uint8_t>& bytes, uint64_t width, uint64_t x, uint64_t y)
{
    const uint8_t* pixel = &bytes[(y * width + x) * 4];
    return {pixel[2], pixel[1], pixel[0], pixel[3]};
}
} // namespace

using BlitProgramMetalTest = MetalDeviceTest;

TEST_F(BlitProgramMetalTest, FitsTheSourceIntoTheTargetOverAnOpaqueBlackClear)
{
    EXPECT_EQ((RectInt{0, 96, 1024, 576}), FitAspectMetal(1920, 1080, 1024, 768));
    EXPECT_EQ((RectInt{160, 0, 320, 480}), FitAspectMetal(2, 3, 640, 480));
    EXPECT_EQ(RectInt{}, FitAspectMetal(0, 1080, 1024, 768));

    MetalRef<MTLTexture> source = MakeQuadrantSource(1920, 1080);
    MetalRef<MTLTexture> target = MakeBlitTexture(MTLPixelFormatBGRA8Unorm, 1024, 768);
    BlitProgramMetal blit;
    ASSERT_TRUE(PrepareBlitProgram(blit, target.Get()));
    MetalStandInClearRecords();
    BlitTexture(blit, *device, source.Get(), 0, 0, 0, 0, true);
    device->SubmitMetalCommandsAndWait(2);

    const std::vector<MTLRenderPassDescriptor> passes = MetalStandInPassDescriptors();
    ASSERT_EQ(1u, passes.size());
    EXPECT_EQ(MTLLoadActionClear, passes[0].colorAttachments[0].loadAction);
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "setViewport: 0 96 1024 576"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount: 3 6 0 0 1"));

    const std::vector<uint8_t> pixels = ReadTextureBytesForTest(target.Get());
    const std::vector<uint8_t> black = {0, 0, 0, 255};
    EXPECT_EQ(black, TargetPixel(pixels, 1024, 0, 0));
    EXPECT_EQ(black, TargetPixel(pixels, 1024, 1023, 95));
    EXPECT_EQ(black, TargetPixel(pixels, 1024, 500, 672));
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), TargetPixel(pixels, 1024, 0, 96));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), TargetPixel(pixels, 1024, 1023, 96));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), TargetPixel(pixels, 1024, 0, 671));
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), TargetPixel(pixels, 1024, 1023, 671));
}

TEST_F(BlitProgramMetalTest, ABlitPassEndsLikeEveryOtherPass)
{
    MetalRef<MTLTexture> source = MakeQuadrantSource(4, 4);
    MetalRef<MTLTexture> target = MakeBlitTexture(MTLPixelFormatBGRA8Unorm, 4, 4);
    BlitProgramMetal blit;
    ASSERT_TRUE(PrepareBlitProgram(blit, target.Get()));
    int passesEnded = 0;
    device->GetCommandContext().SetPassEndCallback([](void* count) { ++*static_cast<int*>(count); }, &passesEnded);
    BlitTexture(blit, *device, source.Get(), 0, 0, 0, 0, false);
    EXPECT_EQ(1, passesEnded) << "pending native copies follow the blit at once";
    EXPECT_FALSE(device->GetCommandContext().IsPassOpen());
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), TargetPixel(ReadTextureBytesForTest(target.Get()), 4, 0, 0));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(BlitProgramMetalTest, SamplesBilinearlyWithClampedEdges)
{
    MetalRef<MTLTexture> source = MakeBlitTexture(MTLPixelFormatRGBA8Unorm, 2, 1);
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    source->replaceRegion(MTLRegion{{0, 0, 0}, {2, 1, 1}}, 0, 0, texels, 8, 0);
    MetalRef<MTLTexture> target = MakeBlitTexture(MTLPixelFormatRGBA16Float, 4, 1);
    BlitProgramMetal blit;
    ASSERT_TRUE(PrepareBlitProgram(blit, target.Get()));
    BlitTexture(blit, *device, source.Get(), 0, 0, 0, 0, false);
    device->SubmitMetalCommandsAndWait(2);
    const std::vector<uint8_t> bytes = ReadTextureBytesForTest(target.Get());
    ASSERT_EQ(32u, bytes.size());
    std::vector<float> red, green;
    for (int x = 0; x < 4; ++x)
    {
        uint16_t half[4];
        std::memcpy(half, &bytes[size_t(x) * 8], 8);
        red.push_back(HalfToFloat(half[0]));
        green.push_back(HalfToFloat(half[1]));
    }
    EXPECT_EQ((std::vector<float>{1.0f, 0.75f, 0.25f, 0.0f}), red);
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f}), green);
}

TEST_F(BlitProgramMetalTest, AFullSizeBlitSkipsTheClearAndOddSourcesDrawNothing)
{
    MetalRef<MTLTexture> source = MakeQuadrantSource(64, 32);
    MetalRef<MTLTexture> target = MakeBlitTexture(MTLPixelFormatBGRA8Unorm, 64, 32);
    BlitProgramMetal blit;
    ASSERT_TRUE(PrepareBlitProgram(blit, target.Get()));
    MTLRenderPipelineState* state = blit.pipelineState.Get();
    MetalRef<MTLTexture> sameFormat = MakeBlitTexture(MTLPixelFormatBGRA8Unorm, 64, 32);
    ASSERT_TRUE(PrepareBlitProgram(blit, sameFormat.Get()));
    EXPECT_EQ(state, blit.pipelineState.Get()) << "same pixel format, same pipeline";
    EXPECT_EQ(sameFormat.Get(), blit.target.Get());

    MetalStandInClearRecords();
    BlitTexture(blit, *device, source.Get(), 0, 0, 0, 0, true);
    device->SubmitMetalCommandsAndWait(2);
    ASSERT_EQ(1u, MetalStandInPassDescriptors().size());
    EXPECT_EQ(MTLLoadActionDontCare, MetalStandInPassDescriptors()[0].colorAttachments[0].loadAction);
    for (const std::string& call : MetalStandInEncoderCalls())
        EXPECT_EQ(std::string::npos, call.find("setViewport")) << call;
    const std::vector<uint8_t> pixels = ReadTextureBytesForTest(sameFormat.Get());
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), TargetPixel(pixels, 64, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), TargetPixel(pixels, 64, 63, 31));

    // A 3-D source, and a second level without texture views, draw nothing.
    MetalRef<MTLTexture> volume = MakeBlitTexture(MTLPixelFormatRGBA8Unorm, 4, 4, MTLTextureType3D);
    MetalStandInClearRecords();
    BlitTexture(blit, *device, volume.Get(), 0, 0, 0, 0, false);
    GetGraphicsCaps().metal.hasTextureViews = false;
    BlitTexture(blit, *device, source.Get(), 0, 1, 0, 0, false);
    EXPECT_TRUE(MetalStandInPassDescriptors().empty());
}

TEST_F(BlitProgramMetalTest, ABlitByIDDrawsTheResolveTextureOfTheRecord)
{
    auto solid = [](const uint8_t (&rgba)[4]) {
        MetalRef<MTLTexture> texture = MakeBlitTexture(MTLPixelFormatRGBA8Unorm, 2, 2);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i)
            bytes.insert(bytes.end(), rgba, rgba + 4);
        texture->replaceRegion(MTLRegion{{0, 0, 0}, {2, 2, 1}}, 0, 0, bytes.data(), 8, 0);
        return texture;
    };
    MetalRef<MTLTexture> multisampled = solid({255, 0, 0, 255});
    MetalRef<MTLTexture> resolved = solid({0, 255, 0, 255});
    MetalRef<MTLTexture> target = MakeBlitTexture(MTLPixelFormatBGRA8Unorm, 2, 2);
    BlitProgramMetal blit;
    ASSERT_TRUE(PrepareBlitProgram(blit, target.Get()));

    // An ID without a texture draws nothing: the target keeps its zeros.
    const TextureID id = device->CreateTextureID();
    BlitTextureID(blit, *device, id, false);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), TargetPixel(ReadTextureBytesForTest(target.Get()), 2, 1, 1));

    RegisterTextureMetal(id, multisampled.Get());
    SetResolveTextureMetal(id, resolved.Get());
    BlitTextureID(blit, *device, id, false);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), TargetPixel(ReadTextureBytesForTest(target.Get()), 2, 1, 1));
    DeleteTextureMetal(id);
    device->FreeTextureID(id);
}
