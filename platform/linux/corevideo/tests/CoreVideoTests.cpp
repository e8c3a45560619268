#include <gtest/gtest.h>
#include <GLES3/gl3.h>
#include <cstdlib>
#include <cstring>
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalApi.h"
#include "platform/linux/corevideo/CoreVideo.h"
#include "platform/linux/metal/MetalStandIn.h"

namespace
{
constexpr uint32_t kGLBGRA = 0x80E1;

TEST(CVPixelBufferTest, ABufferIsZeroedHostMemoryOfItsFormat)
{
    struct Case
    {
        OSType format;
        size_t width, height;
        CVReturn result;
        size_t bytesPerRow;
    };
    const Case cases[] = {
        {kCVPixelFormatType_32BGRA, 3, 2, kCVReturnSuccess, 12},
        {kCVPixelFormatType_OneComponent16Half, 5, 1, kCVReturnSuccess, 10},
        {kCVPixelFormatType_422YpCbCr8, 4, 4, kCVReturnSuccess, 8},
        {0x79343230 /* 'y420' */, 4, 4, kCVReturnUnsupported, 0},
        {kCVPixelFormatType_32BGRA, 0, 4, kCVReturnInvalidArgument, 0},
        {kCVPixelFormatType_32BGRA, 4, 1u << 20, kCVReturnInvalidArgument, 0},
    };
    for (const Case& c : cases)
    {
        CVPixelBufferRef buffer = reinterpret_cast<CVPixelBufferRef>(1);
        EXPECT_EQ(CVPixelBufferCreate(nullptr, c.width, c.height, c.format, nullptr, &buffer), c.result) << c.width << " x " << c.height;
        if (c.result != kCVReturnSuccess)
        {
            EXPECT_EQ(buffer, nullptr) << "a failure hands out nothing";
            continue;
        }
        EXPECT_EQ(CVPixelBufferGetBytesPerRow(buffer), c.bytesPerRow);
        EXPECT_EQ(CVPixelBufferGetPixelFormatType(buffer), c.format);
        const uint8_t* bytes = static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(buffer));
        for (size_t i = 0; i < c.bytesPerRow * c.height; ++i)
            ASSERT_EQ(bytes[i], 0u);
        CVPixelBufferRelease(buffer);
    }
    EXPECT_EQ(CVLiveObjectCount(), 0);
    EXPECT_EQ(CVPixelBufferUnlockBaseAddress(nullptr, 0), kCVReturnInvalidArgument);
}

TEST(CVMetalTextureCacheTest, ATextureHoldsItsBufferAndTakesCPUWritesAtFlush)
{
    CVMetalTextureCacheRef cache = reinterpret_cast<CVMetalTextureCacheRef>(1);
    EXPECT_EQ(CVMetalTextureCacheCreate(nullptr, nullptr, nullptr, nullptr, &cache), kCVReturnInvalidArgument) << "no device";
    EXPECT_EQ(cache, nullptr);
    MetalStandInSetProfile(MetalDeviceProfile());
    MTLDevice* device = HostMetalDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(CVMetalTextureCacheCreate(nullptr, nullptr, device, nullptr, &cache), kCVReturnSuccess);
    CVPixelBufferRef buffer = nullptr, half = nullptr;
    ASSERT_EQ(CVPixelBufferCreate(nullptr, 4, 2, kCVPixelFormatType_32BGRA, nullptr, &buffer), kCVReturnSuccess);
    ASSERT_EQ(CVPixelBufferCreate(nullptr, 4, 2, kCVPixelFormatType_OneComponent16Half, nullptr, &half), kCVReturnSuccess);
    const auto write = [buffer](uint8_t value) {
        CVPixelBufferLockBaseAddress(buffer, 0);
        static_cast<uint8_t*>(CVPixelBufferGetBaseAddress(buffer))[0] = value;
        CVPixelBufferUnlockBaseAddress(buffer, 0);
    };
    write(7);
    const struct
    {
        CVPixelBufferRef image;
        uint64_t format;
        size_t width;
    } refused[] = {{buffer, 70, 4}, {buffer, 80, 5}, {half, 80, 4}};
    for (const auto& r : refused)
    {
        CVMetalTextureRef texture = reinterpret_cast<CVMetalTextureRef>(1);
        EXPECT_EQ(CVMetalTextureCacheCreateTextureFromImage(nullptr, cache, r.image, nullptr, r.format, r.width, 2, 0, &texture), kCVReturnInvalidArgument);
        EXPECT_EQ(texture, nullptr);
    }
    CVMetalTextureRef texture = nullptr;
    ASSERT_EQ(CVMetalTextureCacheCreateTextureFromImage(nullptr, cache, buffer, nullptr, 80, 4, 2, 0, &texture), kCVReturnSuccess);
    auto* metal = static_cast<MTLTexture*>(CVMetalTextureGetTexture(texture));
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(metal->width(), 4u);
    const auto firstByte = [metal] {
        uint8_t bytes[4 * 2 * 4] = {};
        metal->getBytes(bytes, 16, 32, MTLRegion{{0, 0, 0}, {4, 2, 1}}, 0, 0);
        return bytes[0];
    };
    EXPECT_EQ(firstByte(), 7);
    write(9);
    EXPECT_EQ(firstByte(), 7) << "the texture takes CPU writes at the next flush";
    CVMetalTextureCacheFlush(cache, 0);
    EXPECT_EQ(firstByte(), 9);
    CFRelease(texture);
    CFRelease(cache);
    CVPixelBufferRelease(buffer);
    CVPixelBufferRelease(half);
    EXPECT_EQ(CVLiveObjectCount(), 0);
}

