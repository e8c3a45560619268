#include "engine/textures/TextureLoadJobs.h"
#include <algorithm>
#include <cstring>
#include <utility>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

namespace
{
constexpr int kTextureDimension2D = 2;
constexpr int kTextureDimensionCube = 4;
constexpr int kTextureDimensionCodeNoReadable = 6;
// The half-float RGBA graphics format: format 24 decodes to half floats where it can be sampled.
constexpr int kGraphicsFormatRGBAHalf = 48;

int DimensionField(uint64_t flags)
{
    return int((flags >> 14) & 0xF);
}

int DimensionCode(uint64_t flags)
{
    return int((flags >> 18) & 0xF);
}

bool IsCrunchFormat(int32_t format)
{
    return format == 28 || format == 29 || format == 64 || format == 65;
}

// Takes a decoder buffer into the record's own bytes.
void TakeBytes(dynamic_array<uint8_t>& destination, void* buffer, uint32_t size, MemLabelId label)
{
    destination.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
    REDER_FREE(label, buffer);
}
} // namespace

void ScheduleTextureLoadJob(JobFence& fence, void (*function)(void*), TextureLoadJobRecord* record)
{
    if (GetJobQueue() == nullptr || GetJobQueueWorkerCount() < 1)
    {
        function(record);
        return;
    }
    ScheduleJob(fence, function, record);
}

int GetMipsToSkip(int requested, int mipCount, int width, int height, bool reduceOne, int maxTextureSize)
{
    int skip = std::max(requested, 0);
    while (skip > 0 && ((width >> skip) <= 7 || (height >> skip) <= 7))
        --skip;
    if (reduceOne && skip > 0)
        --skip;
    skip = std::min(skip, std::max(mipCount - 1, 0));
    while (skip < mipCount - 1 && ((width >> skip) > maxTextureSize || (height >> skip) > maxTextureSize))
        ++skip;
    return skip;
}

void DecrunchTextureJob(void* data)
{
    TextureLoadJobRecord& record = *static_cast<TextureLoadJobRecord*>(data);
    const bool reduceOne = ((record.flags >> 34) & 1) != 0 || DimensionCode(record.flags) == 6 || ((record.flags >> 35) & 1) != 0 ||
                           record.height < record.sizeLimit || record.width < record.sizeLimit;
    const int skip = GetMipsToSkip(record.requestedMipsToSkip, record.mipCount, record.width, record.height, reduceOne,
                                   GetGraphicsCaps().maxTextureSize);
    const bool cube = DimensionField(record.flags) == kTextureDimensionCube;
    uint32_t size = record.dataSize;
    int32_t format = record.format;
    const int faces = DimensionField(record.flags) == kTextureDimension2D ? 1 : 6;
    void* decrunched = DecompressCrunch(record.data, size, format, record.mipCount, record.width, record.height, faces, kMemTexture, skip);
    if (decrunched == nullptr)
    {
        ErrorString("DoDeCruncherJob failed.");
        return;
    }
    TakeBytes(record.ownedData, decrunched, size, kMemTexture);
    record.data = record.ownedData.data();
    record.dataSize = size;
    record.format = format;
    if (cube)
        record.faceSize = size / 6;
    if (skip > 0)
    {
        record.width = std::max(record.width >> skip, 1);
        record.height = std::max(record.height >> skip, 1);
        record.subRectWidth = std::max(record.subRectWidth >> skip, 1);
        record.subRectHeight = std::max(record.subRectHeight >> skip, 1);
        record.mipCount -= skip;
    }
}

void RepackCubemapMipsJob(void* data)
{
    TextureLoadJobRecord& record = *static_cast<TextureLoadJobRecord*>(data);
    const int skip = GetMipsToSkip(record.requestedMipsToSkip, record.mipCount, record.width, record.height, false,
                                   GetGraphicsCaps().maxTextureSize);
    if (skip <= 0)
        return;
    const int width = std::max(record.width >> skip, 1);
    const int height = std::max(record.height >> skip, 1);
    const uint64_t kept = MipChainByteSize(width, height, record.format, record.mipCount - skip);
    const uint64_t faceSize = record.dataSize / 6;
    if (kept > faceSize)
    {
        ErrorString("Cubemap data is shorter than its mip chain; its mips are not repacked.");
        return;
    }
    uint8_t* repacked = record.scratch;
    if (repacked == nullptr || record.scratchSize < kept * 6)
    {
        record.ownedData.resize_uninitialized(size_t(kept) * 6);
        repacked = record.ownedData.data();
    }
    for (int face = 0; face < 6; ++face)
        std::memcpy(repacked + size_t(kept) * size_t(face), record.data + faceSize * uint64_t(face + 1) - kept, size_t(kept));
    record.data = repacked;
    record.width = width;
    record.height = height;
    record.mipCount -= skip;
    record.dataSize = uint32_t(kept * 6);
    record.faceSize = uint32_t(kept);
}

