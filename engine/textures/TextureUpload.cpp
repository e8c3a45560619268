// Uploads of 2D image sets shared by Texture2D and the asynchronous upload.
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/CrunchDecoder.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/ImageMips.h"
#include "engine/image/TextureFormat.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/Texture.h"
#include "engine/textures/Texture2D.h"

bool SkipMipLevels(int wanted, int32_t format, int mipCount, const uint8_t*& pixels, int& width, int& height, int& skipped, bool lowerByOne)
{
    skipped = GetMipSkipForLimit(wanted, mipCount, width, height, lowerByOne);
    uint64_t skippedBytes = 0;
    const bool fits = AccumulateSkippedMipSizes(skipped, format, width, height, skippedBytes);
    if (pixels != nullptr)
        pixels += skippedBytes;
    return fits;
}

bool Upload2DImageData(const Upload2DCommand& command)
{
    GfxDevice& device = *command.device;
    const uint8_t* pixels = command.pixels;
    uint64_t dataSize = command.dataSize;
    int32_t format = command.format;
    uint32_t uploadFlags = command.uploadFlags;
    void* decrunched = nullptr;
    if (IsCrunchedTextureFormat(format) || (uploadFlags & 4) != 0)
    {
        if (pixels == nullptr)
            return false;
        uint32_t size = uint32_t(std::min<uint64_t>(dataSize, UINT32_MAX));
        int32_t unpackedFormat = format;
        decrunched = DecompressCrunch(pixels, size, unpackedFormat, command.mipCount, command.width, command.height, 1, kMemTexture, 0);
        if (decrunched == nullptr)
        {
            ErrorString(FormatString("Failed to decompress Crunch texture data (size %dx%d format %d mips %d)", command.width, command.height,
                                     unpackedFormat, command.mipCount)
                            .c_str());
            return false;
        }
        pixels = static_cast<const uint8_t*>(decrunched);
        dataSize = size;
        format = unpackedFormat;
        uploadFlags &= ~1u;
    }

    int width = command.width, height = command.height, skipped = 0;
    const int wanted = std::clamp(command.globalMipSkip - command.missingTopLevels, 0, std::max(command.mipCount - 1, 0));
    const uint8_t* first = pixels;
    int mipCount = command.mipCount;
    if (SkipMipLevels(wanted, format, command.mipCount, first, width, height, skipped, command.skipOneLess))
    {
        dataSize -= std::min<uint64_t>(dataSize, uint64_t(first - pixels));
        mipCount -= skipped;
    }
    else
    {
        // The device cannot hold even the smallest level we have: one grey texel stands in.
        static const uint8_t kPlaceholderTexel[4] = {0xFF, 0x80, 0x80, 0xFF};
        first = kPlaceholderTexel;
        width = height = 1;
        format = kTexFormatARGB32;
        dataSize = 4;
        mipCount = 1;
    }
    const GraphicsFormat graphicsFormat = GetGraphicsFormat(format, command.colorSpace == 1);
    device.UploadTexture2D(command.textureID, kTexDim2D, first, int(std::min<uint64_t>(dataSize, INT32_MAX)), width, height, int(graphicsFormat), mipCount,
                           uploadFlags);
    if (decrunched != nullptr)
        FreeWithLabel(decrunched, kMemTexture);
    return true;
}
