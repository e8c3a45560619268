#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include <cmath>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
uint32_t SurfaceMipCountMetal(const RenderSurfaceBase& surface, uint32_t width, uint32_t height)
{
    if ((surface.flags & kSurfaceCreateMipmap) == 0)
        return 1;
    uint32_t largest = width > height ? width : height;
    if (surface.dimension == 3 && surface.depth > largest)
        largest = surface.depth;
    uint32_t count = 1;
    while ((largest >> count) != 0)
        ++count;
    return count;
}

MTLTextureDescriptor MakeSurfaceDescriptorMetal(const RenderSurfaceMetal& surface, MTLPixelFormat format, uint32_t width, uint32_t height)
{
    width = width != 0 ? width : surface.width;
    height = height != 0 ? height : surface.height;
    MetalTextureDescription description{};
    description.width = width;
    description.height = height;
    description.depth = surface.depth != 0 ? surface.depth : 1;
    description.mipCount = SurfaceMipCountMetal(surface, width, height);
    description.samples = (surface.resolveFlags & 4) != 0 ? 1 : surface.samples;
    description.dimension = surface.dimension;
    description.pixelFormat = format;
    description.usage = (surface.flags & kSurfaceMetalRandomWrite) != 0 ? 7 : 5;
    MTLTextureDescriptor descriptor;
    FillTextureDescriptorMetal(descriptor, description);
    if (GetGraphicsCaps().metal.sharedIsOS10 && (surface.flags & kSurfaceCreateMemoryless) != 0)
        descriptor.storageMode = MTLStorageModeMemoryless;
    return descriptor;
}

// The main texture: made again only when missing or when the surface is dynamically scaled.
void CreateSurfaceTextureMetal(RenderSurfaceMetal& surface, const MTLTextureDescriptor& descriptor)
{
    if (surface.texture != nullptr && (surface.flags & kSurfaceCreateDynamicScale) == 0)
        return;
    MTLDevice* device = HostMetalDevice();
    MTLTexture* texture = device != nullptr && descriptor.pixelFormat != MTLPixelFormatInvalid ? device->newTextureWithDescriptor(descriptor) : nullptr;
    if (texture != nullptr && surface.textureID != 0)
        RegisterTextureMetal(surface.textureID, texture);
    if (surface.texture != nullptr)
        surface.texture->release();
    surface.texture = texture;
}

MTLTexture* MakeResolveTextureMetal(RenderSurfaceMetal& surface, const MTLTextureDescriptor& descriptor)
{
    MTLTextureDescriptor single = descriptor;
    single.sampleCount = 1;
    single.textureType = MTLTextureType2D;
    if (GetGraphicsCaps().metal.sharedIsOS10 && single.storageMode == MTLStorageModeMemoryless)
        single.storageMode = MTLStorageModePrivate;
    MTLDevice* device = HostMetalDevice();
    MTLTexture* texture = device != nullptr ? device->newTextureWithDescriptor(single) : nullptr;
    if (texture == nullptr)
        return nullptr;
    if (surface.texture != nullptr && !surface.texture->label().empty())
        texture->setLabel(surface.texture->label() + " resolved");
    if (surface.textureID != 0)
        SetResolveTextureMetal(surface.textureID, texture);
    return texture;
}

void ReleaseSurfaceTextureSlotMetal(MTLTexture*& texture)
{
    if (texture != nullptr)
        texture->release();
    texture = nullptr;
}

void FallBackWithoutDepthResolve(DepthSurfaceMetal& surface, int32_t depthFormat)
{
    surface.depthFormat = depthFormat;
    if (surface.dimension == 3)
        surface.dimension = 2;
    if ((surface.flags & kSurfaceCreateFailed) != 0 || (surface.resolveFlags & 4) == 0)
        return;
    const std::string label = surface.texture != nullptr ? surface.texture->label() : std::string();
    const std::string stencilLabel = surface.stencilTexture != nullptr ? surface.stencilTexture->label() : std::string();
    ReleaseSurfaceTexturesMetal(surface);
    MTLTextureDescriptor descriptor = MakeSurfaceDescriptorMetal(surface, MetalDepthPixelFormat(depthFormat), 0, 0);
    MTLDevice* device = HostMetalDevice();
    surface.depthResolveTexture = device != nullptr ? device->newTextureWithDescriptor(descriptor) : nullptr;
    if (surface.depthResolveTexture != nullptr)
        surface.depthResolveTexture->setLabel(label);
    if (depthFormat == 2 && device != nullptr)
    {
        descriptor.pixelFormat = MTLPixelFormatStencil8;
        surface.stencilResolveTexture = device->newTextureWithDescriptor(descriptor);
        if (surface.stencilResolveTexture != nullptr)
            surface.stencilResolveTexture->setLabel(stencilLabel);
    }
}
} // namespace

