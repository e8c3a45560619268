#include "engine/image/ImageBlit.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/image/FormatConverter.h"
#include "engine/image/ImageBlitSpans.h"
#include "engine/image/TextureFormat.h"

namespace
{
// Bilinear scaling works in the first of these that either image uses.
constexpr int32_t kBilinearWorkingFormats[] = {5, 1000, 14, 4, 3, 8, 7, 2, 13, 1, 62, 1001};

void LogImageBlitError(const char* message)
{
    DebugStringToFile(message, "", 0, kError);
}

void LogBlitRemapError(int32_t source, int32_t destination)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Remapping between formats %d -> %d is not supported", source, destination);
    LogImageBlitError(message);
}

// Start and step of one axis in 16.16. 64-bit, so sides above 32767 pixels do not overflow.
struct BlitAxis
{
    uint64_t start;
    uint64_t step;
};

BlitAxis ComputeBlitAxis(int sourceSize, int destinationSize, bool bilinear)
{
    uint64_t s = uint64_t(sourceSize), d = uint64_t(destinationSize);
    if (!bilinear)
    {
        uint64_t step = (s << 16) / d;
        return {step >> 1, step};
    }
    if (d < s)
    {
        uint64_t step = (s << 16) / d;
        return {step / 2 - 32768, step};
    }
    // The first and last output pixels sit on the first and last source pixels.
    return {0, ((s - 1) << 16) / std::max<uint64_t>(d - 1, 1)};
}

// Source rows converted to the working format, two at a time, keyed by row index.
class BlitRowCache
{
public:
    BlitRowCache(FormatConverter* converter, const ImageReference& source, size_t rowBytes)
        : m_Converter(converter), m_Source(source), m_RowBytes(rowBytes)
    {
        if (converter != nullptr)
            m_Rows.resize(2 * rowBytes);
    }

    const uint8_t* Get(int row)
    {
        if (m_Converter == nullptr)
            return m_Source.GetRowPtr(row);
        int slot = row & 1;
        uint8_t* pixels = m_Rows.data() + size_t(slot) * m_RowBytes;
        if (m_Keys[slot] != row)
        {
            m_Converter->ConvertRow(pixels, m_Source.GetRowPtr(row), m_Source.GetWidth());
            m_Keys[slot] = row;
        }
        return pixels;
    }

private:
    FormatConverter* m_Converter;
    const ImageReference& m_Source;
    size_t m_RowBytes;
    std::vector<uint8_t> m_Rows;
    int m_Keys[2] = {-1, -1};
};

int32_t ChooseBlitWorkingFormat(int32_t source, int32_t destination, int sourceWidth, int destinationWidth, bool bilinear)
{
    if (source == destination)
        return source;
    if (!bilinear)
        return sourceWidth > destinationWidth ? source : destination;
    for (int32_t f : kBilinearWorkingFormats)
        if (f == source || f == destination)
            return f;
    return 0;
}

// Rows of `source` sampled into `destination` with `span`, in the working format when it is
// neither image's own.
void RunScaledBlit(const ImageReference& source, ImageReference& destination, int32_t working, BlitSpanFunction span, bool bilinear)
{
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    FormatConverter in, out;
    if (working != sf)
        in = FormatConverter::Create(sf, working);
    if (working != df)
        out = FormatConverter::Create(working, df);
    if ((working != sf && !in.IsValid()) || (working != df && !out.IsValid()))
    {
        LogBlitRemapError(sf, df);
        return;
    }
    int sw = source.GetWidth(), sh = source.GetHeight(), dw = destination.GetWidth(), dh = destination.GetHeight();
    size_t wb = size_t(GetBytesPerPixel(working));
    size_t tempPixels = size_t(std::max(working != sf ? sw : 0, working != df ? dw : 0)) + 1;
    BlitRowCache rows(working != sf ? &in : nullptr, source, tempPixels * wb);
    std::vector<uint8_t> outputRow(working != df ? tempPixels * wb : 0);
    BlitAxis ax = ComputeBlitAxis(sw, dw, bilinear);
    BlitAxis ay = ComputeBlitAxis(sh, dh, bilinear);
    for (int i = 0; i < dh; ++i)
    {
        uint64_t y = ay.start + uint64_t(i) * ay.step;
        int r = int(y >> 16);
        int next = r + 1 < sh ? r + 1 : r;
        const uint8_t* row = rows.Get(r);
        const uint8_t* nextRow = bilinear ? rows.Get(next) : row;
        uint8_t* target = working != df ? outputRow.data() : destination.GetRowPtr(i);
        span(BlitSpan{target, row, nextRow, int(wb), int(wb), dw, ax.start, ax.step, uint32_t(y & 65535), sw - 1});
        if (working != df)
            out.ConvertRow(destination.GetRowPtr(i), target, dw);
    }
}

void BlitScaled8Bit(const ImageReference& source, ImageReference& destination, bool bilinear)
{
    int32_t working = ChooseBlitWorkingFormat(source.GetFormat(), destination.GetFormat(), source.GetWidth(), destination.GetWidth(), bilinear);
    BlitSpanFunction span = nullptr;
    if (working != 0)
        span = bilinear ? GetBilinearSpanFunction(working) : GetNearestSpanFunction(GetBytesPerPixel(working));
    if (span == nullptr)
    {
        working = kTexFormatARGB32;
        span = bilinear ? GetBilinearSpanFunction(working) : GetNearestSpanFunction(4);
    }
    RunScaledBlit(source, destination, working, span, bilinear);
}

