#include <vector>
#include "engine/textures/tests/gles/TexturesOnMesa.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Texture2D.h"

class Texture2DOnMesa : public TexturesOnMesa
{
protected:
    // The RGBA8 pixels of one level of a device texture.
    std::vector<uint8_t> ReadLevel(GLuint texture, int level, int width, int height)
    {
        ApiGLESImpl& api = device->GetApi();
        GLuint framebuffer = 0;
        api.gl.glGenFramebuffers(1, &framebuffer);
        api.BindFramebuffer(0, GLObjectName{framebuffer, api.GetCurrentContext()});
        api.BindFramebuffer(1, GLObjectName{framebuffer, api.GetCurrentContext()});
        api.gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        if (api.gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            api.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        api.BindFramebuffer(0, GLObjectName{0, 0});
        api.BindFramebuffer(1, GLObjectName{0, 0});
        api.gl.glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }
};

TEST_F(Texture2DOnMesa, AppliedMipChainReadsBackAsTheCPUChain)
{
    Texture2D* texture = NewObject<Texture2D>();
    ASSERT_TRUE(texture->InitStorage(64, 64, kTexFormatRGBA32, kTexCreateMips, 1, -1));
    ASSERT_EQ(texture->GetMipLevelCount(), 7);
    ImageReference top;
    ASSERT_TRUE(texture->GetImageReference(top, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            uint8_t* pixel = top.GetRowPtr(y) + x * 4;
            pixel[0] = uint8_t(x * 4);
            pixel[1] = uint8_t(y * 4);
            pixel[2] = uint8_t((x ^ y) * 4);
            pixel[3] = 255;
        }
    texture->Apply(true, false);

    const TextureGLES* record = FindTextureGLES(texture->GetTextureID());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mipCount, 7u);
    for (int level = 0; level < 7; ++level)
    {
        ImageReference cpu;
        ASSERT_TRUE(texture->GetImageReference(cpu, 0, level));
        const int size = 64 >> level;
        const std::vector<uint8_t> expected(cpu.GetImageData(), cpu.GetImageData() + size_t(size) * size * 4);
        EXPECT_EQ(ReadLevel(record->name, level, size, size), expected) << "level " << level;
    }
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}
