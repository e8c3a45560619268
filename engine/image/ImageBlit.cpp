#include "engine/image/ImageBlit.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include "engine/core/logging/LogAssert.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureFormat.h"

namespace
{
// Formats whose every byte is one 8-bit channel: scaled byte by byte whatever the channel order.
bool IsBlitByteChannelFormat(int32_t f)
{
    switch (f)
    {
        case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatBGR24:
        case kTexFormatBGRA32: case kTexFormatRG16: case kTexFormatR8: case kTexFormatABGR32: case kTexFormatLuminance8:
            return true;
        default:
            return false;
    }
}

bool IsBlitFloatingPointFormat(int32_t f)
{
    return IsHalfTextureFormat(f) || IsFloatTextureFormat(f) || f == kTexFormatRGB9e5Float;
}

bool CanBlitConvertFormats(int32_t from, int32_t to)
{
    return HasPixelLayout(from) && HasPixelLayout(to);
}

void ReportBlitUnsupportedRemap(int32_t from, int32_t to)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Remapping between formats %d -> %d is not supported", from, to);
    ErrorString(message);
}

void BlitCopyOverlap(const ImageReference& source, ImageReference& destination)
{
    int w = std::min(source.GetWidth(), destination.GetWidth());
    int h = std::min(source.GetHeight(), destination.GetHeight());
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    if (sf == df)
    {
        size_t bytes = size_t(w) * size_t(GetBytesPerPixel(sf));
        for (int y = 0; y < h; ++y)
            std::memmove(destination.GetRowPtr(y), source.GetRowPtr(y), bytes);
        return;
    }
    int sb = GetBytesPerPixel(sf), db = GetBytesPerPixel(df);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* s = source.GetRowPtr(y);
        uint8_t* d = destination.GetRowPtr(y);
        if (IsBlitByteChannelFormat(sf) && IsBlitByteChannelFormat(df))
            for (int x = 0; x < w; ++x)
            {
                ColorRGBA32 c = ReadPixelColor32(s + int64_t(x) * sb, sf);
                WritePixelColor(d + int64_t(x) * db, df, c.ToColorRGBAf());
            }
        else
            for (int x = 0; x < w; ++x)
                WritePixelColor(d + int64_t(x) * db, df, ReadPixelColor(s + int64_t(x) * sb, sf));
    }
}

// Source index of destination pixel x: floor((x + 0.5) * S / D) in 16.16 fixed point.
int BlitPointSourceIndex(int x, int sourceSize, int destinationSize)
{
    uint64_t step = (uint64_t(sourceSize) << 16) / uint64_t(destinationSize);
    int64_t i = int64_t((uint64_t(x) * step + step / 2) >> 16);
    return int(std::min<int64_t>(i, sourceSize - 1));
}

void BlitPointScale(const ImageReference& source, ImageReference& destination)
{
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    int sb = GetBytesPerPixel(sf), db = GetBytesPerPixel(df);
    for (int y = 0; y < destination.GetHeight(); ++y)
    {
        const uint8_t* s = source.GetRowPtr(BlitPointSourceIndex(y, source.GetHeight(), destination.GetHeight()));
        uint8_t* d = destination.GetRowPtr(y);
        for (int x = 0; x < destination.GetWidth(); ++x)
        {
            const uint8_t* p = s + int64_t(BlitPointSourceIndex(x, source.GetWidth(), destination.GetWidth())) * sb;
            if (sf == df)
                std::memcpy(d + int64_t(x) * db, p, size_t(db));
            else
                WritePixelColor(d + int64_t(x) * db, df, ReadPixelColor(p, sf));
        }
    }
}

// Sampling position of a bilinear scale in 16.16 fixed point: pixel centres when shrinking, end
// pixels onto end pixels when growing.
struct BlitBilinearTap
{
    int index0;
    int index1;
    uint32_t weight;   // of index1, 0..255
};

BlitBilinearTap BlitBilinearTapOf(int x, int sourceSize, int destinationSize)
{
    int64_t position;
    if (destinationSize < sourceSize)
        position = ((int64_t(2 * x + 1) * sourceSize << 16) / (2 * int64_t(destinationSize))) - (1 << 15);
    else if (destinationSize > 1)
        position = (int64_t(x) * (sourceSize - 1) << 16) / (destinationSize - 1);
    else
        position = 0;
    position = std::max<int64_t>(position, 0);
    int i0 = int(std::min<int64_t>(position >> 16, sourceSize - 1));
    int i1 = std::min(i0 + 1, sourceSize - 1);
    return BlitBilinearTap{i0, i1, uint32_t((position >> 8) & 0xff)};
}

