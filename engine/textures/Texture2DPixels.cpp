// The pixel API of Texture2D: single pixels, rectangles and whole levels of the CPU pixels,
// bilinear sampling, the raw bytes and read-back from the active render target. Writes change
// only the CPU pixels; Apply takes them to the device.
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageReference.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturePixelData.h"

namespace
{
const ColorRGBAf kPixelWhite(1.0f, 1.0f, 1.0f, 1.0f);

int PixelLevelSize(int size, int level)
{
    return std::max(size >> std::clamp(level, 0, 31), 1);
}

void LogCrunchedAccess(const Texture2D& texture)
{
    ErrorStringObject(FormatString("Texture '%s' is crunch compressed, crunch compressed textures can not be accessed from scripts. You can disable "
                                   "crunch compression in the Texture Import Settings.",
                                   texture.GetName())
                          .c_str(),
                      texture.GetInstanceID());
}
} // namespace

bool Texture2D::CheckReadable()
{
    if (m_PixelData != nullptr && m_PixelData->GetWidth() != 0 && m_PixelData->GetHeight() != 0 && m_PixelData->GetData() != nullptr)
        return true;
    core::string message;
    if (m_PixelData != nullptr && (m_PixelData->GetWidth() == 0 || m_PixelData->GetHeight() == 0))
        message = FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_PixelData->GetWidth(), m_PixelData->GetHeight());
    else if (IsReadable())
        message = FormatString("Texture '%s' has no data", GetName());
    else
        message = FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                               "readable in the Texture Import Settings.",
                               GetName());
    LogStringOnce(message, kError, GetInstanceID());
    return false;
}

bool Texture2D::CheckMipAndImage(int mipLevel, int image, const char* undefinedImageMessage)
{
    if (mipLevel < 0 || mipLevel >= m_MipCount || mipLevel >= m_PixelData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    if (image < 0 || image >= m_PixelData->GetImageCount())
    {
        ErrorStringObject(FormatString(undefinedImageMessage, m_PixelData->GetImageCount() - 1).c_str(), GetInstanceID());
        return false;
    }
    return true;
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckReadable())
        return;
    if (image < 0 || image >= m_PixelData->GetImageCount())
    {
        ErrorStringObject(FormatString("SetPixel called on an undefined image (valid values are 0 - %d", m_PixelData->GetImageCount() - 1).c_str(),
                          GetInstanceID());
        return;
    }
    ImageReference level;
    if (GetImageReference(level, image, 0))
        WriteImagePixel(level, x, y, m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, color);
    else if (IsCompressedTextureFormat(GetTextureFormat()))
        ErrorStringObject("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, R8, Alpha8 or one of float formats", GetInstanceID());
    else
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v)
{
    if (!CheckReadable())
        return kPixelWhite;
    if (image < 0 || image >= m_PixelData->GetImageCount())
    {
        ErrorStringObject(FormatString("GetPixelBilinear called on an undefined image (valid values are 0 - %d", m_PixelData->GetImageCount() - 1).c_str(),
                          GetInstanceID());
        return kPixelWhite;
    }
    // Crunched bytes are no blocks to sample, and nothing but their count measures them.
    if (IsCrunchedTextureFormat(m_PixelData->GetFormat()))
    {
        LogCrunchedAccess(*this);
        return kPixelWhite;
    }
    const uint8_t* pixels = m_PixelData->GetData() + uint64_t(image) * m_PixelData->GetImageSize();
    return SampleImageBilinear(pixels, m_PixelData->GetWidth(), m_PixelData->GetHeight(), m_PixelData->GetFormat(), m_TextureSettings.m_WrapU != 0,
                               m_TextureSettings.m_WrapV != 0, u, v);
}

void Texture2D::SetPixels(int x, int y, int width, int height, int64_t colorCount, const ColorRGBAf* colors, int mipLevel, int image)
{
    if (width == 0 || height == 0)
        return;
    if (!CheckReadable() || !CheckMipAndImage(mipLevel, image, "SetPixels called on an undefined image (valid values are 0 - %d"))
        return;
    // A shared record may be in an upload or a copy: write to a private one.
    UnsharePixelData();
    uint8_t* pixels = m_PixelData->GetData() + uint64_t(image) * m_PixelData->GetImageSize() + m_PixelData->GetLevelOffset(mipLevel);
    if (WriteImageRect(pixels, PixelLevelSize(m_PixelData->GetWidth(), mipLevel), PixelLevelSize(m_PixelData->GetHeight(), mipLevel), m_PixelData->GetFormat(), x,
                       y, width, height, colorCount, colors))
        ++m_ModificationCount;
}

