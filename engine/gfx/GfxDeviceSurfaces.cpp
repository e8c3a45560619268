// Base half of render surfaces: record allocation, the common fields, the back-buffer records and
// the active-surface queries built on the platform operations.
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/GraphicsFormatLinks.h"
#include "engine/gfx/RendererRegistry.h"

namespace
{
uint8_t MipCountFor(int width, int height, int depth, bool volume)
{
    int largest = width > height ? width : height;
    if (volume && depth > largest)
        largest = depth;
    uint8_t count = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}

void FillSurface(RenderSurfaceBase& surface, TextureID textureID, int width, int height, int samples, int depth, int dimension, uint32_t flags)
{
    constexpr int kVolumeDimension = 3;
    surface.textureID = textureID;
    surface.width = surface.scaledWidth = uint16_t(width);
    surface.height = surface.scaledHeight = uint16_t(height);
    surface.depth = uint16_t(depth);
    surface.samples = uint8_t(samples);
    surface.flags = flags;
    surface.dimension = dimension;
    surface.backBuffer = false;
    // Set before the platform creation: a threaded client's render thread copies the head then.
    surface.loadAction = kLoadActionDontCare;
    if (flags & kSurfaceCreateMemoryless)
        surface.storeAction = kStoreActionDontCare;
    if (flags & kSurfaceCreateMipmap)
        surface.mipCount = MipCountFor(width, height, depth, dimension == kVolumeDimension);
}
} // namespace

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool color)
{
    const size_t requested = size_t(RenderSurfaceStructSize(color));
    const size_t size = requested < sizeof(RenderSurfaceBase) ? sizeof(RenderSurfaceBase) : requested;
    void* memory = REDER_MALLOC_ALIGNED(kMemGfxDevice, size, 16);
    std::memset(memory, 0, size);
    RenderSurfaceBase* surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = color;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    REDER_FREE(kMemGfxDevice, surface);
}

RenderSurfaceBase* GfxDevice::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples, int depth, int dimension, int format,
                                                       uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(true);
    FillSurface(*surface, textureID, width, height, samples, depth, dimension, flags);
    if (!CreateColorRenderSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    if (IsDynamicallyScaled(*surface))
        GetDynamicResolutionManager().RegisterSurface(*this, surface);
    return surface;
}

RenderSurfaceBase* GfxDevice::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples, int depth, int dimension,
                                                       int depthFormat, uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(false);
    FillSurface(*surface, textureID, width, height, samples, depth, dimension, flags);
    if (!CreateDepthRenderSurfacePlatform(surface, depthFormat))
        surface->flags |= kSurfaceCreateFailed;
    if (IsDynamicallyScaled(*surface))
        GetDynamicResolutionManager().RegisterSurface(*this, surface);
    return surface;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr || surface->backBuffer)
        return;
    // Graphics jobs of the frame may still read the surface.
    if (GfxDevice* main = GetGfxDevice())
        main->EndGraphicsJobs();
    if (RendererRegistry* registry = GetRendererRegistry())
        registry->surfaceDestroyed.InvokeCallbacks(surface);
    GetDynamicResolutionManager().UnregisterSurface(*this, surface, false);
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    surface = nullptr;
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase*)
{
}

int GfxDevice::GetActiveRenderSurfaces(RenderSurfaceBase** colors, RenderSurfaceBase** depth)
{
    const int count = GetActiveRenderTargetCount();
    for (int i = 0; i < count; ++i)
        colors[i] = GetActiveRenderColorSurface(i);
    *depth = GetActiveRenderDepthSurface();
    return count;
}

RenderSurfaceBase* GfxDevice::GetBackBufferColorSurface()
{
    return m_BackBufferColor;
}

RenderSurfaceBase* GfxDevice::GetBackBufferDepthSurface()
{
    return m_BackBufferDepth;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr && m_BackBufferColor != nullptr)
    {
        AliasRenderSurfacePlatform(m_BackBufferColor, color);
        m_BackBufferColor->backBuffer = true;
    }
    if (depth != nullptr && m_BackBufferDepth != nullptr)
    {
        AliasRenderSurfacePlatform(m_BackBufferDepth, depth);
        m_BackBufferDepth->backBuffer = true;
    }
}

