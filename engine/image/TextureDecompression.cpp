#include "engine/image/TextureDecompression.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/image/ASTCDecoder.h"
#include "engine/image/ETCDecoder.h"
#include "engine/image/PVRTCDecoder.h"
#include "engine/image/TextureFormat.h"

bool DecompressTextureData(int32_t sourceFormat, int32_t destinationFormat, int width, int height, const void* source,
                           int destinationWidth, int destinationHeight, void* destination)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0)
        return false;
    // The PVRTC, ASTC and EAC decoders write RGBA32 unless a narrower format of their own is asked
    // for; any other destination would be written with the wrong pixel size.
    bool rgba32 = destinationFormat == kTexFormatRGBA32;
    switch (sourceFormat)
    {
        case kTexFormatPVRTC_RGB2: case kTexFormatPVRTC_RGBA2:
            if (!rgba32)
                return false;
            DecodePVRTC(source, width, height, true, destination, destinationWidth, destinationHeight);
            return true;
        case kTexFormatPVRTC_RGB4: case kTexFormatPVRTC_RGBA4:
            if (!rgba32)
                return false;
            DecodePVRTC(source, width, height, false, destination, destinationWidth, destinationHeight);
            return true;
        case kTexFormatETC_RGB4: case kTexFormatETC2_RGB:
            if (destinationFormat == kTexFormatRGB565)
                DecodeETC2RGBToRGB565(destination, source, width, height, destinationWidth, destinationHeight);
            else if (destinationFormat == kTexFormatRGBA32)
                DecodeETC2RGBToRGBA32(destination, source, width, height, destinationWidth, destinationHeight);
            else
                return false;
            return true;
        case kTexFormatETC2_RGBA1:
            if (destinationFormat == kTexFormatRGBA4444)
                DecodeETC2RGBA1ToRGBA4444(destination, source, width, height, destinationWidth, destinationHeight);
            else if (destinationFormat == kTexFormatRGBA32)
                DecodeETC2RGBA1ToRGBA32(destination, source, width, height, destinationWidth, destinationHeight);
            else
                return false;
            return true;
        case kTexFormatETC2_RGBA8:
            if (destinationFormat == kTexFormatRGBA4444)
                DecodeETC2RGBA8ToRGBA4444(destination, source, width, height, destinationWidth, destinationHeight);
            else if (destinationFormat == kTexFormatRGBA32)
                DecodeETC2RGBA8ToRGBA32(destination, source, width, height, destinationWidth, destinationHeight);
            else
                return false;
            return true;
        case kTexFormatEAC_R:
            if (destinationFormat == kTexFormatR8)
                DecodeEACRToR8(destination, source, width, height, destinationWidth, destinationHeight);
            else if (rgba32)
                DecodeEACRToRGBA32(destination, source, width, height, destinationWidth, destinationHeight);
            else
                return false;
            return true;
        case kTexFormatEAC_RG:
            if (destinationFormat == kTexFormatRG16)
                DecodeEACRGToRG16(destination, source, width, height, destinationWidth, destinationHeight);
            else if (rgba32)
                DecodeEACRGToRGBA32(destination, source, width, height, destinationWidth, destinationHeight);
            else
                return false;
            return true;
        default:
            if (IsASTCTextureFormat(sourceFormat) && rgba32)
            {
                int edge = GetCompressedBlockEdge(sourceFormat);
                DecodeASTCImage(source, width, height, edge, edge, destination, destinationWidth, destinationHeight);
                return true;
            }
            return false;
    }
}

bool DecompressTextureData(int32_t sourceFormat, int32_t destinationFormat, int width, int height, const void* source,
                           int destinationWidth, int destinationHeight, void* destination, int)
{
    return DecompressTextureData(sourceFormat, destinationFormat, width, height, source, destinationWidth, destinationHeight, destination);
}

void LogUnsupportedCompressedFormat(int32_t f)
{
    if (f >= 10 && f <= 12)
        PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (f >= 30 && f <= 33)
        PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (f == 34 || f == 64)
        PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (f >= 41 && f <= 44)
        PrintConsole("WARNING: EAC texture format is not supported, decompressing texture\n");
    else if (f == 45 || f == 46 || f == 47 || f == 65)
        PrintConsole("WARNING: ETC2 texture format is not supported, decompressing texture\n");
    else if (f >= 48 && f <= 59)
        PrintConsole("WARNING: ASTC texture format is not supported, decompressing texture\n");
    else if (f == 24 || f == 25)
        PrintConsole("WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n");
    else if (f == 26 || f == 27)
        PrintConsole("WARNING: BC4/BC5 texture format is not supported, decompressing texture\n");
    else if (f == 28 || f == 29)
        PrintConsole("WARNING: Crunch texture format is not supported, decompressing texture\n");
    else
        PrintConsole("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", f);
}