void FillTextureDescriptorMetal(MTLTextureDescriptor& descriptor, const MetalTextureDescription& description)
{
    const int samples = ClampSampleCountMetal(description.samples);
    switch (description.dimension)
    {
    case 2: descriptor.textureType = samples < 2 ? MTLTextureType2D : MTLTextureType2DMultisample; break;
    case 3: descriptor.textureType = MTLTextureType3D; break;
    case 4: descriptor.textureType = MTLTextureTypeCube; break;
    case 5: descriptor.textureType = MTLTextureType2DArray; break;
    default: descriptor.textureType = MTLTextureType2D; break;
    }
    const bool array = description.dimension == 5 || description.dimension == 6;
    descriptor.width = description.width;
    descriptor.height = description.height;
    descriptor.depth = array ? 1 : description.depth;
    descriptor.arrayLength = array ? description.depth : 1;
    descriptor.pixelFormat = description.pixelFormat;
    descriptor.sampleCount = uint64_t(samples);
    descriptor.mipmapLevelCount = description.mipCount;
    descriptor.usage = description.usage;
    descriptor.resourceOptions = description.resourceOptions;
}

int ClampSampleCountMetal(int samples)
{
    const int clamped = samples < 1 ? 1 : (samples > 4 ? 4 : samples);
    MTLDevice* device = HostMetalDevice();
    return device == nullptr || device->supportsTextureSampleCount(uint64_t(clamped)) ? clamped : 4;
}

void SettleSurfaceSampleCountMetal(RenderSurfaceBase& surface)
{
    // Counts the system cannot use fall back to 4, not to 1.
    const int samples = surface.samples == 0 ? 1 : (surface.samples > 4 ? 4 : surface.samples);
    MTLDevice* device = HostMetalDevice();
    surface.samples = uint8_t(device == nullptr || device->supportsTextureSampleCount(uint64_t(samples)) ? samples : 4);
}

void CreateColorSurfaceTexturesMetal(RenderSurfaceBase& base, int32_t format, uint32_t width, uint32_t height)
{
    ColorSurfaceMetal& surface = static_cast<ColorSurfaceMetal&>(base);
    surface.colorFormat = format;
    const bool known = format > 0 && uint32_t(format) < kGraphicsFormatTableSize;
    const int renderFormat = known ? GetRenderTextureFormat(GraphicsFormat(format)) : kRenderTextureFormatCount;
    const bool sRGB = (surface.flags & kSurfaceMetalSRGB) != 0 || (known && IsSRGBGraphicsFormat(GraphicsFormat(format)));
    const MTLPixelFormat pixelFormat = MetalPixelFormatForRenderTextureFormat(renderFormat, sRGB);
    if ((surface.flags & kSurfaceCreateFailed) != 0)
        return;
    ReleaseSurfaceTextureSlotMetal(surface.texture);
    ReleaseSurfaceTextureSlotMetal(surface.resolveTexture);
    const MTLTextureDescriptor descriptor = MakeSurfaceDescriptorMetal(surface, pixelFormat, width, height);
    CreateSurfaceTextureMetal(surface, descriptor);
    if (surface.texture != nullptr && descriptor.sampleCount >= 2)
        surface.resolveTexture = MakeResolveTextureMetal(surface, descriptor);
}

