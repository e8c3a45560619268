#include "engine/image/ImageMips.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

namespace
{
int MipFloorLog2OrMinusOne(int v)
{
    int log = -1;
    while (v > 0)
    {
        v >>= 1;
        ++log;
    }
    return log;
}

// Averages two slices into the first, element by element as the format stores them.
void AverageMipSlices(uint8_t* into, const uint8_t* other, uint64_t bytes, int32_t format)
{
    if (IsHalfTextureFormat(format))
    {
        for (uint64_t i = 0; i + 2 <= bytes; i += 2)
        {
            uint16_t a, b;
            std::memcpy(&a, into + i, 2);
            std::memcpy(&b, other + i, 2);
            uint16_t r = FloatToHalfAwayFromZero((HalfToFloat(a) + HalfToFloat(b)) * 0.5f);
            std::memcpy(into + i, &r, 2);
        }
    }
    else if (IsFloatTextureFormat(format))
    {
        for (uint64_t i = 0; i + 4 <= bytes; i += 4)
        {
            float a, b;
            std::memcpy(&a, into + i, 4);
            std::memcpy(&b, other + i, 4);
            float r = (a + b) * 0.5f;
            std::memcpy(into + i, &r, 4);
        }
    }
    else
    {
        for (uint64_t i = 0; i < bytes; ++i)
            into[i] = uint8_t((into[i] + other[i]) >> 1);
    }
}

int MipCompressedBlockBytes(int32_t f)
{
    switch (f)
    {
        case 10: case 26: case 34: case 41: case 42: case 45: case 46: return 8;
        default: return 16;
    }
}
} // namespace

int MipLevelCount(int width, int height, int depth)
{
    return 1 + std::max({MipFloorLog2OrMinusOne(width), MipFloorLog2OrMinusOne(height), MipFloorLog2OrMinusOne(depth)});
}

uint64_t MipLevelByteSize(int width, int height, int32_t format, int level)
{
    int shift = level & 31;
    return ComputeTextureFormatImageSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
}

uint64_t MipChainByteSize(int width, int height, int32_t format, int levels)
{
    if (width == 0 || height == 0)
        return 0;
    uint64_t size = 0;
    for (int level = 0; level < levels; ++level)
        size += MipLevelByteSize(width, height, format, level);
    return size;
}

uint64_t FullMipChainByteSize(int width, int height, int32_t format)
{
    int levels = std::max(1, 1 + std::max(MipFloorLog2OrMinusOne(width), MipFloorLog2OrMinusOne(height)));
    return MipChainByteSize(width, height, format, levels);
}

