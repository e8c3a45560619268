#include "engine/gfx/gles/ReadbackGLES.h"
#include <algorithm>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/BlitProgramGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageBlit.h"

namespace
{
constexpr uint32_t kReadbackRGBA8 = 8;
constexpr uint32_t kReadbackRGBAFloat = 52;
constexpr int kReadbackPixelBufferBarrier = 6;

bool IsDesktopLevelGLES()
{
    const uint32_t level = GetGraphicsCapsGLES().contextLevel;
    return level >= 5 && level <= 12;
}

// False for depth and stencil formats, whose counts are 0.
void GetComponentCounts(uint32_t format, int& colors, int& alphas)
{
    colors = alphas = 0;
    if (IsDepthFormat(format) || IsStencilFormat(format))
        return;
    colors = GetComponentCount(format);
    alphas = GetAlphaComponentCount(format);
}

bool ComponentsCoverGLES(uint32_t source, uint32_t destination)
{
    int sourceColors, sourceAlphas, destinationColors, destinationAlphas;
    GetComponentCounts(source, sourceColors, sourceAlphas);
    GetComponentCounts(destination, destinationColors, destinationAlphas);
    return sourceColors >= destinationColors && sourceAlphas >= destinationAlphas;
}

bool HasColorOrAlphaGLES(uint32_t format)
{
    int colors, alphas;
    GetComponentCounts(format, colors, alphas);
    return colors + alphas > 0;
}

// A single-sampled surface of the destination's format holding the source resolved; null when
// none is needed. The surface reads through its framebuffer afterwards.
RenderSurfaceBase* MakeResolvedCopy(GfxDeviceGLES& device, RenderSurfaceBase& source, const RenderSurfaceBase& destination)
{
    if (!NeedsResolvedCopy(device, source, &destination))
        return nullptr;
    const TextureID id = device.CreateTextureID();
    RenderSurfaceBase* copy = device.CreateRenderColorSurface(id, source.width, source.height, 1, 1, 2, int(EffectiveSurfaceFormatGLES(destination)), 0);
    if (copy == nullptr)
    {
        device.FreeTextureID(id);
        return nullptr;
    }
    ResolveColorSurfaceGLES(device, *copy, source);
    device.GetApi().BindFramebuffer(1, device.CurrentFramebufferCache().FramebufferForColor(copy));
    return copy;
}

void ReleaseResolvedCopy(GfxDeviceGLES& device, GLObjectName drawFramebuffer, RenderSurfaceBase* copy)
{
    if (copy == nullptr)
        return;
    device.GetApi().BindFramebuffer(0, drawFramebuffer);
    const TextureID id = copy->textureID;
    device.DestroyRenderSurface(copy);
    device.FreeTextureID(id);
}
} // namespace

uint32_t EffectiveSurfaceFormatGLES(const RenderSurfaceBase& surface)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (surface.backBuffer)
        return caps.defaultFormats[(surface.flags & kSurfaceSRGB) != 0 ? kDefaultColorFormat : kDefaultColorFormatAlt];
    return static_cast<const RenderSurfaceGLES&>(surface).format;
}

bool NeedsResolvedCopy(GfxDeviceGLES& device, const RenderSurfaceBase& source, const RenderSurfaceBase* destination)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!GetGraphicsCaps().hasMultiSample || caps.hasMultisampledRenderToTexture)
        return false;
    if (destination != nullptr && caps.hasBlitFramebuffer &&
        IsFloatFormat(EffectiveSurfaceFormatGLES(source)) != IsFloatFormat(EffectiveSurfaceFormatGLES(*destination)))
        return true;
    if (source.backBuffer)
        return device.GetApi().GetInteger(GL_SAMPLES) > 0;
    return source.samples > 1;
}

