#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"

namespace
{
int CountTextureCopyCalls()
{
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    return int(std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("copyFromTexture:", 0) == 0; }));
}

// What the plug-in saw and what it answers.
struct PluginUpdateForTest
{
    std::vector<int> events;
    uint32_t width = 0, height = 0, bytesPerPixel = 0;
    const void* answer = nullptr;
    bool widenRecord = false;
};
PluginUpdateForTest* s_PluginUpdate = nullptr;

void PluginUpdateCallbackForTest(int eventId, void* data)
{
    s_PluginUpdate->events.push_back(eventId);
    if (eventId != 7)
        return;
    uint8_t* record = static_cast<uint8_t*>(data);
    std::memcpy(&s_PluginUpdate->width, record + 20, 4);
    std::memcpy(&s_PluginUpdate->height, record + 24, 4);
    std::memcpy(&s_PluginUpdate->bytesPerPixel, record + 28, 4);
    std::memcpy(record, &s_PluginUpdate->answer, sizeof(void*));
    if (s_PluginUpdate->widenRecord)
    {
        const uint32_t huge = 4096;
        std::memcpy(record + 20, &huge, 4);
        std::memcpy(record + 24, &huge, 4);
    }
}

// The first plug-in layout: version byte, then the plug-in's record 8 bytes in.
struct PluginParamsForTest
{
    uint8_t version = 1;
    uint8_t pad[7] = {};
    void* textureData = nullptr;
    uint32_t userData = 0;
    uint32_t textureID = 0;
    uint32_t format = 0, width = 0, height = 0, bytesPerPixel = 0;
};
} // namespace

class TextureOperationsMetalTest : public MetalDeviceTest
{
protected:
    void TearDown() override
    {
        for (TextureID id : m_IDs)
            device->UnregisterNativeTexture(id);
        MetalDeviceTest::TearDown();
    }
    TextureID Register(MTLPixelFormat format, uint64_t width, uint64_t height, uint64_t mips = 1)
    {
        MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, width, height, false);
        descriptor.mipmapLevelCount = mips;
        descriptor.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView;
        MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
        const TextureID id = device->CreateTextureID();
        device->RegisterNativeTexture(id, texture.Get());
        m_IDs.push_back(id);
        m_Textures.push_back(texture);
        return id;
    }
    MTLTexture* Texture(size_t index) { return m_Textures[index].Get(); }
    void Fill(size_t index, const uint8_t pixel[4])
    {
        MTLTexture* texture = Texture(index);
        std::vector<uint8_t> bytes(texture->width() * texture->height() * 4);
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::memcpy(&bytes[i], pixel, 4);
        texture->replaceRegion(MTLRegion{{0, 0, 0}, {texture->width(), texture->height(), 1}}, 0, 0, bytes.data(), texture->width() * 4, 0);
    }

    std::vector<TextureID> m_IDs;
    std::vector<MetalRef<MTLTexture>> m_Textures;
};

