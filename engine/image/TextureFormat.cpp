#include "engine/image/TextureFormat.h"
#include <algorithm>

namespace
{
constexpr int kTextureFormatBytesPerPixel[66] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4, 2, 4, 8, 4, 8, 16, 2, 4, 12,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0,
};

bool IsFourByFourBlockFormat(int32_t f)
{
    return (f >= 10 && f <= 12) || (f >= 24 && f <= 29) || f == 34 || (f >= 41 && f <= 47) || f == 64 || f == 65;
}

uint64_t TextureFormatBlockCount(int width, int height, int edge)
{
    return uint64_t((width + edge - 1) / edge) * uint64_t((height + edge - 1) / edge);
}
} // namespace

int GetBytesPerPixel(int32_t format)
{
    switch (format)
    {
        case kTexFormatABGR32: return 4;
        case kTexFormatLuminance8: return 1;
        case kTexFormatARGB1555: return 2;
        default: return format >= 0 && format < 66 ? kTextureFormatBytesPerPixel[format] : 0;
    }
}

TextureFormatChannelMasks GetTextureFormatChannelMasks(int32_t format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return {0, 0, 0, 0xFF};
        case kTexFormatARGB4444: return {0x0F00, 0x00F0, 0x000F, 0xF000};
        case kTexFormatRGB24: return {0xFF, 0xFF00, 0xFF0000, 0};
        case kTexFormatRGBA32: return {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
        case kTexFormatARGB32: return {0xFF00, 0xFF0000, 0xFF000000, 0xFF};
        case kTexFormatRGB565: return {0xF800, 0x07E0, 0x001F, 0};
        case kTexFormatBGR24: return {0xFF0000, 0xFF00, 0xFF, 0};
        case kTexFormatR16: return {0xFFFF, 0, 0, 0};
        case kTexFormatRGBA4444: return {0xF000, 0x0F00, 0x00F0, 0x000F};
        case kTexFormatBGRA32: return {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        case kTexFormatRG16: return {0xFF, 0xFF00, 0, 0};
        case kTexFormatR8: case kTexFormatLuminance8: return {0xFF, 0, 0, 0};
        case kTexFormatABGR32: return {0xFF000000, 0xFF0000, 0xFF00, 0xFF};
        case kTexFormatARGB1555: return {0x7C00, 0x03E0, 0x001F, 0x8000};
        default: return {0, 0, 0, 0};
    }
}

int GetRowBytes(int width, int32_t format)
{
    return width * GetBytesPerPixel(format);
}

bool IsValidTextureFormat(int32_t f)
{
    return (f >= 1 && f <= 34) || (f >= 41 && f <= 59) || (f >= 62 && f <= 65);
}

int GetBlockWidth(int32_t format)
{
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

int GetMinimumMipSize(int32_t format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

bool HasAlphaTextureFormat(int32_t f)
{
    switch (f)
    {
        case 1: case 2: case 4: case 5: case 6: case 11: case 12: case 13: case 14: case 17: case 20:
        case 25: case 29: case 31: case 33: case 46: case 47: case 65:
            return true;
        default:
            return f >= 54 && f <= 59;
    }
}

bool IsHalfTextureFormat(int32_t f) { return f >= 15 && f <= 17; }
bool IsFloatTextureFormat(int32_t f) { return f == 6 || (f >= 18 && f <= 20) || f == 23; }
bool IsHDRTextureFormat(int32_t f) { return f == 6 || (f >= 15 && f <= 20) || (f >= 22 && f <= 24); }

int32_t GetUncrunchedFormat(int32_t f)
{
    switch (f)
    {
        case 28: return 10;
        case 29: return 12;
        case 64: return 34;
        case 65: return 47;
        default: return f;
    }
}

bool CanReadPixelsInto(int32_t format, int32_t deviceFormat)
{
    switch (format)
    {
        case 3: case 4: case 5: case 6: case 9: case 17: case 20: case 62:
            return true;
        case 7:
            return deviceFormat == 8 || deviceFormat == 11 || deviceFormat == 16;
        default:
            return false;
    }
}

bool IsDepthRenderTextureFormat(int32_t f) { return f == 1 || f == 3; }
bool IsFloatRenderTextureFormat(int32_t f) { return (f >= 11 && f <= 15) || f == 2 || f == 22; }

bool IsASTCTextureFormat(int32_t f) { return f >= 48 && f <= 59; }

int GetCompressedBlockEdge(int32_t format)
{
    static constexpr int kEdges[6] = {4, 5, 6, 8, 10, 12};
    return IsASTCTextureFormat(format) ? kEdges[(format - 48) % 6] : 4;
}

uint64_t ComputeTextureFormatImageSize(int w, int h, int32_t format)
{
    if (w < 1 || h < 1)
        return 0;
    switch (format)
    {
        case 10: case 26: case 34: case 41: case 42: case 45: case 46:
            return TextureFormatBlockCount(w, h, 4) * 8;
        case 11: case 12: case 24: case 25: case 27: case 43: case 44: case 47: case 48: case 54:
            return TextureFormatBlockCount(w, h, 4) * 16;
        case 30: case 31:
            return uint64_t((std::max(w, 16) + 7) / 8 * 8) * uint64_t((std::max(h, 8) + 3) / 4);
        case 32: case 33:
            return uint64_t((std::max(w, 8) + 3) / 4) * uint64_t((std::max(h, 8) + 3) / 4) * 8;
        case 21:
            return uint64_t(w) * uint64_t(h) * 2;
        default:
            if (IsASTCTextureFormat(format))
                return TextureFormatBlockCount(w, h, GetCompressedBlockEdge(format)) * 16;
            return uint64_t(h) * uint64_t(w) * uint64_t(GetBytesPerPixel(format));
    }
}