void BlitBilinearScale(const ImageReference& source, ImageReference& destination)
{
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    if (sf != df && IsBlitFloatingPointFormat(sf) && IsBlitFloatingPointFormat(df))
    {
        ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    int sb = GetBytesPerPixel(sf), db = GetBytesPerPixel(df);
    bool bytes = sf == df && IsBlitByteChannelFormat(sf);
    for (int y = 0; y < destination.GetHeight(); ++y)
    {
        BlitBilinearTap ty = BlitBilinearTapOf(y, source.GetHeight(), destination.GetHeight());
        const uint8_t* r0 = source.GetRowPtr(ty.index0);
        const uint8_t* r1 = source.GetRowPtr(ty.index1);
        uint8_t* d = destination.GetRowPtr(y);
        for (int x = 0; x < destination.GetWidth(); ++x)
        {
            BlitBilinearTap tx = BlitBilinearTapOf(x, source.GetWidth(), destination.GetWidth());
            const uint8_t* p00 = r0 + int64_t(tx.index0) * sb;
            const uint8_t* p10 = r0 + int64_t(tx.index1) * sb;
            const uint8_t* p01 = r1 + int64_t(tx.index0) * sb;
            const uint8_t* p11 = r1 + int64_t(tx.index1) * sb;
            uint8_t* out = d + int64_t(x) * db;
            if (bytes)
            {
                for (int c = 0; c < sb; ++c)
                {
                    uint32_t top = p00[c] * (256 - tx.weight) + p10[c] * tx.weight;
                    uint32_t bottom = p01[c] * (256 - tx.weight) + p11[c] * tx.weight;
                    out[c] = uint8_t((top * (256 - ty.weight) + bottom * ty.weight + (1u << 15)) >> 16);
                }
                continue;
            }
            float fx = float(tx.weight) / 256.0f, fy = float(ty.weight) / 256.0f;
            ColorRGBAf top = ReadPixelColor(p00, sf) * (1.0f - fx) + ReadPixelColor(p10, sf) * fx;
            ColorRGBAf bottom = ReadPixelColor(p01, sf) * (1.0f - fx) + ReadPixelColor(p11, sf) * fx;
            WritePixelColor(out, df, top * (1.0f - fy) + bottom * fy);
        }
    }
}
} // namespace

void BlitImage(const ImageReference& source, ImageReference& destination, CopyMode mode)
{
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr)
        return;
    if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || destination.GetWidth() <= 0 || destination.GetHeight() <= 0)
        return;
    if (source.GetFormat() != destination.GetFormat() && !CanBlitConvertFormats(source.GetFormat(), destination.GetFormat()))
    {
        ReportBlitUnsupportedRemap(source.GetFormat(), destination.GetFormat());
        return;
    }
    bool sameSize = source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
    if (mode == CopyMode::Copy || mode == CopyMode::HighQualityScale || sameSize)
        BlitCopyOverlap(source, destination);
    else if (mode == CopyMode::PointScale)
        BlitPointScale(source, destination);
    else
        BlitBilinearScale(source, destination);
}

void BlitImageAt(const ImageReference& source, ImageReference& destination, int x, int y)
{
    int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    int64_t right = std::min<int64_t>(int64_t(x) + source.GetWidth(), destination.GetWidth());
    int64_t bottom = std::min<int64_t>(int64_t(y) + source.GetHeight(), destination.GetHeight());
    if (right <= left || bottom <= top)
        return;
    int w = int(right - left), h = int(bottom - top);
    ImageReference from = source.GetSubImage(int(left - x), int(top - y), w, h);
    ImageReference to = destination.GetSubImage(int(left), int(top), w, h);
    BlitImage(from, to, CopyMode::Copy);
}

void BlitImageFlipped(const ImageReference& source, ImageReference& destination, CopyMode mode)
{
    if (source.GetImageData() == nullptr)
        return;
    ImageReference flipped(source.GetWidth(), source.GetHeight(), -source.GetRowBytes(), source.GetFormat(),
                           source.GetRowPtr(source.GetHeight() - 1));
    BlitImage(flipped, destination, mode);
}

void ClearImage(ImageReference& image, const ColorRGBA32& color, uint32_t channelMask)
{
    if (image.GetImageData() == nullptr)
        return;
    int32_t f = image.GetFormat();
    if (IsBlitFloatingPointFormat(f))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (!HasPixelLayout(f))
        return;
    int bpp = GetBytesPerPixel(f);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            uint8_t* p = row + int64_t(x) * bpp;
            ColorRGBA32 c = ReadPixelColor32(p, f);
            if (channelMask & 1)
            {
                c.r = color.r;
                c.g = color.g;
                c.b = color.b;
            }
            if (channelMask & 2)
                c.a = color.a;
            WritePixelColor(p, f, c.ToColorRGBAf());
        }
    }
}

void FlipImageY(ImageReference& image)
{
    if (image.GetImageData() == nullptr || image.GetWidth() == 0 || image.GetHeight() < 2)
        return;
    size_t bytes = size_t(image.GetWidth()) * size_t(GetBytesPerPixel(image.GetFormat()));
    for (int y = 0; y < image.GetHeight() / 2; ++y)
        std::swap_ranges(image.GetRowPtr(y), image.GetRowPtr(y) + bytes, image.GetRowPtr(image.GetHeight() - 1 - y));
}
