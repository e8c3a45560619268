// Texture operations of the Metal device: whole, element and region copies (bits through a blit
// encoder, format conversions drawn with the built-in blit), mipmap generation and native plug-in
// texture updates.
#include <algorithm>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BlitProgramMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordMetal.h"
#include "engine/image/TextureFormat.h"

namespace
{
struct TextureCopyPairMetal
{
    MetalRef<MTLTexture> source;
    MetalRef<MTLTexture> destination;
    int32_t elements = 0;
    int32_t mips = 0;
    int32_t blockSize = 1;
    bool bitCopy = true;
};

int32_t TextureElementCountMetal(const MTLTexture& texture)
{
    switch (texture.textureType())
    {
    case MTLTextureType1DArray:
    case MTLTextureType2DArray: return int32_t(texture.arrayLength());
    case MTLTextureTypeCube: return 6;
    default: return 1;
    }
}

TextureCopyPairMetal MakeTextureCopyPairMetal(TextureID sourceID, TextureID destinationID, bool region)
{
    TextureCopyPairMetal pair;
    const TextureRecordMetal* from = GetTextureRecordMetal(sourceID);
    const TextureRecordMetal* to = GetTextureRecordMetal(destinationID);
    if (from == nullptr || to == nullptr || from->texture == nullptr || to->texture == nullptr)
        return pair;
    pair.source.Reset(from->resolveTexture != nullptr ? from->resolveTexture : from->texture);
    pair.destination.Reset(to->texture);
    pair.elements = std::min(TextureElementCountMetal(*pair.source.Get()), TextureElementCountMetal(*pair.destination.Get()));
    pair.mips = int32_t(std::min(pair.source->mipmapLevelCount(), pair.destination->mipmapLevelCount()));
    const MTLPixelFormat sourceFormat = pair.source->pixelFormat();
    if (sourceFormat != pair.destination->pixelFormat())
    {
        if (IsCopyCompatiblePixelFormat(pair.destination->pixelFormat()) && !region)
            pair.bitCopy = false;
        else
        {
            MTLTexture* destination = pair.destination.Get();
            pair.destination = MetalRef<MTLTexture>::Adopt(
                GetGraphicsCaps().metal.hasTextureViews
                    ? destination->newTextureView(sourceFormat, destination->textureType(), {0, uint64_t(pair.mips)},
                                                  {0, uint64_t(TextureElementCountMetal(*destination))})
                    : destination->newTextureView(sourceFormat));
        }
    }
    pair.blockSize = int32_t(MetalPixelFormatMinimumSize(sourceFormat));
    return pair;
}

bool IsPVRTCPixelFormatMetal(MTLPixelFormat format)
{
    return format >= 160 && format <= 167;
}

bool IsSubregionMetal(const MTLTexture& texture, int mip, int x, int y, int width, int height)
{
    return x > 0 || y > 0 || uint64_t(width) < (texture.width() >> mip) || uint64_t(height) < (texture.height() >> mip);
}

// Every element and level of the copy inside both textures.
bool IsCopyInsideMetal(const MTLTexture& texture, int element, int mip, const MTLOrigin& origin, const MTLSize& size, int elements, int mips)
{
    if (element < 0 || mip < 0 || mip >= 32 || elements < 0 || mips < 0)
        return false;
    if (uint64_t(element) + uint64_t(elements) > uint64_t(TextureElementCountMetal(texture)) ||
        uint64_t(mip) + uint64_t(mips) > texture.mipmapLevelCount())
        return false;
    const uint64_t levelWidth = std::max<uint64_t>(texture.width() >> mip, 1), levelHeight = std::max<uint64_t>(texture.height() >> mip, 1);
    const uint64_t levelDepth = std::max<uint64_t>(texture.depth() >> mip, 1);
    auto fits = [](uint64_t start, uint64_t length, uint64_t limit) { return start <= limit && length <= limit - start; };
    return fits(origin.x, size.width, levelWidth) && fits(origin.y, size.height, levelHeight) && fits(origin.z, size.depth, levelDepth);
}

// Negative coordinates and sizes come back as huge values, which the inside check refuses.
MTLOrigin CopyOriginMetal(int x, int y, int z)
{
    return MTLOrigin{uint64_t(int64_t(x)), uint64_t(int64_t(y)), uint64_t(int64_t(z))};
}
} // namespace