namespace
{
template<class Color, class Reader>
bool ReadTextureRect(Texture2D& texture, const TexturePixelData& data, int x, int y, int width, int height, int mipLevel, int image, Color* out,
                     Reader reader)
{
    if (IsCrunchedTextureFormat(data.GetFormat()))
    {
        LogCrunchedAccess(texture);
        return false;
    }
    const uint8_t* pixels = data.GetData() + uint64_t(image) * data.GetImageSize() + data.GetLevelOffset(mipLevel);
    return reader(pixels, PixelLevelSize(data.GetWidth(), mipLevel), PixelLevelSize(data.GetHeight(), mipLevel), data.GetFormat(), x, y, width, height, out);
}
} // namespace

bool Texture2D::GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* out, int image)
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckReadable() || !CheckMipAndImage(mipLevel, image, "GetPixels called on an undefined image (valid values are 0 - %d"))
        return false;
    return ReadTextureRect(*this, *m_PixelData, x, y, width, height, mipLevel, image, out, &ReadImageRect);
}

bool Texture2D::GetPixels32(int x, int y, int width, int height, int mipLevel, ColorRGBA32* out, int image)
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckReadable() || !CheckMipAndImage(mipLevel, image, "GetPixels called on an undefined image (valid values are 0 - %d"))
        return false;
    return ReadTextureRect(*this, *m_PixelData, x, y, width, height, mipLevel, image, out, &ReadImageRect32);
}

bool Texture2D::GetLevelPixels32(int mipLevel, ColorRGBA32* out, int64_t bufferPixels)
{
    if (m_PixelData == nullptr || m_PixelData->GetData() == nullptr)
        return false;
    if (m_PixelData->GetWidth() == 0 || m_PixelData->GetHeight() == 0)
    {
        ErrorStringObject(FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", m_PixelData->GetWidth(), m_PixelData->GetHeight()).c_str(),
                          GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_PixelData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    const int width = PixelLevelSize(m_PixelData->GetWidth(), mipLevel);
    const int height = PixelLevelSize(m_PixelData->GetHeight(), mipLevel);
    const auto bufferTooSmall = [&](int neededWidth, int neededHeight) {
        if (bufferPixels >= int64_t(neededWidth) * neededHeight)
            return false;
        ErrorStringObject(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", int(bufferPixels), neededWidth,
                                       neededHeight)
                              .c_str(),
                          GetInstanceID());
        return true;
    };
    ImageReference level;
    if (m_PixelData->GetImageLevel(0, mipLevel, level))
    {
        if (bufferTooSmall(width, height))
            return false;
        ImageReference destination(width, height, width * 4, kTexFormatRGBA32, out);
        destination.CopyImage(level, CopyMode::Copy);
        return true;
    }
    int32_t format = m_PixelData->GetFormat();
    if (!IsCompressedTextureFormat(format))
        return false;
    const uint8_t* source = m_PixelData->GetData() + m_PixelData->GetLevelOffset(mipLevel);
    void* decrunched = nullptr;
    if (IsCrunchedTextureFormat(format) || (m_CreationFlags & kTexCreateCrunched) != 0)
    {
        uint32_t size = uint32_t(std::min<uint64_t>(m_PixelData->GetImageSize(), UINT32_MAX));
        decrunched = DecompressCrunch(m_PixelData->GetData(), size, format, m_PixelData->GetMipCount(), m_PixelData->GetWidth(), m_PixelData->GetHeight(), 1,
                                      kMemTempAlloc, mipLevel);
        if (decrunched == nullptr)
            return false;
        source = static_cast<const uint8_t*>(decrunched);
    }
    const int minimum = GetMinimumMipSize(format);
    const int raisedWidth = std::max(width, minimum), raisedHeight = std::max(height, minimum);
    bool done = false;
    if (!bufferTooSmall(raisedWidth, raisedHeight))
    {
        if (raisedWidth % minimum == 0 && raisedHeight % minimum == 0)
            done = DecompressTextureData(format, kTexFormatRGBA32, width, height, source, raisedWidth, raisedHeight, out);
        else
        {
            // Decode whole blocks into a temporary image, then keep its top-left part.
            const int blockWidth = (raisedWidth + minimum - 1) / minimum * minimum;
            const int blockHeight = (raisedHeight + minimum - 1) / minimum * minimum;
            ImageBuffer decoded(blockWidth, blockHeight, kTexFormatRGBA32);
            // Decoders may leave texels outside their grid: they must not reach the caller as garbage.
            std::memset(decoded.GetImageData(), 0, size_t(decoded.GetRowBytes()) * size_t(blockHeight));
            done = DecompressTextureData(format, kTexFormatRGBA32, width, height, source, blockWidth, blockHeight, decoded.GetImageData());
            if (done)
            {
                ImageReference destination(width, height, width * 4, kTexFormatRGBA32, out);
                destination.CopyImage(decoded.GetSubImage(0, 0, width, height), CopyMode::Copy);
            }
        }
    }
    if (decrunched != nullptr)
        FreeWithLabel(decrunched, kMemTempAlloc);
    return done;
}

void Texture2D::SetPixels32(int mipLevel, const ColorRGBA32* colors, int64_t colorCount)
{
    const int32_t format = GetTextureFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGR24 &&
        format != kTexFormatBGRA32 && format != kTexFormatR8)
    {
        ErrorStringObject(FormatString("SetPixels32 can only be called on a RGBA32, BGRA32, ARGB32, RGB24, BGR24 or Alpha8 texture but is being called on "
                                       "TextureFormat(%d)",
                                       format)
                              .c_str(),
                          GetInstanceID());
        return;
    }
    ImageReference level;
    if (!GetImageReference(level, 0, mipLevel))
    {
        ErrorStringObject(FormatString("Invalid texture format (%d) for Texture2D::SetPixels32", format).c_str(), GetInstanceID());
        return;
    }
    if (colorCount != int64_t(level.GetWidth()) * level.GetHeight())
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", GetInstanceID());
        return;
    }
    const ImageReference source(level.GetWidth(), level.GetHeight(), level.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    level.CopyImage(source, CopyMode::Copy);
}