TEST_F(TextureOperationsMetalTest, PVRTCTexturesAreCopiedOnlyWhole)
{
    const TextureID source = Register(160, 256, 256), destination = Register(160, 256, 256);
    MetalStandInClearRecords();
    device->CopyTexture(source, destination);
    EXPECT_EQ(1, CountTextureCopyCalls());

    LogCapture capture;
    MetalStandInClearRecords();
    device->CopyTextureRegion(source, 0, 0, 0, 0, 128, 128, destination, 0, 0, 0, 0);
    EXPECT_EQ(0, CountTextureCopyCalls());
    EXPECT_NE(std::string::npos,
              capture.ConsoleText().find("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(TextureOperationsMetalTest, FormatChangesAreDrawnAndRegionsCopyBitsThroughAView)
{
    const TextureID rgba = Register(MTLPixelFormatRGBA8Unorm, 8, 8), bgra = Register(MTLPixelFormatBGRA8Unorm, 8, 8);
    const uint8_t pixel[4] = {10, 20, 30, 255};
    Fill(0, pixel);
    device->CopyTexture(rgba, bgra);
    device->SubmitMetalCommandsAndWait(2);
    const std::vector<uint8_t> converted = ReadTextureBytesForTest(Texture(1));
    EXPECT_EQ((std::vector<uint8_t>{30, 20, 10, 255}), std::vector<uint8_t>(converted.begin(), converted.begin() + 4))
        << "converted: the blit drew it";

    device->CopyTextureRegion(rgba, 0, 0, 0, 0, 4, 4, bgra, 0, 0, 4, 4);
    device->SubmitMetalCommandsAndWait(2);
    const std::vector<uint8_t> bytes = ReadTextureBytesForTest(Texture(1));
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 255}), std::vector<uint8_t>(bytes.begin() + (4 * 8 + 4) * 4, bytes.begin() + (4 * 8 + 4) * 4 + 4))
        << "a region keeps the bits";

    // Regions outside either texture copy nothing, with an error.
    LogCapture capture;
    MetalStandInClearRecords();
    device->CopyTextureRegion(rgba, 0, 0, 6, 0, 4, 4, bgra, 0, 0, 0, 0);
    device->CopyTextureRegion(rgba, 0, 0, 0, 0, 4, 4, bgra, 0, 0, -2, 0);
    device->CopyTextureElement(rgba, 1, 0, bgra, 0, 0);
    EXPECT_EQ(0, CountTextureCopyCalls());
    EXPECT_EQ(3u, capture.Count());
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// A system without ranged texture views (A7 class) copies regions through a whole-texture view.
TEST_F(TextureOperationsMetalTest, RegionsCopyThroughAPlainViewWhereRangedViewsAreMissing)
{
    MakeDevice(MetalStandInProfile("A7"));
    ASSERT_FALSE(GetGraphicsCaps().metal.hasTextureViews);
    const TextureID rgba = Register(MTLPixelFormatRGBA8Unorm, 8, 8), bgra = Register(MTLPixelFormatBGRA8Unorm, 8, 8);
    const uint8_t pixel[4] = {10, 20, 30, 255};
    Fill(0, pixel);
    device->CopyTextureRegion(rgba, 0, 0, 0, 0, 4, 4, bgra, 0, 0, 4, 4);
    device->SubmitMetalCommandsAndWait(2);
    const std::vector<uint8_t> bytes = ReadTextureBytesForTest(Texture(1));
    EXPECT_EQ((std::vector<uint8_t>{10, 20, 30, 255}), std::vector<uint8_t>(bytes.begin() + (4 * 8 + 4) * 4, bytes.begin() + (4 * 8 + 4) * 4 + 4));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(TextureOperationsMetalTest, PluginUpdatesUploadOnlyWhatThePluginGives)
{
    const TextureID id = Register(MTLPixelFormatRGBA8Unorm, 4, 2);
    const uint8_t black[4] = {0, 0, 0, 0};
    Fill(0, black);
    PluginUpdateForTest update;
    s_PluginUpdate = &update;
    PluginParamsForTest params;
    params.textureID = id;
    device->IssuePluginCustomTextureUpdate(&PluginUpdateCallbackForTest, reinterpret_cast<GfxTextureUpdateParams*>(&params));
    EXPECT_EQ((std::vector<int>{7, 8}), update.events);
    EXPECT_EQ(4u, update.width);
    EXPECT_EQ(2u, update.height);
    EXPECT_EQ(4u, update.bytesPerPixel);
    EXPECT_EQ(std::vector<uint8_t>(32, 0), ReadTextureBytesForTest(Texture(0))) << "no pointer, no upload";

    // The upload takes the device's size, whatever the plug-in wrote into the record.
    std::vector<uint8_t> pixels(32, 200);
    update = PluginUpdateForTest{};
    update.answer = pixels.data();
    update.widenRecord = true;
    device->IssuePluginCustomTextureUpdate(&PluginUpdateCallbackForTest, reinterpret_cast<GfxTextureUpdateParams*>(&params));
    EXPECT_EQ((std::vector<int>{7, 8}), update.events);
    EXPECT_EQ(pixels, ReadTextureBytesForTest(Texture(0)));
    s_PluginUpdate = nullptr;
}

TEST_F(TextureOperationsMetalTest, MipmapsAreMadeOnlyForSurfacesWithLevels)
{
    RenderSurfaceBase* plain = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, kColorFormatForTest, 0);
    device->EnsureRenderPassOpen();
    MetalStandInClearRecords();
    device->GenerateMips(plain);
    EXPECT_TRUE(MetalStandInEncoderCalls().empty());
    EXPECT_TRUE(device->GetCommandContext().IsPassOpen());
    RenderSurfaceBase* mipped = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, kColorFormatForTest, 2);
    device->GenerateMips(mipped);
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "generateMipmapsForTexture:"));
    device->DestroyRenderSurface(plain);
    device->DestroyRenderSurface(mipped);
}

// Whole and element copies of a volume take every slice, not only the first.
TEST_F(TextureOperationsMetalTest, VolumeCopiesTakeTheirWholeDepth)
{
    auto volume = [this]() {
        MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 4, 4, false);
        descriptor.textureType = MTLTextureType3D;
        descriptor.depth = 4;
        descriptor.usage = MTLTextureUsageShaderRead;
        MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
        const TextureID id = device->CreateTextureID();
        device->RegisterNativeTexture(id, texture.Get());
        m_IDs.push_back(id);
        m_Textures.push_back(texture);
        return id;
    };
    const TextureID source = volume(), whole = volume(), element = volume();
    std::vector<uint8_t> bytes(4 * 4 * 4 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i / 64 + 1);   // slice number + 1
    Texture(0)->replaceRegion(MTLRegion{{0, 0, 0}, {4, 4, 4}}, 0, 0, bytes.data(), 16, 64);
    device->CopyTexture(source, whole);
    device->CopyTextureElement(source, 0, 0, element, 0, 0);
    device->SubmitMetalCommandsAndWait(2);
    EXPECT_EQ(bytes, ReadTextureBytesForTest(Texture(1)));
    EXPECT_EQ(bytes, ReadTextureBytesForTest(Texture(2)));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}