void GfxDeviceMetalBase::CopyTextureMetal(MTLTexture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceZ,
                                      MTLTexture* destination, int destinationElement, int destinationMip, int destinationX, int destinationY,
                                      int destinationZ, int elements, int mips, int width, int height, int depth, int blockSize, bool bitCopy)
{
    EndCurrentRenderPass(true);
    if (source == nullptr || destination == nullptr)
        return;
    if ((IsPVRTCPixelFormatMetal(source->pixelFormat()) && IsSubregionMetal(*source, sourceMip, sourceX, sourceY, width, height)) ||
        (IsPVRTCPixelFormatMetal(destination->pixelFormat()) && IsSubregionMetal(*destination, destinationMip, destinationX, destinationY, width, height)))
    {
        PrintConsole("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
        return;
    }
    mips = std::min({mips, int(source->mipmapLevelCount()) - sourceMip, int(destination->mipmapLevelCount()) - destinationMip});
    const MTLSize extent{uint64_t(int64_t(width)), uint64_t(int64_t(height)), uint64_t(int64_t(depth))};
    if (!IsCopyInsideMetal(*source, sourceElement, sourceMip, CopyOriginMetal(sourceX, sourceY, sourceZ), extent, elements, mips) ||
        !IsCopyInsideMetal(*destination, destinationElement, destinationMip, CopyOriginMetal(destinationX, destinationY, destinationZ), extent, elements,
                           mips))
    {
        ErrorString("Metal: CopyTexture region lies outside a texture");
        return;
    }
    if (!bitCopy)
    {
        if (!m_CopyBlit)
            m_CopyBlit = std::make_unique<BlitProgramMetal>();
        if (!PrepareBlitProgram(*m_CopyBlit, destination))
            return;
        for (int i = 0; i < elements; ++i)
        {
            for (int j = 0; j < mips; ++j)
                BlitTexture(*m_CopyBlit, *this, source, uint32_t(sourceElement + i), uint32_t(sourceMip + j), uint32_t(destinationElement + i),
                            uint32_t(destinationMip + j), false);
        }
        return;
    }
    MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder();
    if (blit == nullptr)
        return;
    for (int i = 0; i < elements; ++i)
    {
        for (int l = 0; l < mips; ++l)
        {
            const MTLSize size{uint64_t(std::max(width >> l, blockSize)), uint64_t(std::max(height >> l, blockSize)),
                               uint64_t(std::max(depth >> l, 1))};
            blit->copyFromTexture(source, uint64_t(sourceElement + i), uint64_t(sourceMip + l),
                                  MTLOrigin{uint64_t(sourceX >> l), uint64_t(sourceY >> l), uint64_t(sourceZ >> l)}, size, destination,
                                  uint64_t(destinationElement + i), uint64_t(destinationMip + l),
                                  MTLOrigin{uint64_t(destinationX >> l), uint64_t(destinationY >> l), uint64_t(destinationZ >> l)});
        }
    }
    blit->endEncoding();
}

void GfxDeviceMetal::CopyTexture(TextureID source, TextureID destination)
{
    const TextureCopyPairMetal pair = MakeTextureCopyPairMetal(source, destination, false);
    const int width = pair.source ? int(pair.source->width()) : 0, height = pair.source ? int(pair.source->height()) : 0;
    const int depth = pair.source ? int(pair.source->depth()) : 0;
    CopyTextureMetal(pair.source.Get(), 0, 0, 0, 0, 0, pair.destination.Get(), 0, 0, 0, 0, 0, pair.elements, pair.mips, width, height, depth,
                     pair.blockSize, pair.bitCopy);
}

void GfxDeviceMetal::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, TextureID destination, int destinationElement,
                                        int destinationMip)
{
    const TextureCopyPairMetal pair = MakeTextureCopyPairMetal(source, destination, false);
    const int shift = std::clamp(sourceMip, 0, 31);
    const int width = pair.source ? std::max(int(pair.source->width() >> shift), pair.blockSize) : 0;
    const int height = pair.source ? std::max(int(pair.source->height() >> shift), pair.blockSize) : 0;
    const int depth = pair.source ? int(pair.source->depth()) : 0;
    CopyTextureMetal(pair.source.Get(), sourceElement, sourceMip, 0, 0, 0, pair.destination.Get(), destinationElement, destinationMip, 0, 0, 0, 1,
                     1, width, height, depth, pair.blockSize, pair.bitCopy);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height,
                                       TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    const TextureCopyPairMetal pair = MakeTextureCopyPairMetal(source, destination, true);
    // The device's region copy is two-dimensional: the first slice of a volume.
    CopyTextureMetal(pair.source.Get(), sourceElement, sourceMip, sourceX, sourceY, 0, pair.destination.Get(), destinationElement, destinationMip,
                     destinationX, destinationY, 0, 1, 1, width, height, 1, pair.blockSize, pair.bitCopy);
}

void GfxDeviceMetal::GenerateMips(RenderSurfaceBase* surface)
{
    MTLTexture* texture = SurfaceTextureMetal(surface);
    if (surface == nullptr || (surface->flags & 2) == 0 || texture == nullptr)
        return;
    EndCurrentRenderPass(true);
    if (MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder())
    {
        blit->generateMipmapsForTexture(texture);
        blit->endEncoding();
    }
}

void GfxDeviceMetalBase::IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params)
{
    // The plug-in's record starts 8 bytes in; its two layouts place the fields differently.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(params);
    if (callback == nullptr || params == nullptr || (bytes[0] != 1 && bytes[0] != 2))
    {
        ErrorString("IssuePluginCustomTextureUpdate: unknown texture update parameters");
        return;
    }
    const bool second = bytes[0] == 2;
    uint8_t* record = bytes + 8;
    const size_t idAt = second ? 8 : 12, formatAt = second ? 20 : 16, widthAt = second ? 24 : 20;
    uint32_t id = 0;
    std::memcpy(&id, record + idAt, 4);
    const TextureRecordMetal* texture = GetTextureRecordMetal(TextureID(id));
    if (texture == nullptr || texture->texture == nullptr)
        return;
    // The device's own values: a callback that changes the record cannot widen the upload.
    const int32_t format = TextureFormatForReadback(texture->texture->pixelFormat());
    const uint32_t size[3] = {uint32_t(texture->texture->width()), uint32_t(texture->texture->height()), uint32_t(GetBytesPerPixel(format))};
    std::memcpy(record + formatAt, &format, 4);
    std::memcpy(record + widthAt, size, sizeof(size));
    void* data = nullptr;
    std::memcpy(record, &data, sizeof(data));
    callback(second ? 9 : 7, record);
    std::memcpy(&data, record, sizeof(data));
    if (data != nullptr)
        UpdateTextureRegionMetal(TextureID(id), static_cast<const uint8_t*>(data), size_t(size[0]) * size[1] * size[2], 0, 0, 0, int(size[0]),
                                 int(size[1]), format);
    callback(second ? 10 : 8, record);
}
