#include "engine/gfx/metal/TextureRecordMetal.h"
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/TextureDecompressionTarget.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalCommandContext.h"
#include "engine/gfx/metal/MetalFormats.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"
#include "engine/gfx/metal/TextureRecordPool.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"
#include "engine/shaders/GfxDoubleCache.h"

namespace
{
struct NativeTextureKeyMetal
{
    TextureID id;
    uint32_t padding;   // zero: keys are hashed and compared as bytes
};

using NativeTextureCacheMetal = GfxDoubleCache<NativeTextureKeyMetal, MTLTexture*>;

// Every ID whose native pointer was handed out, with the texture handed out (retained). Made on
// first use and gone with the device, never at process exit after the memory system.
NativeTextureCacheMetal* s_NativeTexturePointers = nullptr;

NativeTextureCacheMetal& NativeTexturePointers()
{
    if (s_NativeTexturePointers == nullptr)
        s_NativeTexturePointers = REDER_NEW(NativeTextureCacheMetal, kMemGfxDevice)();
    return *s_NativeTexturePointers;
}

void ForgetNativeTexturePointer(TextureID id)
{
    NativeTextureCacheMetal& cache = NativeTexturePointers();
    MTLTexture* handedOut = cache.Get({id, 0}, [](const NativeTextureKeyMetal&) { return static_cast<MTLTexture*>(nullptr); });
    cache.Erase({id, 0});
    if (handedOut != nullptr)
        handedOut->release();
}

bool IsCompressedForMetal(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59) || format == 64 || format == 65;
}

uint64_t SliceCountOfTextureMetal(const MTLTexture& texture)
{
    switch (texture.textureType())
    {
    case MTLTextureType1DArray: case MTLTextureType2DArray: return texture.arrayLength();
    case MTLTextureTypeCube: return 6;
    default: return 1;
    }
}

int MipCountOfSizeMetal(int width, int height, int depth)
{
    int largest = width > height ? width : height;
    largest = largest > depth ? largest : depth;
    int count = 1;
    while ((largest >> count) != 0)
        ++count;
    return count;
}

bool SameTextureShapeMetal(const MTLTexture& a, const MTLTexture& b)
{
    return a.textureType() == b.textureType() && a.mipmapLevelCount() == b.mipmapLevelCount() && SliceCountOfTextureMetal(a) == SliceCountOfTextureMetal(b) &&
           a.width() == b.width() && a.height() == b.height() && a.depth() == b.depth();
}

// Bytes of one slice's levels in a format, for levels of the texture's chain.
uint64_t SliceBytesOfFormatMetal(int32_t format, int width, int height, int depthPerMip, int mipCount)
{
    uint64_t bytes = 0;
    for (int m = 0; m < mipCount; ++m)
    {
        const int w = width >> m > 0 ? width >> m : 1, h = height >> m > 0 ? height >> m : 1, d = depthPerMip >> m > 0 ? depthPerMip >> m : 1;
        bytes += ComputeTextureFormatImageSize(w, h, format) * uint64_t(d);
    }
    return bytes;
}
} // namespace

TextureRecordMetal* GetTextureRecordMetal(TextureID id)
{
    return static_cast<TextureRecordMetal*>(GetResource(id));
}

