// CPU images, stored bottom row first. An ImageReference views pixels someone else owns; an
// ImageBuffer owns its block (row bytes x height, then 16 zero bytes, aligned to 16).
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"

enum class CopyMode : int32_t
{
    Copy = 0,
    PointScale = 1,
    BilinearScale = 2,
    HighQualityScale = 3,
};

// Width and height positive and a format that can hold image pixels.
bool IsValidImageFormat(int32_t format);
bool IsValidImage(int width, int height, int32_t format);

class ImageReference
{
public:
    ImageReference() = default;
    // Keeps the pixels only when width, height and format make a valid image.
    ImageReference(int width, int height, int rowBytes, int32_t format, void* pixels);

    int32_t GetFormat() const { return m_Format; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    uint8_t* GetImageData() const { return m_Pixels; }
    uint8_t* GetRowPtr(int row) const { return m_Pixels + int64_t(row) * m_RowBytes; }
    bool IsValid() const;

    // A view of the rectangle clipped to the image; empty views have no pixels.
    ImageReference GetSubImage(int x, int y, int width, int height) const;
    void CopyImage(const ImageReference& source, CopyMode mode);
    // Copies `source` with its pixel (0, 0) at (x, y); what falls outside is dropped.
    void CopyImageAt(int x, int y, const ImageReference& source);
    void FlipVertically();
    // Mask bit 0: colour channels, bit 1: alpha.
    void FillWithColor(const ColorRGBA32& color, uint32_t channelMask = 3);

protected:
    int32_t m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Pixels = nullptr;
};

class ImageBuffer : public ImageReference
{
public:
    ImageBuffer() = default;
    ImageBuffer(int width, int height, int32_t format);
    ~ImageBuffer();
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    // Changes the shape; with `exact` false a large enough block is kept. Contents are not kept.
    void SetDimensions(int width, int height, int32_t format, bool exact);
    // Takes the source's shape and copies its pixels in.
    void Assign(const ImageReference& source, bool exact);
    // Carries the current contents into a block of the new shape.
    void Reshape(int width, int height, int32_t format, CopyMode mode);
    void ReshapeIfChanged(int width, int height, int32_t format, CopyMode mode);

private:
    void AllocatePixels();
    void FreePixels();
};

// The high-quality resample of a copy; see ImageScale.cpp.
void HighQualityScaleImage(const ImageReference& source, ImageReference& destination);
