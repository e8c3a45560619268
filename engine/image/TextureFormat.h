// The texture format numbers that serialized textures store and scripts pass, and the fixed
// questions the engine asks about them.
#pragma once
#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatR16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatRGB9e5Float = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatBC6H = 24,
    kTexFormatBC7 = 25,
    kTexFormatBC4 = 26,
    kTexFormatBC5 = 27,
    kTexFormatDXT1Crunched = 28,
    kTexFormatDXT5Crunched = 29,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatRG16 = 62,
    kTexFormatR8 = 63,
    kTexFormatETC_RGB4Crunched = 64,
    kTexFormatETC2_RGBA8Crunched = 65,
    kTexFormatABGR32 = 1000,
    kTexFormatLuminance8 = 1001,
    kTexFormatARGB1555 = 1002,
};

// Bits of each channel in a pixel read as a little-endian word; 0 for a channel the format
// lacks, and for the float formats.
struct TextureFormatChannelMasks
{
    uint32_t r, g, b, a;
};
TextureFormatChannelMasks GetTextureFormatChannelMasks(int32_t format);

// Bytes of one pixel; 0 for compressed formats.
int GetBytesPerPixel(int32_t format);
int GetRowBytes(int width, int32_t format);
bool IsValidTextureFormat(int32_t format);
int GetBlockWidth(int32_t format);
int GetMinimumMipSize(int32_t format);
bool HasAlphaTextureFormat(int32_t format);
bool IsHalfTextureFormat(int32_t format);
bool IsFloatTextureFormat(int32_t format);
bool IsHDRTextureFormat(int32_t format);
// The plain compressed format behind a Crunch format.
int32_t GetUncrunchedFormat(int32_t format);
// Read-back writes RGB565 directly only when the device reports one of its 16-bit formats.
bool CanReadPixelsInto(int32_t format, int32_t deviceFormat);
bool IsDepthRenderTextureFormat(int32_t renderTextureFormat);
bool IsFloatRenderTextureFormat(int32_t renderTextureFormat);
// Zeroed bytes behind every image buffer's pixels.
inline constexpr int GetImageBufferPadding() { return 16; }
uint64_t ComputeTextureFormatImageSize(int width, int height, int32_t format);
// ASTC's block edge, 4 for the other compressed formats.
int GetCompressedBlockEdge(int32_t format);
bool IsASTCTextureFormat(int32_t format);