void UploadTextureMetal(std::vector<PendingNativeCopyMetal>& pendingCopies, TextureID id, int dimension, int32_t format, const uint8_t* data,
                        size_t dataSize, size_t sliceBytes, int width, int height, int depth, int mipCount, int colorSpace)
{
    if (dimension == 6)
    {
        // Metal here has no cube-array type: the texture would be a 2D one with array layers.
        ErrorString("Metal: cube array textures are not supported");
        return;
    }
    if (data == nullptr || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0)
    {
        ErrorString(FormatString("Metal: texture upload of %d x %d x %d with %d mips has no data", width, height, depth, mipCount).c_str());
        return;
    }
    const bool sRGB = colorSpace == 1;
    int32_t mapFormat = format;
    const bool decompress = IsUnsupportedCompressedFormat(format, sRGB);
    if (decompress)
    {
        LogUnsupportedCompressedFormat(format);
        mapFormat = kTexFormatRGBA32;
    }
    int32_t uploadFormat = format;
    const MTLPixelFormat pixelFormat = MetalPixelFormatForTextureFormat(mapFormat, sRGB, &uploadFormat);
    if (decompress)
        uploadFormat = kTexFormatRGBA32;

    // Levels below the upload format's smallest block size are neither made nor uploaded.
    int minimumSize = GetMinimumMipSize(uploadFormat);
    if ((dimension == 4 || dimension == 6) && (uploadFormat == 32 || uploadFormat == 33))
        minimumSize = 16;
    const int skipped = MipCountOfSizeMetal(minimumSize, minimumSize, 1) - 1;
    int levels = mipCount > skipped ? mipCount - skipped : 1;
    const int fullChain = MipCountOfSizeMetal(width, height, dimension == 3 ? depth : 1);
    levels = levels < fullChain ? levels : fullChain;

    const int slices = dimension == 4 ? 6 : (dimension == 5 ? depth : 1);
    const int depthPerMip = dimension == 5 ? 1 : depth;
    // Every slice's levels must lie inside the data before anything is copied.
    const uint64_t needed = SliceBytesOfFormatMetal(format, width, height, depthPerMip, levels);
    const uint64_t stride = sliceBytes != 0 ? sliceBytes : needed;
    // Written so that no product can wrap: slices after the first need stride bytes each.
    if (stride < needed || needed > dataSize || (slices > 1 && stride > (dataSize - needed) / uint64_t(slices - 1)))
    {
        ErrorString(FormatString("Metal: texture data of %zu bytes is too small for a %d x %d texture of format %d", dataSize, width, height, format).c_str());
        return;
    }

    MetalTextureDescription description{};
    description.width = uint32_t(width);
    description.height = uint32_t(height);
    description.depth = uint32_t(depth);
    description.mipCount = uint32_t(levels);
    description.samples = 1;
    description.dimension = dimension;
    description.pixelFormat = pixelFormat;
    description.usage = MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView;
    MTLTextureDescriptor descriptor;
    FillTextureDescriptorMetal(descriptor, description);
    MTLDevice* device = HostMetalDevice();
    MetalRef<MTLTexture> texture = MetalRef<MTLTexture>::Adopt(device != nullptr && pixelFormat != 0 ? device->newTextureWithDescriptor(descriptor) : nullptr);
    if (!texture)
    {
        DeleteTextureMetal(id);
        return;
    }

    if (id > kMaxTextureResourceID)
    {
        GetResource(id);
        UpdateResource(id, nullptr);
    }
    else if (TextureRecordMetal* record = GetTextureRecordMetal(id))
    {
        if ((record->recordFlags & 1) != 0)
        {
            if (record->texture != nullptr && SameTextureShapeMetal(*texture.Get(), *record->texture))
                pendingCopies.push_back({texture, id});
            else
            {
                ErrorString("You are reformatting texture, after you got pointer to it (through GetNativeTexturePtr).\nThe texture will be "
                            "updated by creating new Native Texture, and texture returned to you before will never be updated.\n");
                ForgetNativeTexturePointer(id);
                record->recordFlags &= uint8_t(~1u);
            }
        }
        AssignRetained(record->texture, texture.Get());
    }
    else
    {
        TextureRecordMetal* created = GetTextureRecordPool().Allocate();
        AssignRetained(created->texture, texture.Get());
        UpdateResource(id, created);
    }

    const bool convert = uploadFormat != format;
    const bool pvrtcUpload = uploadFormat >= 30 && uploadFormat <= 33;
    std::vector<uint8_t> converted(convert ? size_t(ComputeTextureFormatImageSize(width, height, uploadFormat)) : 0);
    for (int s = 0; s < slices; ++s)
    {
        const uint8_t* source = data + size_t(s) * stride;
        for (int m = 0; m < levels; ++m)
        {
            const int w = width >> m > 0 ? width >> m : 1, h = height >> m > 0 ? height >> m : 1;
            const int d = depthPerMip >> m > 0 ? depthPerMip >> m : 1;
            const uint64_t sourceImage = ComputeTextureFormatImageSize(w, h, format);
            // One row of blocks for a compressed format.
            const uint64_t rowBytes = ComputeTextureFormatImageSize(w, 1, uploadFormat);
            const uint64_t imageBytes = ComputeTextureFormatImageSize(w, h, uploadFormat);
            for (int z = 0; z < d; ++z)
            {
                const uint8_t* bytes = source;
                if (convert)
                {
                    if (IsCompressedForMetal(format))
                        DecompressTextureData(format, uploadFormat, w, h, source, w, h, converted.data());
                    else
                        ConvertImage(GetGraphicsFormat(format, false), source, GetGraphicsFormat(uploadFormat, false), converted.data(), w, h, 1);
                    bytes = converted.data();
                }
                texture->replaceRegion({{0, 0, uint64_t(z)}, {uint64_t(w), uint64_t(h), 1}}, uint64_t(m), uint64_t(s), bytes, pvrtcUpload ? 0 : rowBytes,
                                       pvrtcUpload ? 0 : imageBytes);
                source += sourceImage;
            }
        }
    }
}

