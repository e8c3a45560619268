// The CPU pixels of a Texture2D: images one after another, each with all its mip levels, largest
// first. Shared by reference between the texture, uploads in flight and copies; a texture makes
// its record private before writing to it.
#pragma once
#include <cstdint>
#include "engine/gfx/SharedGfxData.h"

class ImageReference;

class TexturePixelData : public SharedTextureData
{
public:
    // The buffer is left unset; Allocate makes it.
    TexturePixelData(MemLabelId label, int width, int height, int32_t format, uint64_t imageSize, int imageCount, int mipCount);
    ~TexturePixelData() override;

    // Room for every image and, for uncompressed formats, one pixel more. fill < 0 leaves it unfilled.
    void Allocate(int fill);
    // A private copy holding one reference.
    TexturePixelData* Clone() const;

    uint8_t* GetData() const { return m_Data; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int32_t GetFormat() const { return m_Format; }
    uint64_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    uint64_t GetTotalSize() const { return m_ImageSize * uint64_t(m_ImageCount); }
    bool SameLayout(const TexturePixelData& other) const;
    // The level of an image; false for compressed formats and outside the record.
    bool GetImageLevel(int image, int level, ImageReference& view) const;
    // Byte offset of a level inside an image.
    uint64_t GetLevelOffset(int level) const;

private:
    MemLabelId m_DataLabel;
    uint8_t* m_Data = nullptr;
    int m_Width;
    int m_Height;
    int32_t m_Format;
    uint64_t m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};