namespace
{
// Level `level` of image `image` copied as it is into the destination of that level, the last
// row and column repeated over the padding.
void CopyLevelIntoPaddedImage(const TextureImageSource& source, ImageReference& destination, int image, int level)
{
    const int width = std::max(source.width >> level, 1);
    const int height = std::max(source.height >> level, 1);
    const uint64_t offset = uint64_t(image) * source.imageSize + MipChainByteSize(source.width, source.height, source.format, level);
    if (source.data == nullptr || offset + MipLevelByteSize(source.width, source.height, source.format, level) > source.imageSize * uint64_t(source.imageCount))
        return;
    const ImageReference view(width, height, GetRowBytes(width, source.format), source.format, const_cast<uint8_t*>(source.data + offset));
    BlitImage(view, destination, CopyMode::Copy);
    ExtendEdgePixels(destination, std::min(width, destination.GetWidth()), std::min(height, destination.GetHeight()));
}
} // namespace

void ExtractTextureImagesJob(void* data)
{
    TextureLoadJobRecord& record = *static_cast<TextureLoadJobRecord*>(data);
    TextureImageSource source;
    source.data = record.data;
    source.imageSize = record.imageCount > 0 ? record.dataSize / uint32_t(record.imageCount) : 0;
    source.width = record.width;
    source.height = record.height;
    source.format = record.format;
    source.mipCount = record.mipCount;
    source.imageCount = record.imageCount;
    for (int i = 0; i < record.imageCount; ++i)
    {
        for (int j = 0; j < record.mipCount; ++j)
        {
            const size_t slot = size_t(i) * size_t(record.mipCount) + size_t(j);
            if (DimensionCode(record.flags) != kTextureDimensionCodeNoReadable && slot < record.readableImages.size() &&
                record.readableImages[slot] != nullptr)
                ExtractTextureImage(source, *record.readableImages[slot], 2, true, i);
            if (slot < record.uploadImages.size() && record.uploadImages[slot] != nullptr)
            {
                if (NeedsDecompressionBeforeBlit(record.format))
                    ExtractTextureImage(source, *record.uploadImages[slot], 0, true, i);
                else
                    CopyLevelIntoPaddedImage(source, *record.uploadImages[slot], i, j);
            }
        }
    }
}

bool NeedsDecompressionBeforeBlit(int32_t format)
{
    return (format >= 10 && format <= 12) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59) || format == 64 || format == 65;
}

int32_t GetDecompressedFormat(int32_t format)
{
    if (format == kTexFormatBC6H && GetGraphicsCaps().IsFormatSupported(kGraphicsFormatRGBAHalf, kUsageSample, 0))
        return kTexFormatRGBAHalf;
    return kTexFormatRGBA32;
}

bool DecrunchTextureImageSource(OwnedTextureImageSource& out, const TextureImageSource& source)
{
    out.source = source;
    uint32_t size = uint32_t(std::min<uint64_t>(source.imageSize * uint64_t(std::max(source.imageCount, 1)), UINT32_MAX));
    int32_t format = source.format;
    void* decrunched = DecompressCrunch(source.data, size, format, source.mipCount, source.width, source.height, source.imageCount, kMemTempAlloc, 0);
    if (decrunched == nullptr)
    {
        ErrorString("Decrunching failed.");
        return false;
    }
    TakeBytes(out.bytes, decrunched, size, kMemTempAlloc);
    out.source.data = out.bytes.data();
    out.source.format = format;
    out.source.imageSize = size / uint32_t(std::max(source.imageCount, 1));
    return true;
}