void UpdateTextureRegionMetal(TextureID id, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y, int width, int height, int32_t format)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr || record->texture == nullptr || data == nullptr)
        return;
    MTLTexture& texture = *record->texture;
    // Regions come from scripts: one outside the level, or more than the data holds, is refused.
    const int64_t levelWidth = mipLevel >= 0 && mipLevel < 32 ? std::max<int64_t>(int64_t(texture.width()) >> mipLevel, 1) : 0;
    const int64_t levelHeight = mipLevel >= 0 && mipLevel < 32 ? std::max<int64_t>(int64_t(texture.height()) >> mipLevel, 1) : 0;
    const uint64_t rowBytes = uint64_t(width > 0 ? width : 0) * uint64_t(GetBytesPerPixel(format));
    if (mipLevel < 0 || uint64_t(mipLevel) >= texture.mipmapLevelCount() || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        x + int64_t(width) > levelWidth || y + int64_t(height) > levelHeight || rowBytes * uint64_t(height) > dataSize)
    {
        ErrorString(FormatString("Texture region (%d, %d, %d x %d) of mip %d lies outside the %u x %u texture or its data", x, y, width, height,
                                 mipLevel, uint32_t(texture.width()), uint32_t(texture.height())).c_str());
        return;
    }
    texture.replaceRegion({{uint64_t(x), uint64_t(y), 0}, {uint64_t(width), uint64_t(height), 1}}, uint64_t(mipLevel), 0, data, rowBytes, 0);
}

void DeleteTextureMetal(TextureID id)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
        return;
    if ((record->recordFlags & 1) != 0)
        ForgetNativeTexturePointer(id);
    AssignRetained<MTLTexture>(record->resolveTexture, nullptr);
    AssignRetained<MTLTexture>(record->texture, nullptr);
    GetTextureRecordPool().Free(record);
    UpdateResource(id, nullptr);
}

void RegisterTextureMetal(TextureID id, MTLTexture* texture)
{
    if (id > kMaxTextureResourceID)
    {
        GetResource(id);
        UpdateResource(id, nullptr);
        return;
    }
    if (TextureRecordMetal* record = GetTextureRecordMetal(id))
    {
        AssignRetained(record->texture, texture);
        AssignRetained<MTLTexture>(record->resolveTexture, nullptr);
        return;
    }
    TextureRecordMetal* created = GetTextureRecordPool().Allocate();
    AssignRetained(created->texture, texture);
    UpdateResource(id, created);
}

void SetResolveTextureMetal(TextureID id, MTLTexture* texture)
{
    if (TextureRecordMetal* record = GetTextureRecordMetal(id))
        AssignRetained(record->resolveTexture, texture);
}

MTLTexture* GetNativeTexturePointerMetal(TextureID id)
{
    TextureRecordMetal* record = GetTextureRecordMetal(id);
    if (record == nullptr)
        return nullptr;
    NativeTextureCacheMetal& cache = NativeTexturePointers();
    if ((record->recordFlags & 1) != 0)
        return cache.Get({id, 0}, [](const NativeTextureKeyMetal&) { return static_cast<MTLTexture*>(nullptr); });
    record->recordFlags |= 1;
    MTLTexture* texture = record->texture;
    cache.Get({id, 0}, [texture](const NativeTextureKeyMetal&) {
        if (texture != nullptr)
            texture->retain();
        return texture;
    });
    return texture;
}

void CopyPendingNativeTexturesMetal(std::vector<PendingNativeCopyMetal>& pendingCopies, MetalCommandContext& context)
{
    if (pendingCopies.empty())
        return;
    MTLBlitCommandEncoder* blit = context.GetBlitEncoder();
    NativeTextureCacheMetal& cache = NativeTexturePointers();
    for (const PendingNativeCopyMetal& copy : pendingCopies)
    {
        TextureRecordMetal* record = GetTextureRecordMetal(copy.id);
        MTLTexture* current = record != nullptr ? record->texture : nullptr;
        MTLTexture* handedOut = cache.Get({copy.id, 0}, [](const NativeTextureKeyMetal&) { return static_cast<MTLTexture*>(nullptr); });
        if (current == nullptr || current != copy.texture.Get() || handedOut == nullptr)
            continue;
        for (uint64_t s = 0; s < SliceCountOfTextureMetal(*handedOut); ++s)
        {
            for (uint64_t m = 0; m < handedOut->mipmapLevelCount(); ++m)
            {
                const MTLSize size{std::max<uint64_t>(1, handedOut->width() >> m), std::max<uint64_t>(1, handedOut->height() >> m),
                                   std::max<uint64_t>(1, handedOut->depth() >> m)};
                blit->copyFromTexture(current, s, m, {0, 0, 0}, size, handedOut, s, m, {0, 0, 0});
            }
        }
    }
    blit->endEncoding();
    pendingCopies.clear();
}

void ClearNativeTexturePointersMetal()
{
    if (s_NativeTexturePointers == nullptr)
        return;
    s_NativeTexturePointers->ForEachValue([](MTLTexture* texture) {
        if (texture != nullptr)
            texture->release();
    });
    REDER_DELETE(s_NativeTexturePointers, kMemGfxDevice);
    s_NativeTexturePointers = nullptr;
}
