#include <vector>
#include "engine/textures/tests/gles/TexturesOnMesa.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Color.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/Texture2DArray.h"

// Clear flags: 1 colour, 2 depth, 4 stencil.
constexpr uint32_t kClearColorDepthStencil = 7;

class RenderTargetsOnMesa : public TexturesOnMesa
{
protected:
    void SetUp() override
    {
        TexturesOnMesa::SetUp();
        if (device == nullptr)
            return;
        // OpenGL ES 3.0 has texture arrays (shader capability 0x400) of at least 256 layers.
        GetGraphicsCaps().shaderCaps |= 0x400;
        GetGraphicsCaps().maxTextureArraySlices = 256;
    }

    RenderTexture* MakeRT(int size, int samples)
    {
        RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
        texture->ResetToDefaults();
        texture->AwakeAfterLoad(AwakeMode(0));
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetAntiAliasing(samples);
        return texture;
    }

    // The first pixel of the active target, as the device reads it back.
    std::vector<uint8_t> ReadActiveFirstPixel()
    {
        std::vector<uint8_t> pixel(4, 0);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, 1, 1, pixel.data()));
        return pixel;
    }

    // The RGBA8 pixel (0, 0) of one layer (a cube face or an array slice) of a device texture.
    std::vector<uint8_t> ReadLayerPixel(TextureID id, int layer)
    {
        const TextureGLES* record = FindTextureGLES(id);
        std::vector<uint8_t> pixel(4, 0);
        if (record == nullptr)
            return pixel;
        ApiGLESImpl& api = device->GetApi();
        GLuint framebuffer = 0;
        api.gl.glGenFramebuffers(1, &framebuffer);
        api.BindFramebuffer(1, GLObjectName{framebuffer, api.GetCurrentContext()});
        if (record->target == GL_TEXTURE_2D)
            api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 0);
        else if (record->target == GL_TEXTURE_CUBE_MAP)
            api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(layer), record->name, 0);
        else
            api.gl.glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, record->name, 0, layer);
        if (api.gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            api.gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        api.BindFramebuffer(1, GLObjectName{0, 0});
        api.gl.glDeleteFramebuffers(1, &framebuffer);
        return pixel;
    }
};

TEST_F(RenderTargetsOnMesa, AClearedRenderTextureReadsBackRed)
{
    RenderTexture* texture = MakeRT(64, 1);
    ASSERT_TRUE(RenderTexture::SetActive(texture));

    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(kClearColorDepthStencil, &red, 1.0f, 0);
    EXPECT_EQ(ReadActiveFirstPixel(), (std::vector<uint8_t>{255, 0, 0, 255}));
    RenderTexture::SetBackBufferActive();
    EXPECT_EQ(ReadLayerPixel(texture->GetTextureID(), 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(RenderTargetsOnMesa, AMultisampledTextureIsResolvedByTheNextBinding)
{
    RenderTexture* texture = MakeRT(64, 4);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_NE(texture->GetResolveSurface(), nullptr);
    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(kClearColorDepthStencil, &red, 1.0f, 0);
    RenderTexture::SetBackBufferActive();
    EXPECT_EQ(ReadLayerPixel(texture->GetTextureID(), 0), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(RenderTargetsOnMesa, AVolumeRenderTextureIsCreatedAndCleared)
{
    RenderTexture* texture = MakeRT(8, 1);
    texture->SetDimension(kRTDimension3D);
    texture->SetVolumeDepth(4);
    texture->SetDepthFormat(0);   // volume targets have no depth buffer
    LogCapture capture;
    ASSERT_TRUE(texture->Create());
    EXPECT_FALSE(capture.HasMessage("RenderTexture.Create failed: volume texture not supported."));
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    const ColorRGBAf green(0, 1, 0, 1);
    device->Clear(kClearColorDepthStencil, &green, 1.0f, 0);
    RenderTexture::SetBackBufferActive();
    EXPECT_EQ(ReadLayerPixel(texture->GetTextureID(), 0), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(RenderTargetsOnMesa, ACubemapFaceAndAnArraySliceUploadAndReadBack)
{
    Cubemap* cube = NewObject<Cubemap>(kMemTexture);
    cube->ResetToDefaults();
    ASSERT_TRUE(cube->InitStorage(4, 4, kTexFormatRGBA32, 0, 6, 1));
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        ASSERT_TRUE(cube->GetImageReference(image, face, 0));
        for (int i = 0; i < 16; ++i)
        {
            uint8_t* pixel = image.GetImageData() + 4 * i;
            pixel[0] = uint8_t(40 * face);
            pixel[1] = 7;
            pixel[2] = 9;
            pixel[3] = 255;
        }
    }
    cube->Apply(false, false);
    EXPECT_EQ(ReadLayerPixel(cube->GetTextureID(), 3), (std::vector<uint8_t>{120, 7, 9, 255}));

    Texture2DArray* slices = NewObject<Texture2DArray>(kMemTexture);
    slices->ResetToDefaults();
    ASSERT_TRUE(slices->Create(4, 4, 3, kTexFormatRGBA32, false));
    uint8_t* second = slices->GetImageData() + slices->GetElementSize();
    for (int i = 0; i < 16; ++i)
    {
        second[4 * i] = 10;
        second[4 * i + 1] = 20;
        second[4 * i + 2] = 30;
        second[4 * i + 3] = 255;
    }
    slices->Apply(false);
    EXPECT_EQ(ReadLayerPixel(slices->GetTextureID(), 1), (std::vector<uint8_t>{10, 20, 30, 255}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}