// A cache on an OpenGL ES 3.0 context of Mesa.
class CVOpenGLESTextureCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        context = HostGLESAvailable() ? HostCreateEAGLContext(2, nullptr) : nullptr;
        if (context == nullptr)
        {
            if (std::getenv("CI") != nullptr)
                FAIL() << "no OpenGL ES context on Mesa";
            GTEST_SKIP() << "no Mesa GL context on this machine";
        }
        HostSetCurrentEAGLContext(context);
        ASSERT_EQ(CVOpenGLESTextureCacheCreate(nullptr, nullptr, context, nullptr, &cache), kCVReturnSuccess);
        ASSERT_EQ(CVPixelBufferCreate(nullptr, 2, 2, kCVPixelFormatType_32BGRA, nullptr, &buffer), kCVReturnSuccess);
    }
    void TearDown() override
    {
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
        CFRelease(buffer);
        CFRelease(cache);
        EXPECT_EQ(CVLiveObjectCount(), 0);
        HostSetCurrentEAGLContext(nullptr);
        HostDestroyEAGLContext(context);
    }
    // The CPU writes every pixel of the buffer, in its BGRA order.
    void WriteBGRA(uint8_t b, uint8_t g, uint8_t r, uint8_t a)
    {
        CVPixelBufferLockBaseAddress(buffer, 0);
        uint8_t* bytes = static_cast<uint8_t*>(CVPixelBufferGetBaseAddress(buffer));
        for (size_t i = 0; i < 16; i += 4)
        {
            bytes[i] = b;
            bytes[i + 1] = g;
            bytes[i + 2] = r;
            bytes[i + 3] = a;
        }
        CVPixelBufferUnlockBaseAddress(buffer, 0);
    }
    // The texture's first texel as RGBA bytes (little-endian word).
    uint32_t ReadTexel(uint32_t name)
    {
        if (framebuffer == 0)
            glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        uint32_t texel = 0;
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
        return texel;
    }

    HostGLContext context = nullptr;
    CVOpenGLESTextureCacheRef cache = nullptr;
    CVPixelBufferRef buffer = nullptr;
    uint32_t framebuffer = 0;
};

TEST_F(CVOpenGLESTextureCacheTest, ATextureShowsItsBufferAndTakesCPUWritesAtFlush)
{
    WriteBGRA(255, 0, 0, 255);
    CVOpenGLESTextureRef texture = nullptr;
    ASSERT_EQ(CVOpenGLESTextureCacheCreateTextureFromImage(nullptr, cache, buffer, nullptr, GL_TEXTURE_2D, GL_RGBA, 2, 2, kGLBGRA, GL_UNSIGNED_BYTE, 0,
                                                           &texture),
              kCVReturnSuccess);
    const uint32_t name = CVOpenGLESTextureGetName(texture);
    EXPECT_EQ(ReadTexel(name), 0xFFFF0000u) << "blue in BGRA memory is blue in the texture";

    WriteBGRA(0, 255, 0, 255);
    EXPECT_EQ(ReadTexel(name), 0xFFFF0000u) << "nothing changes before the flush";
    CVOpenGLESTextureCacheFlush(cache, 0);
    EXPECT_EQ(ReadTexel(name), 0xFF00FF00u);

    // Rendering into the texture survives a flush when the CPU only read the buffer.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    CVPixelBufferLockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly);
    CVPixelBufferUnlockBaseAddress(buffer, kCVPixelBufferLock_ReadOnly);
    CVOpenGLESTextureCacheFlush(cache, 0);
    EXPECT_EQ(ReadTexel(name), 0xFF0000FFu) << "red, as rendered";

    // The texture keeps its buffer and cache alive after their owners let go.
    CFRelease(buffer);
    CFRelease(cache);
    buffer = nullptr;
    cache = nullptr;
    EXPECT_EQ(CVLiveObjectCount(), 3);
    CFRelease(texture);
}

TEST_F(CVOpenGLESTextureCacheTest, AMismatchedRequestMakesNoTexture)
{
    struct Case
    {
        int32_t width, height;
        uint32_t format, type;
        size_t plane;
    };
    const Case cases[] = {
        {4, 2, kGLBGRA, GL_UNSIGNED_BYTE, 0},
        {2, 2, GL_RED, GL_HALF_FLOAT, 0},
        {2, 2, kGLBGRA, GL_UNSIGNED_BYTE, 1},
    };
    for (const Case& c : cases)
    {
        CVOpenGLESTextureRef texture = reinterpret_cast<CVOpenGLESTextureRef>(1);
        EXPECT_EQ(CVOpenGLESTextureCacheCreateTextureFromImage(nullptr, cache, buffer, nullptr, GL_TEXTURE_2D, GL_RGBA, c.width, c.height, c.format, c.type,
                                                               c.plane, &texture),
                  kCVReturnInvalidArgument);
        EXPECT_EQ(texture, nullptr);
    }
    CVOpenGLESTextureCacheRef noContext = nullptr;
    EXPECT_EQ(CVOpenGLESTextureCacheCreate(nullptr, nullptr, nullptr, nullptr, &noContext), kCVReturnInvalidArgument);
    EXPECT_EQ(CVLiveObjectCount(), 2);
}
} // namespace
