#include "platform/ios/display/TextureCache.h"
#include <cstdio>
#include "engine/gfx/gles/GLIncludes.h"
#include "engine/gfx/gles/HostGLES.h"
#include "platform/ios/app/RenderingApi.h"
#include "platform/ios/display/DisplayManager.h"
#include "platform/ios/display/DisplaySurfaceGLES.h"
#include "platform/linux/corevideo/CoreVideo.h"
#include "platform/linux/host/NotificationCenter.h"

namespace
{
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr int32_t kGLR16F = 33325;
constexpr uint32_t kGLRed = 6403;
constexpr uint32_t kGLHalfFloat = 5131;
constexpr uint32_t kGLHalfFloatOES = 36193;

bool MetalSelected()
{
    return HostSelectedRenderingApi() == apiMetal;
}

void* MainDisplayContext()
{
    DisplayManager* manager = DisplayManager::Instance();
    RederDisplaySurfaceBase* surface = manager != nullptr ? manager->MainDisplay().GetSurface() : nullptr;
    if (surface != nullptr && surface->api != apiMetal)
        if (void* context = static_cast<RederDisplaySurfaceGLES*>(surface)->glContext)
            return context;
    return HostRenderingEAGLContext();
}

void* CreateGLESTextureFromImage(void* cache, void* image, uint32_t width, uint32_t height, int32_t internalFormat, uint32_t format, uint32_t type)
{
    CVOpenGLESTextureRef texture = nullptr;
    const CVReturn status = CVOpenGLESTextureCacheCreateTextureFromImage(nullptr, static_cast<CVOpenGLESTextureCacheRef>(cache), static_cast<CVImageBufferRef>(image),
                                                                         nullptr, GL_TEXTURE_2D, internalFormat, int32_t(width), int32_t(height), format,
                                                                         type, 0, &texture);
    if (status != kCVReturnSuccess)
    {
        PlatformLog("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
        return nullptr;
    }
    return texture;
}

void* CreateMetalTextureFromImage(void* cache, void* image, uint32_t width, uint32_t height, uint64_t pixelFormat)
{
    CVMetalTextureRef texture = nullptr;
    const CVReturn status = CVMetalTextureCacheCreateTextureFromImage(nullptr, static_cast<CVMetalTextureCacheRef>(cache), static_cast<CVImageBufferRef>(image),
                                                                      nullptr, pixelFormat, width, height, 0, &texture);
    if (status != kCVReturnSuccess)
    {
        PlatformLog("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", status);
        return nullptr;
    }
    return texture;
}
} // namespace

void* CreateCVTextureCache()
{
    void* cache = nullptr;
    CVReturn status;
    if (MetalSelected())
    {
        CVMetalTextureCacheRef metalCache = nullptr;
        status = CVMetalTextureCacheCreate(nullptr, nullptr, nullptr, nullptr, &metalCache);
        cache = metalCache;
    }
    else
    {
        CVOpenGLESTextureCacheRef glesCache = nullptr;
        status = CVOpenGLESTextureCacheCreate(nullptr, nullptr, MainDisplayContext(), nullptr, &glesCache);
        cache = glesCache;
    }
    if (status != kCVReturnSuccess)
    {
        PlatformLog("Error at CVOpenGLESTextureCacheCreate: %d", status);
        return nullptr;
    }
    return cache;
}

void FlushCVTextureCache(void* cache)
{
    if (MetalSelected())
        CVMetalTextureCacheFlush(static_cast<CVMetalTextureCacheRef>(cache), 0);
    else
        CVOpenGLESTextureCacheFlush(static_cast<CVOpenGLESTextureCacheRef>(cache), 0);
}

void* CreateTextureFromCVTextureCache(void* cache, void* image, uint32_t width, uint32_t height)
{
    // Metal would take the main surface's colour format; the stand-in has no Metal cache to ask.
    if (MetalSelected())
        return CreateMetalTextureFromImage(cache, image, width, height, 80);
    return CreateGLESTextureFromImage(cache, image, width, height, GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE);
}

void* CreateHalfFloatTextureFromCVTextureCache(void* cache, void* image, uint32_t width, uint32_t height)
{
    if (MetalSelected())
        return CreateMetalTextureFromImage(cache, image, width, height, 25);
    if (HostSelectedRenderingApi() == apiOpenGLES2)
        return CreateGLESTextureFromImage(cache, image, width, height, int32_t(kGLRed), kGLRed, kGLHalfFloatOES);
    return CreateGLESTextureFromImage(cache, image, width, height, kGLR16F, kGLRed, kGLHalfFloat);
}

uint32_t GetGLTextureFromCVTextureCache(void* texture)
{
    if (MetalSelected())
        std::fprintf(stderr, "Assertion failed: %s\n", "RederSelectedRenderingAPI() != apiMetal");
    return CVOpenGLESTextureGetName(static_cast<CVOpenGLESTextureRef>(texture));
}

void* GetMetalTextureFromCVTextureCache(void* texture)
{
    if (!MetalSelected())
        std::fprintf(stderr, "Assertion failed: %s\n", "RederSelectedRenderingAPI() == apiMetal");
    return CVMetalTextureGetTexture(static_cast<CVMetalTextureRef>(texture));
}

uintptr_t GetTextureFromCVTextureCache(void* texture)
{
    if (MetalSelected())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

void* CreatePixelBufferForCVTextureCache(uint32_t width, uint32_t height)
{
    // Both compatibilities and the IOSurface properties are what every stand-in buffer has.
    CVPixelBufferRef buffer = nullptr;
    CVPixelBufferCreate(nullptr, width, height, kCVPixelFormatType_32BGRA, nullptr, &buffer);
    return buffer;
}

void* CreateReadableRTFromCVTextureCache(void* cache, uint32_t width, uint32_t height, void** pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForCVTextureCache(width, height);
    if (*pixelBuffer == nullptr)
        return nullptr;
    return CreateTextureFromCVTextureCache(cache, *pixelBuffer, width, height);
}