void GfxDevice::AliasRenderSurfacePlatform(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    std::memcpy(static_cast<void*>(destination), source, size_t(RenderSurfaceStructSize(source->colorSurface)));
}

void GfxDevice::SetSurfaceTextureID(RenderSurfaceBase*, TextureID)
{
}

void GfxDevice::ScaleRenderSurface(RenderSurfaceBase*, float, float)
{
}

RenderSurfaceBase* GfxDevice::CloneRenderSurface(TextureID newID, const RenderSurfaceBase& source)
{
    RenderSurfaceBase* clone = AllocRenderSurface(source.colorSurface);
    AliasRenderSurfacePlatform(clone, &source);
    const TextureID oldID = clone->textureID;
    clone->textureID = newID;
    SetSurfaceTextureID(clone, oldID);
    if (IsDynamicallyScaled(*clone))
        GetDynamicResolutionManager().RegisterSurface(*this, clone);
    return clone;
}

void GfxDevice::DiscardActiveContents()
{
}

void GfxDevice::DiscardSurfaceContents(RenderSurfaceBase*)
{
}

int GfxDevice::GetActiveRenderSurfaceWidth()
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->width : 0;
}

int GfxDevice::GetActiveRenderSurfaceHeight()
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr ? surface->height : 0;
}

bool GfxDevice::IsRenderTargetBackBuffer()
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0);
    return surface != nullptr && surface->backBuffer;
}

void GfxDevice::SetFrameScaleInfo(const FrameScaleInfo*)
{
}

void GfxDevice::OnColorSurfaceReleasedToPool(RenderSurfaceBase*, bool)
{
}

void GfxDevice::OnDepthSurfaceReleasedToPool(RenderSurfaceBase*, bool)
{
}

void GfxDevice::OnColorSurfaceTakenFromPool(RenderSurfaceBase*, int, int, bool, float)
{
}

void GfxDevice::OnDepthSurfaceTakenFromPool(RenderSurfaceBase*, bool, int, int, bool, float)
{
}

bool GfxDevice::IsRenderSurfaceSizeValid(int width, int height, int)
{
    const int limit = GetGraphicsCaps().maxRenderTextureSize;
    return width <= limit && height <= limit;
}

void GfxDevice::SetSurfaceFlags(RenderSurfaceBase*, uint32_t)
{
}

void GfxDevice::CreateMSAAResolveTarget(RenderSurfaceBase*)
{
}

void GfxDevice::UploadTexture2DArray(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t)
{
}

void GfxDevice::UploadTextureCubeArray(TextureID, const uint8_t*, int, int, int, int, int, uint32_t)
{
}

void GfxDevice::GenerateMips(RenderSurfaceBase*)
{
}

void GfxDevice::CopyTexture(TextureID, TextureID)
{
}

void GfxDevice::CopyTextureElement(TextureID, int, int, TextureID, int, int)
{
}

void GfxDevice::CopyTextureRegion(TextureID, int, int, int, int, int, int, TextureID, int, int, int, int)
{
}

bool GfxDevice::ConvertTexture(TextureID, int, TextureID, int)
{
    return true;
}

void GfxDevice::UpdateTextureRegion(TextureID, int, int, int, int, int, const uint8_t*, int, int)
{
}

int GfxDevice::GetDefaultRTFormat()
{
    return GraphicsFormatRenderTextureFormat(GetGraphicsCaps().defaultFormats[1]);
}

int GfxDevice::GetDefaultHDRRTFormat()
{
    return GraphicsFormatRenderTextureFormat(GetGraphicsCaps().defaultFormats[2]);
}

RenderSurfaceBase* GfxDevice::AllocAliasSurface()
{
    return nullptr;
}

void GfxDevice::InitAliasSurface(RenderSurfaceBase** out, RenderSurfaceBase* source, int)
{
    if (out != nullptr)
        *out = source;
}

void GfxDevice::FreeAliasSurface(RenderSurfaceBase** surface)
{
    if (surface != nullptr)
        *surface = nullptr;
}