void GenerateMipLevels(uint8_t* pixels, int width, int height, int depth, int32_t format)
{
    if (width == 0 || height == 0)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Invalid width (%d) or height (%d) used for creating mipmaps.", width, height);
        ErrorString(message);
        return;
    }
    if (pixels == nullptr || !IsValidImage(width, height, format) || depth < 1)
        return;
    int levels = std::max({MipFloorLog2OrMinusOne(width), MipFloorLog2OrMinusOne(height), MipFloorLog2OrMinusOne(depth)});
    if (levels < 1)
        return;
    int bpp = GetBytesPerPixel(format);
    int w = width, h = height, d = depth;
    uint8_t* scratch = nullptr;
    uint64_t scratchBytes = uint64_t(std::max(w / 2, 1)) * uint64_t(std::max(h / 2, 1)) * bpp + uint64_t(bpp);
    if (depth >= 2)
        scratch = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTempAlloc, size_t(scratchBytes), 16));
    uint8_t* level = pixels;
    for (int i = 0; i < levels; ++i)
    {
        int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1), nd = std::max(d / 2, 1);
        uint64_t slice = uint64_t(w) * uint64_t(h) * uint64_t(bpp);
        uint64_t nextSlice = uint64_t(nw) * uint64_t(nh) * uint64_t(bpp);
        uint8_t* next = level + slice * uint64_t(d);
        if (d == 1)
        {
            ImageReference from(w, h, w * bpp, format, level);
            ImageReference to(nw, nh, nw * bpp, format, next);
            BlitImage(from, to, CopyMode::BilinearScale);
        }
        else
        {
            for (int j = 0; j < nd; ++j)
            {
                ImageReference first(w, h, w * bpp, format, level + slice * uint64_t(2 * j));
                ImageReference second(w, h, w * bpp, format, level + slice * uint64_t(2 * j + 1));
                ImageReference to(nw, nh, nw * bpp, format, next + nextSlice * uint64_t(j));
                ImageReference other(nw, nh, nw * bpp, format, scratch);
                BlitImage(first, to, CopyMode::BilinearScale);
                BlitImage(second, other, CopyMode::BilinearScale);
                AverageMipSlices(to.GetImageData(), scratch, nextSlice, format);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
    if (scratch != nullptr)
        REDER_FREE(kMemTempAlloc, scratch);
}

bool GetImageLevelView(uint8_t* data, int width, int height, int32_t format, uint64_t imageSize, int image, int level, ImageReference& view)
{
    bool compressed = (format >= 10 && format <= 12) || (format >= 24 && format <= 34) || (format >= 41 && format <= 59) || format == 64 || format == 65;
    if (compressed)
        return false;
    int w = std::max(1, width >> (level & 31)), h = std::max(1, height >> (level & 31));
    uint8_t* pixels = data + uint64_t(image) * imageSize + MipChainByteSize(width, height, format, level);
    view = ImageReference(w, h, GetRowBytes(w, format), format, pixels);
    return true;
}

void ExtendEdgePixels(ImageReference& image, int validWidth, int validHeight)
{
    uint8_t* pixels = image.GetImageData();
    int width = image.GetWidth(), height = image.GetHeight();
    if (pixels == nullptr || validWidth < 1 || validHeight < 1 || validWidth > width || validHeight > height)
        return;
    int bpp = GetBytesPerPixel(image.GetFormat());
    for (int r = 0; r < validHeight && validWidth < width; ++r)
    {
        uint8_t* row = image.GetRowPtr(r);
        for (int x = validWidth; x < width; ++x)
            std::memcpy(row + int64_t(x) * bpp, row + int64_t(validWidth - 1) * bpp, size_t(bpp));
    }
    const uint8_t* last = image.GetRowPtr(validHeight - 1);
    for (int r = validHeight; r < height; ++r)
    {
        uint8_t* row = image.GetRowPtr(r);
        std::memcpy(row, last, size_t(validWidth) * bpp);
        for (int x = validWidth; x < width; ++x)
            std::memcpy(row + int64_t(x) * bpp, last + int64_t(validWidth - 1) * bpp, size_t(bpp));
    }
}

void CopyCompressedImageBlocks(int32_t format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill)
{
    if (source == nullptr || destination == nullptr || sourceWidth > destinationWidth || sourceHeight > destinationHeight)
        return;
    int e = GetCompressedBlockEdge(format);
    uint64_t blockBytes = uint64_t(MipCompressedBlockBytes(format));
    uint64_t sourceRow = uint64_t((sourceWidth + e - 1) / e) * blockBytes;
    uint64_t destinationRow = uint64_t((destinationWidth + e - 1) / e) * blockBytes;
    int sourceRows = (sourceHeight + e - 1) / e;
    int destinationRows = (destinationHeight + e - 1) / e;
    for (int r = 0; r < sourceRows; ++r)
    {
        uint8_t* out = destination + uint64_t(r) * destinationRow;
        std::memcpy(out, source + uint64_t(r) * sourceRow, size_t(sourceRow));
        if (zeroFill)
            std::memset(out + sourceRow, 0, size_t(destinationRow - sourceRow));
    }
    if (zeroFill)
        for (int r = sourceRows; r < destinationRows; ++r)
            std::memset(destination + uint64_t(r) * destinationRow, 0, size_t(destinationRow));
}