void BlitFloatBilinear(const ImageReference& source, ImageReference& destination)
{
    if (source.GetFormat() != destination.GetFormat())
    {
        LogImageBlitError("Bilinear floating-point blitter is not supported for different pixel formats");
        return;
    }
    RunScaledBlit(source, destination, source.GetFormat(), GetFloatBilinearSpanFunction(source.GetFormat()), true);
}

// Float images scale bilinearly whatever the mode; a non-float side is converted on a temporary
// image of the float side's format.
void BlitFloatImage(const ImageReference& source, ImageReference& destination, bool scale)
{
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    if (!scale)
    {
        RemapImage(source, destination);
        return;
    }
    if (IsFloatPixelFormat(sf) && IsFloatPixelFormat(df))
    {
        BlitFloatBilinear(source, destination);
        return;
    }
    if (IsFloatPixelFormat(sf))
    {
        if (!FormatConverter::Create(sf, df).IsValid())
        {
            LogBlitRemapError(sf, df);
            return;
        }
        ImageBuffer scaled(destination.GetWidth(), destination.GetHeight(), sf);
        if (scaled.GetImageData() == nullptr)
            return;
        BlitFloatBilinear(source, scaled);
        RemapImage(scaled, destination);
        return;
    }
    if (!FormatConverter::Create(sf, df).IsValid())
    {
        LogBlitRemapError(sf, df);
        return;
    }
    ImageBuffer converted(source.GetWidth(), source.GetHeight(), df);
    if (converted.GetImageData() == nullptr)
        return;
    RemapImage(source, converted);
    BlitFloatBilinear(converted, destination);
}

ImageReference FlippedImageView(const ImageReference& image)
{
    if (image.GetImageData() == nullptr)
        return image;
    return ImageReference(image.GetWidth(), image.GetHeight(), -image.GetRowBytes(), image.GetFormat(), image.GetRowPtr(image.GetHeight() - 1));
}

// The colour's 8 bits moved so their top bit meets the mask's top bit, then masked.
uint32_t PlaceClearChannel(uint32_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int top = 31 - __builtin_clz(mask);
    uint32_t placed = top >= 7 ? value << (top - 7) : value >> (7 - top);
    return placed & mask;
}
} // namespace

void BlitImage(const ImageReference& source, ImageReference& destination, CopyMode mode)
{
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr)
        return;
    if (source.GetWidth() <= 0 || source.GetHeight() <= 0 || destination.GetWidth() <= 0 || destination.GetHeight() <= 0)
        return;
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    bool sameSize = source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
    bool scale = !sameSize && (mode == CopyMode::PointScale || mode == CopyMode::BilinearScale);
    if (!scale && sf == df)
    {
        int width = std::min(source.GetWidth(), destination.GetWidth());
        int height = std::min(source.GetHeight(), destination.GetHeight());
        size_t bytes = size_t(width) * size_t(GetBytesPerPixel(sf));
        for (int y = 0; y < height; ++y)
            std::memmove(destination.GetRowPtr(y), source.GetRowPtr(y), bytes);
    }
    else if (IsFloatPixelFormat(sf) || IsFloatPixelFormat(df))
        BlitFloatImage(source, destination, scale);
    else if (scale)
        BlitScaled8Bit(source, destination, mode == CopyMode::BilinearScale);
    else
        RemapImage(source, destination);
}

void BlitImageFlipped(const ImageReference& source, ImageReference& destination, CopyMode mode)
{
    BlitImage(FlippedImageView(source), destination, mode);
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

void BlitImageAtFlipped(const ImageReference& source, ImageReference& destination, int x, int y)
{
    BlitImageAt(FlippedImageView(source), destination, x, y);
}

void ClearImage(ImageReference& image, const ColorRGBA32& color, uint32_t channelMask)
{
    int32_t f = image.GetFormat();
    if (IsFloatPixelFormat(f))
    {
        LogImageBlitError("Clearing float images not supported in player");
        return;
    }
    int bpp = GetBytesPerPixel(f);
    if (image.GetImageData() == nullptr || bpp < 1 || bpp > 4)
        return;
    TextureFormatChannelMasks masks = GetTextureFormatChannelMasks(f);
    uint32_t packed = PlaceClearChannel(color.r, masks.r) | PlaceClearChannel(color.g, masks.g) | PlaceClearChannel(color.b, masks.b) |
                      PlaceClearChannel(color.a, masks.a);
    uint32_t selection = ((channelMask & 1) ? masks.r | masks.g | masks.b : 0) | ((channelMask & 2) ? masks.a : 0);
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* p = image.GetRowPtr(y);
        for (int x = 0; x < image.GetWidth(); ++x, p += bpp)
        {
            uint32_t pixel = 0;
            std::memcpy(&pixel, p, size_t(bpp));
            pixel = (packed & selection) | (pixel & ~selection);
            std::memcpy(p, &pixel, size_t(bpp));
        }
    }
}

void FlipImageY(ImageReference& image)
{
    // Rows are exchanged whole: the same bytes whatever unit a format's pixels are made of.
    size_t bytes = size_t(std::max(image.GetWidth(), 0)) * size_t(GetBytesPerPixel(image.GetFormat()));
    if (image.GetImageData() == nullptr || bytes == 0 || image.GetHeight() < 2)
        return;
    for (int y = 0; y < image.GetHeight() / 2; ++y)
        std::swap_ranges(image.GetRowPtr(y), image.GetRowPtr(y) + bytes, image.GetRowPtr(image.GetHeight() - 1 - y));
}
