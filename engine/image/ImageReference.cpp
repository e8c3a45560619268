#include "engine/image/ImageReference.h"
#include <algorithm>
#include <climits>
#include "engine/core/memory/Memory.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/TextureFormat.h"

bool IsValidImageFormat(int32_t f)
{
    return (f >= 1 && f <= 9) || (f >= 13 && f <= 23) || f == 62 || f == 63 || f == 1000 || f == 1002;
}

bool IsValidImage(int width, int height, int32_t format)
{
    return width > 0 && height > 0 && IsValidImageFormat(format);
}

ImageReference::ImageReference(int width, int height, int rowBytes, int32_t format, void* pixels)
    : m_Format(format), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    if (IsValidImage(width, height, format))
        m_Pixels = static_cast<uint8_t*>(pixels);
}

bool ImageReference::IsValid() const
{
    return m_Pixels != nullptr && IsValidImage(m_Width, m_Height, m_Format);
}

ImageReference ImageReference::GetSubImage(int x, int y, int width, int height) const
{
    if (m_Pixels == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    int x0 = x < 0 ? 0 : std::min(x, m_Width);
    int y0 = std::clamp(y, 0, m_Height);
    int w = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(x0) + width, m_Width) - x0));
    int h = int(std::max<int64_t>(0, std::min<int64_t>(int64_t(y0) + height, m_Height) - y0));
    uint8_t* pixels = m_Pixels + int64_t(x0) * GetBytesPerPixel(m_Format) + int64_t(y0) * m_RowBytes;
    return ImageReference(w, h, m_RowBytes, m_Format, pixels);
}

void ImageReference::CopyImage(const ImageReference& source, CopyMode mode)
{
    if (m_Pixels == nullptr || source.m_Pixels == nullptr)
        return;
    if (mode == CopyMode::HighQualityScale)
        HighQualityScaleImage(source, *this);
    else
        BlitImage(source, *this, mode);
}

void ImageReference::CopyImageAt(int x, int y, const ImageReference& source)
{
    if (m_Pixels == nullptr || source.m_Pixels == nullptr)
        return;
    if (x != 0 || y != 0)
        BlitImageAt(source, *this, x, y);
    else
        BlitImage(source, *this, CopyMode::Copy);
}

void ImageReference::FlipVertically()
{
    FlipImageY(*this);
}

void ImageReference::FillWithColor(const ColorRGBA32& color, uint32_t channelMask)
{
    ClearImage(*this, color, channelMask);
}

ImageBuffer::ImageBuffer(int width, int height, int32_t format)
{
    SetDimensions(width, height, format, true);
}

ImageBuffer::~ImageBuffer()
{
    FreePixels();
}

void ImageBuffer::FreePixels()
{
    if (m_Pixels != nullptr)
        REDER_FREE(kMemImage, m_Pixels);
    m_Pixels = nullptr;
}

void ImageBuffer::AllocatePixels()
{
    m_Pixels = nullptr;
    if (!IsValidImage(m_Width, m_Height, m_Format) || m_RowBytes <= 0)
        return;
    uint64_t size = uint64_t(m_RowBytes) * uint64_t(m_Height);
    m_Pixels = static_cast<uint8_t*>(MallocWithLabel(size_t(size) + 16, 16, kMemImage, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Pixels != nullptr)
        std::fill_n(m_Pixels + size, 16, uint8_t(0));
}

void ImageBuffer::SetDimensions(int width, int height, int32_t format, bool exact)
{
    uint64_t oldMeasure = uint64_t(std::max(m_Height, 0)) * uint64_t(std::max(m_RowBytes, 0)) + uint64_t(GetBytesPerPixel(m_Format));
    int64_t rowBytes = int64_t(width) * GetBytesPerPixel(format);
    m_Width = width;
    m_Height = height;
    m_Format = format;
    // A row too long for the 32-bit row bytes makes a shape without pixels.
    bool fits = rowBytes >= 0 && rowBytes <= INT_MAX;
    m_RowBytes = fits ? int(rowBytes) : 0;
    uint64_t newMeasure = uint64_t(std::max(height, 0)) * uint64_t(m_RowBytes) + uint64_t(GetBytesPerPixel(format));
    bool keep = m_Pixels != nullptr && fits && IsValidImage(width, height, format) && (exact ? oldMeasure == newMeasure : oldMeasure >= newMeasure);
    if (keep)
        return;
    FreePixels();
    if (fits)
        AllocatePixels();
}

void ImageBuffer::Assign(const ImageReference& source, bool exact)
{
    if (&source == this)
        return;
    SetDimensions(source.GetWidth(), source.GetHeight(), source.GetFormat(), exact);
    if (m_Pixels != nullptr && source.GetImageData() != nullptr)
        CopyImage(source, CopyMode::Copy);
}

void ImageBuffer::Reshape(int width, int height, int32_t format, CopyMode mode)
{
    ImageBuffer next(width, height, format);
    next.CopyImage(*this, mode);
    FreePixels();
    m_Format = next.m_Format;
    m_Width = next.m_Width;
    m_Height = next.m_Height;
    m_RowBytes = next.m_RowBytes;
    m_Pixels = next.m_Pixels;
    next.m_Pixels = nullptr;
}

void ImageBuffer::ReshapeIfChanged(int width, int height, int32_t format, CopyMode mode)
{
    if (width != m_Width || height != m_Height || format != m_Format)
        Reshape(width, height, format, mode);
}