void ResolveColorSurfaceGLES(GfxDeviceGLES& device, RenderSurfaceBase& destination, RenderSurfaceBase& source)
{
    // Without multisampling there is nothing to resolve; multisampled rendering into textures
    // resolves on its own.
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!GetGraphicsCaps().hasMultiSample || caps.hasMultisampledRenderToTexture)
        return;
    FramebufferCacheGLES& cache = device.CurrentFramebufferCache();
    cache.InvalidateDepthBeforeResolve();
    ApiGLESImpl& api = device.GetApi();
    if (source.samples >= 2 && caps.contextLevel == 1)
    {
        // OpenGL ES 2.0 resolves through the Apple extension, from the read into the draw binding.
        const GLObjectName drawBefore = api.GetFramebufferBinding(0);
        const GLObjectName readBefore = api.GetFramebufferBinding(1);
        api.BindFramebuffer(1, cache.FramebufferForColor(&source));
        api.BindFramebuffer(0, cache.FramebufferForColor(&destination));
        if (api.gl.ResolveMultisampleFramebuffer != nullptr)
            api.gl.ResolveMultisampleFramebuffer();
        api.BindFramebuffer(1, readBefore);
        api.BindFramebuffer(0, drawBefore);
        cache.DiscardBeforeSwitch();
        return;
    }
    const bool layered = destination.dimension == kGLTexDim2DArray || destination.dimension == kGLTexDim3D;
    const int layers = layered ? std::max<int>(destination.depth, 1) : 1;
    const int width = std::min(source.width, destination.width);
    const int height = std::min(source.height, destination.height);
    if (layers < 2)
        api.BlitFramebufferSameSize(cache.FramebufferForColor(&source), 3, cache.FramebufferForColor(&destination), width, height, 0);
    else if (const TextureGLES* texture = source.textureID != 0 ? FindTextureGLES(source.textureID) : nullptr; texture != nullptr && texture->name != 0)
    {
        // Each layer of the source is attached in turn to the cache's resolve framebuffer.
        const GLObjectName readBefore = api.GetFramebufferBinding(1);
        const GLObjectName resolve = cache.ResolveFramebuffer();
        for (int layer = 0; layer < layers; ++layer)
        {
            api.BindFramebuffer(1, resolve);
            api.gl.glFramebufferTextureLayer(api.GetFormatTables().GetFramebufferTarget(1), GL_COLOR_ATTACHMENT0, texture->name, 0, layer);
            api.BlitFramebufferSameSize(resolve, 3, cache.FramebufferForColorLayer(&destination, layer), width, height, 0);
        }
        api.BindFramebuffer(1, readBefore);
    }
    cache.DiscardBeforeSwitch();
}

void CopyDepthIntoSurface(GfxDeviceGLES& device, RenderSurfaceBase& depth)
{
    if (!GetGraphicsCapsGLES().hasBlitFramebuffer)
        return;
    FramebufferCacheGLES& cache = device.CurrentFramebufferCache();
    cache.ApplyPendingSetup(false);
    ApiGLESImpl& api = device.GetApi();
    api.BlitFramebufferSameSize(api.GetFramebufferBinding(0), 3, cache.FramebufferForDepth(&depth), depth.width, depth.height, 1);
}

void GrabIntoTextureGLES(GfxDeviceGLES& device, RenderSurfaceBase& destination, int x, int y, int width, int height)
{
    ApiGLESImpl& api = device.GetApi();
    DeviceStateGLES& state = device.GetState();
    FramebufferCacheGLES& cache = device.CurrentFramebufferCache();
    TextureGLES* texture = destination.textureID != 0 ? FindTextureGLES(destination.textureID) : nullptr;
    const GfxRenderTargetSetup& applied = cache.GetAppliedSetup();
    RenderSurfaceBase* source = applied.colorCount > 0 ? applied.color[0] : nullptr;
    if (texture == nullptr || texture->name == 0 || source == nullptr)
        return;
    // Rectangles come from scripts: they must lie inside the source and the texture.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || int64_t(x) + width > source->width || int64_t(y) + height > source->height ||
        uint32_t(width) > texture->width || uint32_t(height) > texture->height)
    {
        ErrorString(FormatString("GrabIntoRenderTexture: rectangle (%d, %d, %d, %d) is outside the source or the texture", x, y, width, height).c_str());
        return;
    }
    const GLObjectName draw = api.GetFramebufferBinding(0);
    const GLObjectName read = api.GetFramebufferBinding(1);
    api.BindFramebuffer(1, draw);

    RenderSurfaceBase* copy = nullptr;
    if (NeedsResolvedCopy(device, *source, &destination))
    {
        MemoryBarrierIfNeeded(state, texture->lastWriteTime, kBarrierFramebuffer);
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        const uint32_t from = EffectiveSurfaceFormatGLES(*source), to = EffectiveSurfaceFormatGLES(destination);
        if (whole && (from == to || ComponentsCoverGLES(from, to)))
        {
            ResolveColorSurfaceGLES(device, destination, *source);
            api.BindFramebuffer(0, draw);
            return;
        }
        copy = MakeResolvedCopy(device, *source, destination);
    }
    SetTexture(state, texture->name, texture->target, 0, 0xFFFFFFFF);
    MemoryBarrierIfNeeded(state, texture->lastWriteTime, kBarrierTextureUpdate);

    RenderSurfaceBase& from = copy != nullptr ? *copy : *source;
    const uint32_t sourceFormat = EffectiveSurfaceFormatGLES(from);
    const uint32_t destinationFormat = EffectiveSurfaceFormatGLES(destination);
    const bool sameKind = IsIntegerFormat(sourceFormat) == IsIntegerFormat(destinationFormat);
    // A resolved copy has the destination's format, so it is copied straight from its framebuffer.
    if (copy != nullptr || from.textureID == 0 || IsIntegerFormat(sourceFormat))
    {
        if (sourceFormat == destinationFormat || (sameKind && (IsDesktopLevelGLES() || !IsFloatFormat(sourceFormat)) && HasColorOrAlphaGLES(sourceFormat) &&
                                                  HasColorOrAlphaGLES(destinationFormat) && ComponentsCoverGLES(sourceFormat, destinationFormat)))
            api.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        else if (GetGraphicsCapsGLES().hasBlitFramebuffer && sameKind)
            api.BlitFramebuffer(copy != nullptr ? cache.FramebufferForColor(copy) : api.GetFramebufferBinding(1), 3,
                                cache.FramebufferForColor(&destination), GLObjectName{0, ~0ull}, BlitRectGLES{x, y, width, height},
                                BlitRectGLES{0, 0, width, height}, 0);
        else
        {
            MemoryBarrierIfNeeded(state, texture->lastWriteTime, kReadbackPixelBufferBarrier);
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
            api.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            api.UploadTextureImage(texture->name, texture->target, 0, kReadbackRGBA8, 0, width, height, 1, 0, pixels.data());
        }
    }
    else
    {
        const GLObjectName target = cache.FramebufferForColor(&destination);
        api.BindFramebuffer(0, target);
        api.BindFramebuffer(1, target);
        cache.BlitHelper().BlitRegion(api, device, from.width, from.height, from.textureID, RectInt{x, y, width, height}, RectInt{0, 0, width, height});
        api.BindFramebuffer(0, draw);
    }
    api.BindFramebuffer(1, read);
    ReleaseResolvedCopy(device, draw, copy);
}