void Texture2D::ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destinationX, int destinationY, uint32_t flags)
{
    if (destinationX < 0 || destinationY < 0 || destinationX >= GetDataWidth() || destinationY >= GetDataHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", GetInstanceID());
        return;
    }
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    if (!device->IsInsideFrame() && device->IsRenderTargetBackBuffer())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.", GetInstanceID());
    if (image < 0 || image >= GetImageCount())
    {
        ErrorStringObject(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, GetImageCount() - 1).c_str(), GetInstanceID());
        return;
    }
    if (!CanReadPixelsInto(GetTextureFormat(), int32_t(device->GetRenderer())))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf", GetInstanceID());
        return;
    }
    ImageReference level;
    if (!GetImageReference(level, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    if (sourceX < 0)
    {
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0)
    {
        height += sourceY;
        sourceY = 0;
    }
    width = std::max(std::min(width, GetDataWidth() - destinationX), 0);
    height = std::max(std::min(height, GetDataHeight() - destinationY), 0);
    device->ReadPixels(level, sourceX, sourceY, width, height, destinationX, destinationY);
    if ((flags & 1) != 0)
    {
        ImageReference written = level.GetSubImage(destinationX, destinationY, width, height);
        written.FlipVertically();
    }
    if ((flags & 0x100) != 0 && ((m_CreationFlags & kTexCreateMips) != 0 || HasMipLevels()))
        RegenerateMipLevels();
}

dynamic_array<uint8_t> Texture2D::GetRawTextureData()
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (m_PixelData == nullptr)
    {
        if (!IsReadable())
            ErrorStringObject("Texture needs to be marked as Read/Write to be able to GetRawTextureData in player", GetInstanceID());
        return bytes;
    }
    // A texture without an image has no bytes to give.
    if (m_PixelData->GetImageCount() == 0)
        return bytes;
    bytes.resize_initialized(size_t(m_PixelData->GetImageSize()));
    if (m_PixelData->GetData() != nullptr)
        std::memcpy(bytes.data(), m_PixelData->GetData(), bytes.size());
    else if (!IsReadable())
        ErrorStringObject("Texture needs to be marked as Read/Write to be able to GetRawTextureData in player", GetInstanceID());
    return bytes;
}