void CreateDepthSurfaceTexturesMetal(RenderSurfaceBase& base, int32_t depthFormat, uint32_t width, uint32_t height)
{
    DepthSurfaceMetal& surface = static_cast<DepthSurfaceMetal&>(base);
    surface.depthFormat = depthFormat;
    if (surface.dimension == 3)
        surface.dimension = 2;
    const bool hasDepthResolve = GetGraphicsCaps().metal.hasDepthResolve;
    if ((surface.flags & kSurfaceCreateFailed) == 0)
    {
        ReleaseSurfaceTexturesMetal(surface);
        MTLTextureDescriptor descriptor = MakeSurfaceDescriptorMetal(surface, MetalDepthPixelFormat(depthFormat), width, height);
        CreateSurfaceTextureMetal(surface, descriptor);
        const bool resolve = descriptor.sampleCount >= 2 && (surface.flags & kSurfaceMetalNoDepthResolve) == 0 && hasDepthResolve;
        if (resolve)
            surface.depthResolveTexture = MakeResolveTextureMetal(surface, descriptor);
        if (depthFormat == 2 && HostMetalDevice() != nullptr)
        {
            descriptor.pixelFormat = MTLPixelFormatStencil8;
            surface.stencilTexture = HostMetalDevice()->newTextureWithDescriptor(descriptor);
            if (resolve)
                surface.stencilResolveTexture = MakeResolveTextureMetal(surface, descriptor);
        }
    }
    if ((surface.flags & kSurfaceMetalNoDepthResolve) == 0 && !hasDepthResolve)
        FallBackWithoutDepthResolve(surface, depthFormat);
}

void CreateSecondaryDepthTexturesMetal(RenderSurfaceBase& base, int samples)
{
    DepthSurfaceMetal& surface = static_cast<DepthSurfaceMetal&>(base);
    MTLDevice* device = HostMetalDevice();
    if (device == nullptr || (surface.flags & kSurfaceCreateFailed) != 0)
        return;
    MTLTextureDescriptor descriptor = MakeSurfaceDescriptorMetal(surface, MetalDepthPixelFormat(surface.depthFormat), 0, 0);
    descriptor.sampleCount = uint64_t(ClampSampleCountMetal(samples));
    if (descriptor.textureType == MTLTextureType2D && descriptor.sampleCount >= 2)
        descriptor.textureType = MTLTextureType2DMultisample;
    descriptor.storageMode = MTLStorageModePrivate;
    ReleaseSurfaceTextureSlotMetal(surface.depthResolveTexture);
    surface.depthResolveTexture = device->newTextureWithDescriptor(descriptor);
    if (surface.depthFormat == 2)
    {
        descriptor.pixelFormat = MTLPixelFormatStencil8;
        ReleaseSurfaceTextureSlotMetal(surface.stencilResolveTexture);
        surface.stencilResolveTexture = device->newTextureWithDescriptor(descriptor);
    }
}

void ResizeScaledSurfaceMetal(RenderSurfaceBase& surface, float scaleX, float scaleY)
{
    const uint16_t width = uint16_t(std::ceil(float(surface.width) * scaleX));
    const uint16_t height = uint16_t(std::ceil(float(surface.height) * scaleY));
    if (width == surface.scaledWidth && height == surface.scaledHeight)
        return;
    surface.scaledWidth = width;
    surface.scaledHeight = height;
    // The texture ID keeps its record, which receives the new texture.
    ReleaseSurfaceTexturesMetal(surface);
    if (surface.colorSurface)
        CreateColorSurfaceTexturesMetal(surface, static_cast<ColorSurfaceMetal&>(surface).colorFormat, width, height);
    else
        CreateDepthSurfaceTexturesMetal(surface, static_cast<DepthSurfaceMetal&>(surface).depthFormat, width, height);
}

void DestroySurfaceTexturesMetal(RenderSurfaceBase& surface)
{
    if (surface.textureID != 0)
        DeleteTextureMetal(surface.textureID);
    ReleaseSurfaceTexturesMetal(surface);
}

void ReleaseSurfaceTexturesMetal(RenderSurfaceBase& base)
{
    if (base.colorSurface)
    {
        ColorSurfaceMetal& surface = static_cast<ColorSurfaceMetal&>(base);
        ReleaseSurfaceTextureSlotMetal(surface.texture);
        ReleaseSurfaceTextureSlotMetal(surface.resolveTexture);
        return;
    }
    DepthSurfaceMetal& surface = static_cast<DepthSurfaceMetal&>(base);
    ReleaseSurfaceTextureSlotMetal(surface.texture);
    ReleaseSurfaceTextureSlotMetal(surface.stencilTexture);
    ReleaseSurfaceTextureSlotMetal(surface.depthResolveTexture);
    ReleaseSurfaceTextureSlotMetal(surface.stencilResolveTexture);
}

