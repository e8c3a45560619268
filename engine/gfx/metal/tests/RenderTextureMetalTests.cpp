// Render textures on the Metal device: their graphics formats become the right pixel formats, and
// a multisampled texture is resolved by the pass that renders it.
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

namespace
{
class RenderTextureMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Texture::RegisterClass("Core");
        Texture2D::RegisterClass("Core");
        RenderTexture::RegisterClass("Core");
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        GetMessageHandler().BuildSupportMatrix();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        CreateRenderSurfaceRegistry();
    }
    void TearDown() override
    {
        RenderTexture::SetBackBufferActive();
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        DestroyRenderSurfaceRegistry();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
        MetalDeviceTest::TearDown();
    }

    RenderTexture* MakeRT(int size, int samples, int colorFormat, bool sRGB)
    {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetAntiAliasing(samples);
        texture->SetColorFormat(colorFormat);
        texture->SetSRGB(sRGB);
        return texture;
    }

    static MTLTexture* TextureOfID(TextureID id)
    {
        const TextureRecordMetal* record = GetTextureRecordMetal(id);
        return record != nullptr ? record->texture : nullptr;
    }
};

TEST_F(RenderTextureMetalTest, RenderTextureFormatsBecomeTheirMetalPixelFormats)
{
    struct Case
    {
        int renderTextureFormat;
        bool sRGB;
        MTLPixelFormat expected;
    };
    const Case cases[] = {
        {0, false, MTLPixelFormatBGRA8Unorm},
        {2, false, MTLPixelFormatRGBA16Float},
        {11, false, MTLPixelFormatRGBA32Float},
        {16, false, MTLPixelFormatR8Unorm},
    };
    for (const Case& c : cases)
    {
        RenderTexture* texture = MakeRT(8, 1, c.renderTextureFormat, c.sRGB);
        ASSERT_TRUE(texture->Create()) << c.renderTextureFormat;
        MTLTexture* metal = TextureOfID(texture->GetTextureID());
        ASSERT_NE(nullptr, metal) << c.renderTextureFormat;
        EXPECT_EQ(c.expected, metal->pixelFormat()) << c.renderTextureFormat << " sRGB " << c.sRGB;
        EXPECT_EQ(c.expected, SurfacePixelFormatMetal(texture->GetColorSurface())) << c.renderTextureFormat;
    }
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(RenderTextureMetalTest, AMultisampledTextureTakesThePassResolveWithoutACopy)
{
    RenderTexture* texture = MakeRT(4, 4, 0, false);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(1, &red, 1.0f, 0);
    MetalStandInClearRecords();
    RenderTexture::SetBackBufferActive();
    device->SubmitMetalCommandsAndWait(2);

    for (const std::string& call : MetalStandInEncoderCalls())
        EXPECT_EQ(std::string::npos, call.find("copyFromTexture")) << call;
    MTLTexture* resolved = TextureOfID(texture->GetTextureID());
    ASSERT_NE(nullptr, resolved);
    EXPECT_EQ(static_cast<ColorSurfaceMetal*>(texture->GetColorSurface())->resolveTexture, resolved);
    const std::vector<uint8_t> pixels = ReadTextureBytesForTest(resolved);
    ASSERT_EQ(4u * 4u * 4u, pixels.size());
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), std::vector<uint8_t>(pixels.begin() + long(i), pixels.begin() + long(i) + 4)) << i;
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(RenderTextureMetalTest, AVolumeTextureIsMadeAndRendersIntoTheChosenDepthSlice)
{
    RenderTexture* texture = MakeRT(4, 1, 0, false);
    texture->SetDimension(3);
    texture->SetVolumeDepth(3);
    texture->SetDepthFormat(0);
    ASSERT_TRUE(texture->Create());
    MTLTexture* volume = TextureOfID(texture->GetTextureID());
    ASSERT_NE(nullptr, volume);
    EXPECT_EQ(MTLTextureType3D, volume->textureType());
    EXPECT_EQ(3u, volume->depth());

    ASSERT_TRUE(RenderTexture::SetActive(texture, 0, -1, 2));
    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(1, &red, 1.0f, 0);
    const std::vector<MTLRenderPassDescriptor> passes = MetalStandInPassDescriptors();
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(volume, passes.back().colorAttachments[0].texture);
    EXPECT_EQ(2u, passes.back().colorAttachments[0].depthPlane);
    RenderTexture::SetBackBufferActive();
    device->SubmitMetalCommandsAndWait(2);
    // The level holds its three planes one after another; only the last one was cleared.
    const std::vector<uint8_t> planes = ReadTextureBytesForTest(volume);
    const size_t plane = 4 * 4 * 4;
    ASSERT_EQ(3 * plane, planes.size());
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 255, 255}), std::vector<uint8_t>(planes.begin() + long(2 * plane), planes.begin() + long(2 * plane) + 4));
    EXPECT_NE((std::vector<uint8_t>{0, 0, 255, 255}), std::vector<uint8_t>(planes.begin(), planes.begin() + 4));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(RenderTextureMetalTest, ResolvingOutsideTheRenderingPassCopiesNothing)
{
    RenderTexture* texture = MakeRT(4, 4, 0, false);
    ASSERT_TRUE(texture->Create());
    MTLTexture* before = TextureOfID(texture->GetTextureID());
    MetalStandInClearRecords();
    // Never rendered: its resolve texture holds nothing worth copying.
    texture->ResolveAntiAliasedSurface();
    device->SubmitMetalCommandsAndWait(2);
    for (const std::string& call : MetalStandInEncoderCalls())
        EXPECT_EQ(std::string::npos, call.find("copyFromTexture")) << call;
    EXPECT_EQ(before, TextureOfID(texture->GetTextureID()));
}
} // namespace
