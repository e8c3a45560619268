// Pixels out of the current target: the back buffer and ReadPixels stop the GPU and read on the
// CPU; a grab into a render texture is a blit or a texture copy when the formats allow it.
#include <cstring>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/PlayerSurfaces.h"
#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/player/PlayerSettings.h"

namespace
{
constexpr const char* kWriteOnlyBackbufferMessage =
    "Metal: Cannot read pixels from write-only backbuffer. Uncheck 'Metal Write-Only Backbuffer' in PlayerSettings.";

MTLTexture* ReadableTextureMetal(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || !surface->colorSurface)
        return SurfaceTextureMetal(surface);
    const ColorSurfaceMetal& color = *static_cast<const ColorSurfaceMetal*>(surface);
    return color.resolveTexture != nullptr ? color.resolveTexture : color.texture;
}

// The next pass loads what the targets hold instead of discarding it.
void KeepTargetsMetal(GfxRenderTargetSetup& setup)
{
    if (setup.colorCount > 0 && setup.color[0] != nullptr)
        setup.color[0]->loadAction = kLoadActionLoad;
    if (setup.depth != nullptr)
        setup.depth->loadAction = kLoadActionLoad;
    setup.colorLoadAction[0] = kLoadActionLoad;
    setup.depthLoadAction = kLoadActionLoad;
}

// Texture rows of a region, top row first. Textures the CPU cannot touch (private storage) are
// copied into a shared buffer by a blit first; the caller waited for the GPU already.
bool ReadTextureRegionMetal(GfxDeviceMetalBase& device, MTLTexture* texture, const MTLRegion& region, uint64_t slice, uint64_t rowBytes, uint8_t* out)
{
    const uint64_t imageBytes = rowBytes * region.size.height;
    if (texture->storageMode() != MTLStorageModePrivate)
    {
        texture->getBytes(out, rowBytes, imageBytes, region, 0, slice);
        return true;
    }
    MTLDevice* system = HostMetalDevice();
    MetalRef<MTLBuffer> staging = MetalRef<MTLBuffer>::Adopt(system != nullptr ? system->newBufferWithLength(imageBytes, 0) : nullptr);
    MTLBlitCommandEncoder* blit = staging ? device.GetCommandContext().GetBlitEncoder() : nullptr;
    if (blit == nullptr)
        return false;
    blit->copyFromTexture(texture, slice, 0, region.origin, region.size, staging.Get(), 0, rowBytes, imageBytes);
    blit->endEncoding();
    device.SubmitMetalCommandsAndWait(2);
    std::memcpy(out, staging->contents(), size_t(imageBytes));
    return true;
}
} // namespace

bool GfxDeviceMetalBase::CopySurfaceToImage(ImageReference& image, RenderSurfaceBase* surface, int x, int y, int width, int height)
{
    const int32_t imageFormat = image.GetFormat();
    const GraphicsFormat destinationFormat = GetGraphicsFormat(imageFormat, false);
    if (image.GetImageData() == nullptr || destinationFormat == 0 || IsCompressedFormat(destinationFormat))
        return false;
    for (int row = 0; row < image.GetHeight(); ++row)
        std::memset(image.GetRowPtr(row), 0, size_t(GetRowSize(image.GetWidth(), destinationFormat)));
    KeepTargetsMetal(m_Context.setup);
    MTLTexture* texture = ReadableTextureMetal(surface);
    if (texture == nullptr)
        return false;
    // A source rectangle outside the texture would read past its memory.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || uint64_t(x) + uint64_t(width) > texture->width() ||
        uint64_t(y) + uint64_t(height) > texture->height())
        return false;
    if (texture->framebufferOnly())
    {
        ErrorString(kWriteOnlyBackbufferMessage);
        return false;
    }
    SubmitMetalCommandsAndWait(2);
    const int top = GetInvertProjection() ? y : int(texture->height()) - y - height;
    const int32_t readFormat = TextureFormatForReadback(texture->pixelFormat());
    const uint64_t rowBytes = uint64_t(width) * uint64_t(GetBytesPerPixel(readFormat));
    std::vector<uint8_t> rows(size_t(rowBytes * uint64_t(height)));
    MTLRegion region;
    region.origin = MTLOrigin{uint64_t(x), uint64_t(top), 0};
    region.size = MTLSize{uint64_t(width), uint64_t(height), 1};
    const uint64_t slice = surface->dimension == 4 && m_Context.setup.cubemapFace >= 0 ? uint64_t(m_Context.setup.cubemapFace) : 0;
    const bool read = ReadTextureRegionMetal(*this, texture, region, slice, rowBytes, rows.data());
    m_Context.EnsureCommandBuffer();
    if (!read)
        return false;
    // Textures are top row first, images bottom row first.
    std::vector<uint8_t> flipped(rows.size());
    for (int row = 0; row < height; ++row)
        std::memcpy(flipped.data() + size_t(row) * rowBytes, rows.data() + size_t(height - 1 - row) * rowBytes, size_t(rowBytes));
    ConvertImage(GetGraphicsFormat(readFormat, false), flipped.data(), destinationFormat, image.GetImageData(), image.GetRowBytes(), width, height, 1);
    return true;
}

bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    // The keep-targets step and the flip then act on the back buffer, not a texture being rendered.
    SetMainDisplayRenderTargetMetal();
    ImageReference image(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return CopySurfaceToImage(image, GetBackBufferColorSurface(), x, y, width, height);
}

