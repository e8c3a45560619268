#include "engine/textures/TexturePixelData.h"
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/image/ImageMips.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

TexturePixelData::TexturePixelData(MemLabelId label, int width, int height, int32_t format, uint64_t imageSize, int imageCount, int mipCount)
    : SharedTextureData(label), m_DataLabel(label), m_Width(width), m_Height(height), m_Format(format), m_ImageSize(imageSize),
      m_ImageCount(imageCount), m_MipCount(mipCount)
{
}

TexturePixelData::~TexturePixelData()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, m_DataLabel);
}

void TexturePixelData::Allocate(int fill)
{
    const uint64_t size = GetTotalSize() + uint64_t(GetBytesPerPixel(m_Format));
    m_Data = static_cast<uint8_t*>(MallocWithLabel(size_t(size), 32, m_DataLabel, kAllocateOptionNone, __FILE__, __LINE__));
    if (fill >= 0)
        std::memset(m_Data, fill, size_t(size));
}

TexturePixelData* TexturePixelData::Clone() const
{
    TexturePixelData* copy = REDER_NEW(TexturePixelData, m_DataLabel)(m_DataLabel, m_Width, m_Height, m_Format, m_ImageSize, m_ImageCount, m_MipCount);
    if (m_Data != nullptr)
    {
        copy->Allocate(-1);
        std::memcpy(copy->m_Data, m_Data, size_t(GetTotalSize() + uint64_t(GetBytesPerPixel(m_Format))));
    }
    return copy;
}

bool TexturePixelData::SameLayout(const TexturePixelData& other) const
{
    return m_Width == other.m_Width && m_Height == other.m_Height && m_Format == other.m_Format && m_ImageSize == other.m_ImageSize &&
           m_ImageCount == other.m_ImageCount && m_MipCount == other.m_MipCount;
}

uint64_t TexturePixelData::GetLevelOffset(int level) const
{
    return MipChainByteSize(m_Width, m_Height, m_Format, level);
}

bool TexturePixelData::GetImageLevel(int image, int level, ImageReference& view) const
{
    if (m_Data == nullptr || image < 0 || image >= m_ImageCount || level < 0 || level >= m_MipCount)
        return false;
    return GetImageLevelView(m_Data, m_Width, m_Height, m_Format, m_ImageSize, image, level, view);
}