void CopySurfaceTexturesMetal(RenderSurfaceBase& destination, const RenderSurfaceBase& source)
{
    const bool keepDestination = destination.textureID == source.textureID && destination.width == source.width && destination.height == source.height;
    ReleaseSurfaceTexturesMetal(destination);
    if (source.colorSurface)
    {
        ColorSurfaceMetal& to = static_cast<ColorSurfaceMetal&>(destination);
        const ColorSurfaceMetal& from = static_cast<const ColorSurfaceMetal&>(source);
        const uint32_t flags = keepDestination ? to.resolveFlags : from.resolveFlags;
        const int32_t format = keepDestination ? to.colorFormat : from.colorFormat;
        std::memcpy(static_cast<void*>(&to), &from, sizeof(ColorSurfaceMetal));
        for (MTLTexture* texture : {to.texture, to.resolveTexture})
        {
            if (texture != nullptr)
                texture->retain();
        }
        to.resolveFlags = flags;
        to.colorFormat = format;
        return;
    }
    DepthSurfaceMetal& to = static_cast<DepthSurfaceMetal&>(destination);
    const DepthSurfaceMetal& from = static_cast<const DepthSurfaceMetal&>(source);
    const uint32_t flags = keepDestination ? to.resolveFlags : from.resolveFlags;
    const int32_t format = keepDestination ? to.depthFormat : from.depthFormat;
    std::memcpy(static_cast<void*>(&to), &from, sizeof(DepthSurfaceMetal));
    for (MTLTexture* texture : {to.texture, to.stencilTexture, to.depthResolveTexture, to.stencilResolveTexture})
    {
        if (texture != nullptr)
            texture->retain();
    }
    to.resolveFlags = flags;
    to.depthFormat = format;
}

namespace
{
void ClearResolveFlagsIfUnbound(RenderSurfaceBase* oldSurface, const RenderSurfaceBase* newSurface, bool all)
{
    if (oldSurface != nullptr && oldSurface->samples > 1 && (all || newSurface != oldSurface))
        static_cast<RenderSurfaceMetal*>(oldSurface)->resolveFlags = 0;
}
} // namespace

void ClearUnboundResolveFlagsMetal(const GfxRenderTargetSetup& oldSetup, const GfxRenderTargetSetup& newSetup, bool all)
{
    for (int i = 0; i < 8; ++i)
        ClearResolveFlagsIfUnbound(oldSetup.color[i], newSetup.color[i], all);
    ClearResolveFlagsIfUnbound(oldSetup.depth, newSetup.depth, all);
}

MTLPixelFormat SurfacePixelFormatMetal(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0)
        return MTLPixelFormatInvalid;
    const MTLTexture* texture = static_cast<const RenderSurfaceMetal*>(surface)->texture;
    return texture != nullptr ? texture->pixelFormat() : MTLPixelFormatInvalid;
}

MTLPixelFormat SurfaceStencilPixelFormatMetal(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0 || surface->colorSurface)
        return MTLPixelFormatInvalid;
    const MTLTexture* stencil = static_cast<const DepthSurfaceMetal*>(surface)->stencilTexture;
    return stencil != nullptr ? stencil->pixelFormat() : MTLPixelFormatInvalid;
}

MTLTexture* SurfaceTextureMetal(const RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<const RenderSurfaceMetal*>(surface)->texture : nullptr;
}

namespace
{
bool s_DrawableAcquisitionSuppressedMetal = false;
} // namespace

void SetMetalDrawableAcquisitionSuppressed(bool suppressed)
{
    s_DrawableAcquisitionSuppressedMetal = suppressed;
}

bool AcquirePendingDrawableMetal(RenderSurfaceBase& surface)
{
    if (!surface.colorSurface || s_DrawableAcquisitionSuppressedMetal)
        return false;
    ColorSurfaceMetal& color = static_cast<ColorSurfaceMetal&>(surface);
    if (color.displaySurface == nullptr)
        return false;
    MTLTexture* drawable = HostMetalDrawableTexture(color.displaySurface);
    if (drawable == nullptr)
        return false;   // still pending: the next pass tries again
    // The texture ID's record follows, so later passes of the frame find the drawable too.
    if (color.resolveTexture != nullptr)
    {
        AssignRetained(color.resolveTexture, drawable);
        if (color.textureID != 0)
            SetResolveTextureMetal(color.textureID, drawable);
    }
    else
    {
        AssignRetained(color.texture, drawable);
        if (color.textureID != 0)
            RegisterTextureMetal(color.textureID, drawable);
    }
    color.displaySurface = nullptr;
    return true;
}