bool GfxDeviceMetal::ReadPixels(ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    RenderSurfaceBase* source = m_Context.setup.colorCount > 0 ? m_Context.setup.color[0] : nullptr;
    if (source == nullptr || x < 0 || y < 0 || int64_t(x) + width > source->width || int64_t(y) + height > source->height)
    {
        ErrorString("Reading pixels out of bounds of the current active render texture");
        return false;
    }
    if ((source->flags & kSurfaceCreateMemoryless) != 0)
        return false;
    // The destination rectangle comes from scripts too.
    if (width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 || int64_t(destinationX) + width > image.GetWidth() ||
        int64_t(destinationY) + height > image.GetHeight())
    {
        ErrorString("Reading pixels outside of the destination image");
        return false;
    }
    ImageReference view = image.GetSubImage(destinationX, destinationY, width, height);
    return CopySurfaceToImage(view, source, x, y, width, height);
}

void GfxDeviceMetalBase::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase*, int x, int y, int width, int height)
{
    EnsureRenderPassOpen();
    if (!m_Context.IsPassOpen() || color == nullptr)
        return;
    RenderSurfaceBase* sourceSurface = m_Context.setup.color[0];
    MTLTexture* source = ReadableTextureMetal(sourceSurface);
    MTLTexture* destination = SurfaceTextureMetal(color);
    if (source == nullptr || destination == nullptr)
        return;
    if (source->framebufferOnly())
    {
        ErrorString(kWriteOnlyBackbufferMessage);
        return;
    }
    RenderSurfaceBase* depth = m_Context.setup.depth;
    if (depth != nullptr && (depth->flags & kSurfaceCreateMemoryless) != 0)
    {
        const PlayerSettings* settings = FindPlayerSettings();
        if (settings != nullptr && settings->framebufferDepthMemorylessMode == 1)
            WarningString("Metal: Cannot grab pixels into RenderTexture if current render target is framebuffer with memoryless depth, because this "
                          "would require depth store (In PlayerSettings change Memoryless Depth to 'Unused' or 'Automatic')");
        ClearAutomaticMemorylessDepth();
        return;
    }
    // Rectangles come from scripts: checked against both textures before any copy.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || uint64_t(x) + uint64_t(width) > source->width() ||
        uint64_t(y) + uint64_t(height) > source->height() || uint64_t(width) > destination->width() || uint64_t(height) > destination->height())
    {
        ErrorString("Metal: grab rectangle is outside the source or the destination texture");
        return;
    }
    KeepTargetsMetal(m_Context.setup);
    ++m_Stats.renderTargetChanges;
    if (GetGraphicsCaps().metal.hasDeferredStoreActions && sourceSurface->samples > 1 && depth != nullptr &&
        m_Context.setup.depthStoreAction == kStoreActionDontCare)
    {
        depth->storeAction = kStoreActionStore;
        m_Context.setup.depthStoreAction = kStoreActionStore;
    }

    if (source->pixelFormat() == destination->pixelFormat())
    {
        EndCurrentRenderPass(true);
        if (MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder())
        {
            blit->copyFromTexture(source, 0, 0, {uint64_t(x), source->height() - uint64_t(y) - uint64_t(height), 0}, {uint64_t(width), uint64_t(height), 1},
                                  destination, 0, 0, {0, 0, 0});
            blit->endEncoding();
        }
    }
    else if (x == 0 && y == 0 && IsCopyCompatiblePixelFormat(destination->pixelFormat()) && destination->width() == uint64_t(width) &&
             destination->height() == uint64_t(height) && sourceSurface->textureID != 0 && color->textureID != 0)
    {
        CopyTexture(sourceSurface->textureID, color->textureID);
    }
    else
    {
        // Converted on the CPU into the destination's own format (rows of another pixel size
        // would overrun or garble it).
        const int32_t destinationFormat = TextureFormatForReadback(destination->pixelFormat());
        const int bytesPerPixel = GetBytesPerPixel(destinationFormat);
        if (bytesPerPixel <= 0 || uint32_t(bytesPerPixel) != MetalPixelFormatBytesPerPixel(destination->pixelFormat()))
        {
            ErrorString("Metal: cannot grab into a render texture of this format");
            return;
        }
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(bytesPerPixel));
        ImageReference image(width, height, width * bytesPerPixel, destinationFormat, pixels.data());
        if (CopySurfaceToImage(image, sourceSurface, x, y, width, height))
        {
            // The image is bottom row first; the texture top row first.
            std::vector<uint8_t> rows(pixels.size());
            const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
            for (int row = 0; row < height; ++row)
                std::memcpy(rows.data() + size_t(row) * rowBytes, pixels.data() + size_t(height - 1 - row) * rowBytes, rowBytes);
            MTLRegion region;
            region.size = MTLSize{uint64_t(width), uint64_t(height), 1};
            if (destination->storageMode() == MTLStorageModePrivate)
                ErrorString("Metal: cannot grab into a render texture the CPU cannot write");
            else
                destination->replaceRegion(region, 0, 0, rows.data(), rowBytes, rowBytes * size_t(height));
        }
        m_Context.EnsureCommandBuffer();
    }
    if (m_Context.IsPassOpen())
        EndCurrentRenderPass(true);
}