bool ReadPixelsGLES(GfxDeviceGLES& device, ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    ApiGLESImpl& api = device.GetApi();
    FramebufferCacheGLES& cache = device.CurrentFramebufferCache();
    const GfxRenderTargetSetup& applied = cache.GetAppliedSetup();
    RenderSurfaceBase* source = applied.colorCount > 0 ? applied.color[0] : nullptr;
    if (source == nullptr)
    {
        ErrorString("ReadPixels: no colour target to read from");
        return false;
    }
    const uint32_t imageFormat = GetGraphicsFormat(image.GetFormat(), false);
    // Rectangles come from scripts: checked against the target and the image before any read.
    if (image.GetImageData() == nullptr || imageFormat == 0 || IsCompressedFormat(imageFormat) || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        destinationX < 0 || destinationY < 0 || int64_t(x) + width > source->width || int64_t(y) + height > source->height ||
        int64_t(destinationX) + width > image.GetWidth() || int64_t(destinationY) + height > image.GetHeight())
    {
        ErrorString(FormatString("ReadPixels: rectangle (%d, %d, %d, %d) at (%d, %d) is outside the target or the image", x, y, width, height,
                                 destinationX, destinationY)
                        .c_str());
        return false;
    }
    RenderSurfaceGLES& record = static_cast<RenderSurfaceGLES&>(*source);
    if (!source->backBuffer && record.format == 0)
        record.format = kReadbackRGBA8;

    const GLObjectName draw = api.GetFramebufferBinding(0);
    const GLObjectName read = api.GetFramebufferBinding(1);
    api.BindFramebuffer(1, draw);
    RenderSurfaceBase* copy = MakeResolvedCopy(device, *source, *source);

    uint8_t* target = image.GetImageData() + int64_t(image.GetRowBytes()) * destinationY + int64_t(destinationX) * GetBlockSize(imageFormat);
    const uint32_t sourceFormat = EffectiveSurfaceFormatGLES(*source);
    const FormatTablesGLES& formats = api.GetFormatTables();
    if (sourceFormat == imageFormat && IsDesktopLevelGLES())
    {
        api.gl.glPixelStorei(GL_PACK_ROW_LENGTH, image.GetRowBytes() / GetBlockSize(imageFormat));
        api.gl.glReadPixels(x, y, width, height, formats.GetTextureFormat(sourceFormat).format, formats.GetTextureFormat(sourceFormat).type, target);
        api.gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    else
    {
        const uint32_t readFormat = IsFloatFormat(sourceFormat) ? kReadbackRGBAFloat : kReadbackRGBA8;
        std::vector<uint8_t> pixels(ComputeImageByteSize(width, height, readFormat));
        api.gl.glReadPixels(x, y, width, height, formats.GetTextureFormat(readFormat).format, formats.GetTextureFormat(readFormat).type, pixels.data());
        const ImageReference from(width, height, GetRowSize(width, readFormat), GetTextureFormat(readFormat), pixels.data());
        ImageReference to(width, height, image.GetRowBytes(), image.GetFormat(), target);
        BlitImage(from, to, CopyMode::Copy);
    }
    ReleaseResolvedCopy(device, draw, copy);
    api.BindFramebuffer(1, read);
    return true;
}