bool ExtractTextureImage(const TextureImageSource& source, ImageReference& image, int blitMode, bool chooseMip, int imageIndex)
{
    if (IsCrunchFormat(source.format))
    {
        OwnedTextureImageSource decrunched;
        return DecrunchTextureImageSource(decrunched, source) && ExtractTextureImage(decrunched.source, image, blitMode, chooseMip, imageIndex);
    }
    if (source.data == nullptr || imageIndex < 0 || imageIndex >= source.imageCount || source.mipCount < 1)
        return false;
    int mip = 0;
    if (chooseMip)
        while (mip + 1 < source.mipCount && std::max(source.width >> (mip + 1), 1) >= image.GetWidth() &&
               std::max(source.height >> (mip + 1), 1) >= image.GetHeight() &&
               (std::max(source.width >> mip, 1) > image.GetWidth() || std::max(source.height >> mip, 1) > image.GetHeight()))
            ++mip;
    const int width = std::max(source.width >> mip, 1);
    const int height = std::max(source.height >> mip, 1);
    const uint64_t offset = MipChainByteSize(source.width, source.height, source.format, mip) + uint64_t(imageIndex) * source.imageSize;
    if (offset + MipLevelByteSize(source.width, source.height, source.format, mip) > source.imageSize * uint64_t(source.imageCount))
        return false;
    uint8_t* pixels = const_cast<uint8_t*>(source.data + offset);
    const CopyMode mode = static_cast<CopyMode>(blitMode);
    if (!NeedsDecompressionBeforeBlit(source.format))
    {
        const ImageReference view(width, height, GetRowBytes(width, source.format), source.format, pixels);
        BlitImage(view, image, mode);
    }
    else
    {
        const int32_t decompressedFormat = GetDecompressedFormat(source.format);
        ImageBuffer decompressed((width + 3) & ~3, (height + 3) & ~3, decompressedFormat);
        if (!DecompressTextureData(source.format, decompressedFormat, width, height, pixels, decompressed.GetWidth(), decompressed.GetHeight(),
                                   decompressed.GetImageData()))
            return false;
        BlitImage(decompressed.GetSubImage(0, 0, width, height), image, mode);
    }
    if (blitMode == 0)
        ExtendEdgePixels(image, std::min(width, image.GetWidth()), std::min(height, image.GetHeight()));
    return true;
}

namespace
{
struct PixelFormatEntry
{
    int32_t format;
    PixelFormatDesc desc;
};
constexpr PixelFormatEntry kPixelFormats[] = {
    {2, {0x2108011, 0x443004, 0, 0xF000, 0xF00, 0xF0, 0xF}},
    {3, {0x4200019, 0x20800008, 0, 0, 0xFF, 0xFF00, 0xFF0000}},
    {4, {0x4210021, 0x20806008, 0, 0xFF000000, 0xFF, 0xFF00, 0xFF0000}},
    {5, {0x4210021, 0x31040008, 0, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
    {6, {0x842082, 0x6208001, 0, 1, 2, 4, 8}},
    {7, {0x3140011, 0x558005, 0, 0, 0xF800, 0x7E0, 0x1F}},
    {8, {0x4200019, 0x880008, 0, 0, 0xFF0000, 0xFF00, 0xFF}},
    {9, {0x400011, 0, 0, 0, 0xFFFF, 0, 0}},
    {13, {0x2108011, 0x8860004, 0, 0xF, 0xF000, 0xF00, 0xF0}},
    {14, {0x4210021, 0x886008, 0, 0xFF000000, 0xFF0000, 0xFF00, 0xFF}},
    {15, {0x40014, 0, 0, 0, 1, 0, 0}},
    {16, {0x840024, 0x100000, 0, 0, 1, 2, 0}},
    {17, {0x842044, 0x4100C01, 0, 8, 1, 2, 4}},
    {18, {0x40022, 0, 0, 0, 1, 0, 0}},
    {19, {0x840042, 0x100000, 0, 0, 1, 2, 0}},
    {20, {0x842082, 0x4100C01, 0, 8, 1, 2, 4}},
    {21, {0x10, 0, 0, 0, 0, 0, 0}},
    {22, {0x4A40020, 0x24900009, 0, 0, 0x1FF, 0x3FE00, 0x7FC0000}},
    {23, {0x840062, 0x4100001, 0, 0, 1, 2, 4}},
    {62, {0x4200011, 0x800000, 0, 0, 0xFF, 0xFF00, 0}},
    {63, {0x200009, 0, 0, 0, 0xFF, 0, 0}},
    {1000, {0x4210021, 0x110C0008, 0, 0xFF, 0xFF000000, 0xFF0000, 0xFF00}},
    {1002, {0x2942011, 0x553C05, 0, 0x8000, 0x7C00, 0x3E0, 0x1F}},
};
constexpr PixelFormatDesc kDefaultPixelFormat = {0x10009, 0, 0, 0xFF, 0, 0, 0};
} // namespace

const PixelFormatDesc& GetPixelFormatDesc(int32_t format)
{
    for (const PixelFormatEntry& entry : kPixelFormats)
        if (entry.format == format)
            return entry.desc;
    return kDefaultPixelFormat;
}
