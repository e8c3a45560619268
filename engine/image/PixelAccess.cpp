#include "engine/image/PixelAccess.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageReference.h"
#include "engine/image/RGB9E5.h"
#include "engine/image/TextureDecompression.h"
#include "engine/image/TextureFormat.h"

bool CheckPixelRectangleInBounds(int width, int height, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    char message[256];
    bool outside = false;
    // Each failing test overwrites the text: the last one is reported.
    if (x < 0) { std::snprintf(message, 255, "Texture rectangle is out of bounds (%d < 0)", x); outside = true; }
    if (y < 0) { std::snprintf(message, 255, "Texture rectangle is out of bounds (%d < 0)", y); outside = true; }
    if (int64_t(x) + w > width) { std::snprintf(message, 255, "Texture rectangle is out of bounds (%d + %d > %d)", x, w, width); outside = true; }
    if (int64_t(y) + h > height) { std::snprintf(message, 255, "Texture rectangle is out of bounds (%d + %d > %d)", y, h, height); outside = true; }
    if (outside)
    {
        ErrorString(message);
        return false;
    }
    return true;
}

namespace
{
const char* const kPixelReadUnsupportedMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, R8, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char* const kPixelWriteUnsupportedMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, R8, Alpha8 or one of float formats";
const char* const kPixelCompressedUnreadableMessage =
    "Cannot access pixel data of compressed texture formats which cannot be partially decompressed (such as Crunch).";

uint16_t LoadPixelAccessWord(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void StorePixelAccessWord(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
float LoadPixelAccessFloat(const uint8_t* p) { float f; std::memcpy(&f, p, 4); return f; }
void StorePixelAccessFloat(uint8_t* p, float f) { std::memcpy(p, &f, 4); }
float LoadPixelAccessHalf(const uint8_t* p) { return HalfToFloat(LoadPixelAccessWord(p)); }
void StorePixelAccessHalf(uint8_t* p, float f) { StorePixelAccessWord(p, FloatToHalfAwayFromZero(f)); }
uint32_t LoadPixelAccessUInt32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }

uint8_t PixelExpand4To8(uint32_t v) { return uint8_t((v & 15) * 17); }
uint8_t PixelExpand5To8(uint32_t v) { v &= 31; return uint8_t((v << 3) | (v >> 2)); }
uint8_t PixelExpand6To8(uint32_t v) { v &= 63; return uint8_t((v << 2) | (v >> 4)); }
uint32_t PixelFloatToBits(float f, uint32_t maximum)
{
    float c = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;   // NaN to 0
    return uint32_t(c * float(maximum) + 0.5f);
}
uint8_t PixelFloatToByte(float f) { return uint8_t(PixelFloatToBits(f, 255)); }

// Crunched data (28, 29, 64, 65) is a whole-chain stream, not blocks at block offsets: it cannot
// be read a region at a time.
bool IsPixelAccessUndecodable(int32_t f) { return (f >= 10 && f <= 12) || (f >= 24 && f <= 29) || f == 64 || f == 65; }
bool IsPixelAccessPVRTCFormat(int32_t f) { return f >= 30 && f <= 33; }

int WrapPixelCoordinate(int c, int size, bool clamp)
{
    if (clamp)
        return c < 0 || size < 1 ? 0 : (c >= size ? size - 1 : c);
    if (size <= 0)
        return 0;
    int m = c % size;
    return m < 0 ? m + size : m;
}

// Every rectangle check of the reads; logs and answers false when the rectangle is refused.
bool CheckPixelReadRectangle(int width, int height, int32_t format, int x, int y, int w, int h)
{
    if (!CheckPixelRectangleInBounds(width, height, x, y, w, h))
        return false;
    bool whole = x == 0 && y == 0 && w == width && h == height;
    if (IsPixelAccessUndecodable(format) || (IsPixelAccessPVRTCFormat(format) && !whole))
    {
        ErrorString(kPixelCompressedUnreadableMessage);
        return false;
    }
    return true;
}

// Reads a compressed rectangle into RGBA32 (after the rectangle checks).
bool ReadPixelCompressedRect32(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, ColorRGBA32* out)
{
    DecodedRegion region = DecodeCompressedRegion(pixels, width, height, format, x, y, w, h);
    if (region.pixels == nullptr)
        return false;
    int ox = region.blockEdge != 0 ? x % region.blockEdge : 0;
    int oy = region.blockEdge != 0 ? y % region.blockEdge : 0;
    for (int j = 0; j < h; ++j)
        std::memcpy(out + int64_t(j) * w, region.pixels + (int64_t(oy + j) * region.width + ox) * 4, size_t(w) * 4);
    region.Free();
    return true;
}
} // namespace

bool HasPixelLayout(int32_t f)
{
    return (f >= 1 && f <= 9) || (f >= 13 && f <= 20) || f == 22 || f == 23 || f == 62 || f == 63 || (f >= 1000 && f <= 1002);
}

namespace
{
// The per-pixel conversions, inlined into each format's loop so that the rectangle calls switch on
// the format once, not once per pixel.
#define REDER_PIXEL_INLINE [[gnu::always_inline]] inline

// Formats wider than a byte a channel, or packed; the byte formats are ReadTexel32's.
REDER_PIXEL_INLINE ColorRGBAf ReadWideTexel(const uint8_t* p, int32_t format)
{
    switch (format)
    {
        case kTexFormatARGB4444: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBAf(((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f, (v >> 12) / 15.0f); }
        case kTexFormatRGBA4444: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBAf((v >> 12) / 15.0f, ((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f); }
        case kTexFormatRGB565: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBAf((v >> 11) / 31.0f, ((v >> 5) & 63) / 63.0f, (v & 31) / 31.0f, 1.0f); }
        case kTexFormatR16: return ColorRGBAf(LoadPixelAccessWord(p) / 65535.0f, 1.0f, 1.0f, 1.0f);
        case kTexFormatARGB1555: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBAf(((v >> 10) & 31) / 31.0f, ((v >> 5) & 31) / 31.0f, (v & 31) / 31.0f, (v & 0x8000) ? 1.0f : 0.0f); }
        case kTexFormatRHalf: return ColorRGBAf(LoadPixelAccessHalf(p), 1.0f, 1.0f, 1.0f);
        case kTexFormatRGHalf: return ColorRGBAf(LoadPixelAccessHalf(p), LoadPixelAccessHalf(p + 2), 1.0f, 1.0f);
        case kTexFormatRGBAHalf: return ColorRGBAf(LoadPixelAccessHalf(p), LoadPixelAccessHalf(p + 2), LoadPixelAccessHalf(p + 4), LoadPixelAccessHalf(p + 6));
        case kTexFormatRFloat: return ColorRGBAf(LoadPixelAccessFloat(p), 1.0f, 1.0f, 1.0f);
        case kTexFormatRGFloat: return ColorRGBAf(LoadPixelAccessFloat(p), LoadPixelAccessFloat(p + 4), 1.0f, 1.0f);
        case kTexFormatRGBFloat: return ColorRGBAf(LoadPixelAccessFloat(p), LoadPixelAccessFloat(p + 4), LoadPixelAccessFloat(p + 8), 1.0f);
        case kTexFormatRGBAFloat: return ColorRGBAf(LoadPixelAccessFloat(p), LoadPixelAccessFloat(p + 4), LoadPixelAccessFloat(p + 8), LoadPixelAccessFloat(p + 12));
        case kTexFormatARGBFloat: return ColorRGBAf(LoadPixelAccessFloat(p + 4), LoadPixelAccessFloat(p + 8), LoadPixelAccessFloat(p + 12), LoadPixelAccessFloat(p));
        case kTexFormatRGB9e5Float: return UnpackRGB9E5(LoadPixelAccessUInt32(p));
        default:
            ErrorString(kPixelReadUnsupportedMessage);
            return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

REDER_PIXEL_INLINE ColorRGBA32 ReadTexel32(const uint8_t* p, int32_t format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return ColorRGBA32(255, 255, 255, p[0]);
        case kTexFormatARGB4444: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBA32(PixelExpand4To8(v >> 8), PixelExpand4To8(v >> 4), PixelExpand4To8(v), PixelExpand4To8(v >> 12)); }
        case kTexFormatRGBA4444: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBA32(PixelExpand4To8(v >> 12), PixelExpand4To8(v >> 8), PixelExpand4To8(v >> 4), PixelExpand4To8(v)); }
        case kTexFormatRGB24: return ColorRGBA32(p[0], p[1], p[2], 255);
        case kTexFormatBGR24: return ColorRGBA32(p[2], p[1], p[0], 255);
        case kTexFormatRGBA32: return ColorRGBA32(p[0], p[1], p[2], p[3]);
        case kTexFormatARGB32: return ColorRGBA32(p[1], p[2], p[3], p[0]);
        case kTexFormatBGRA32: return ColorRGBA32(p[2], p[1], p[0], p[3]);
        case kTexFormatABGR32: return ColorRGBA32(p[3], p[2], p[1], p[0]);
        case kTexFormatRGB565: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBA32(PixelExpand5To8(v >> 11), PixelExpand6To8(v >> 5), PixelExpand5To8(v), 255); }
        case kTexFormatR16: return ColorRGBA32(p[1], 255, 255, 255);
        case kTexFormatRG16: return ColorRGBA32(p[0], p[1], 255, 255);
        case kTexFormatR8: return ColorRGBA32(p[0], 255, 255, 255);
        case kTexFormatLuminance8: return ColorRGBA32(p[0], p[0], p[0], 255);
        case kTexFormatARGB1555: { uint32_t v = LoadPixelAccessWord(p); return ColorRGBA32(PixelExpand5To8(v >> 10), PixelExpand5To8(v >> 5), PixelExpand5To8(v), (v & 0x8000) ? 255 : 0); }
        default: return ColorRGBA32(ReadWideTexel(p, format));
    }
}

REDER_PIXEL_INLINE ColorRGBAf ReadTexel(const uint8_t* p, int32_t format)
{
    switch (format)
    {
        case kTexFormatAlpha8: case kTexFormatRGB24: case kTexFormatRGBA32: case kTexFormatARGB32: case kTexFormatBGR24:
        case kTexFormatBGRA32: case kTexFormatRG16: case kTexFormatR8: case kTexFormatABGR32: case kTexFormatLuminance8:
            return ReadTexel32(p, format).ToColorRGBAf();
        default:
            return ReadWideTexel(p, format);
    }
}

REDER_PIXEL_INLINE bool WriteTexel(uint8_t* p, int32_t format, const ColorRGBAf& c)
{
    switch (format)
    {
        case kTexFormatRGB24: p[0] = PixelFloatToByte(c.r); p[1] = PixelFloatToByte(c.g); p[2] = PixelFloatToByte(c.b); return true;
        case kTexFormatBGR24: p[0] = PixelFloatToByte(c.b); p[1] = PixelFloatToByte(c.g); p[2] = PixelFloatToByte(c.r); return true;
        case kTexFormatRGBA32: p[0] = PixelFloatToByte(c.r); p[1] = PixelFloatToByte(c.g); p[2] = PixelFloatToByte(c.b); p[3] = PixelFloatToByte(c.a); return true;
        case kTexFormatARGB32: p[0] = PixelFloatToByte(c.a); p[1] = PixelFloatToByte(c.r); p[2] = PixelFloatToByte(c.g); p[3] = PixelFloatToByte(c.b); return true;
        case kTexFormatBGRA32: p[0] = PixelFloatToByte(c.b); p[1] = PixelFloatToByte(c.g); p[2] = PixelFloatToByte(c.r); p[3] = PixelFloatToByte(c.a); return true;
        case kTexFormatABGR32: p[0] = PixelFloatToByte(c.a); p[1] = PixelFloatToByte(c.b); p[2] = PixelFloatToByte(c.g); p[3] = PixelFloatToByte(c.r); return true;
        case kTexFormatRG16: p[0] = PixelFloatToByte(c.r); p[1] = PixelFloatToByte(c.g); return true;
        case kTexFormatR8: p[0] = PixelFloatToByte(c.r); return true;
        case kTexFormatAlpha8: p[0] = PixelFloatToByte(c.a); return true;
        case kTexFormatARGB4444: StorePixelAccessWord(p, PixelFloatToBits(c.a, 15) << 12 | PixelFloatToBits(c.r, 15) << 8 | PixelFloatToBits(c.g, 15) << 4 | PixelFloatToBits(c.b, 15)); return true;
        case kTexFormatRGBA4444: StorePixelAccessWord(p, PixelFloatToBits(c.r, 15) << 12 | PixelFloatToBits(c.g, 15) << 8 | PixelFloatToBits(c.b, 15) << 4 | PixelFloatToBits(c.a, 15)); return true;
        case kTexFormatRGB565: StorePixelAccessWord(p, PixelFloatToBits(c.r, 31) << 11 | PixelFloatToBits(c.g, 63) << 5 | PixelFloatToBits(c.b, 31)); return true;
        case kTexFormatR16: StorePixelAccessWord(p, PixelFloatToBits(c.r, 65535)); return true;
        case kTexFormatLuminance8: p[0] = PixelFloatToByte(0.299f * c.r + 0.587f * c.g + 0.114f * c.b); return true;
        case kTexFormatARGB1555: StorePixelAccessWord(p, (c.a >= 0.5f ? 0x8000u : 0u) | PixelFloatToBits(c.r, 31) << 10 | PixelFloatToBits(c.g, 31) << 5 | PixelFloatToBits(c.b, 31)); return true;
        case kTexFormatRHalf: StorePixelAccessHalf(p, c.r); return true;
        case kTexFormatRGHalf: StorePixelAccessHalf(p, c.r); StorePixelAccessHalf(p + 2, c.g); return true;
        case kTexFormatRGBAHalf: StorePixelAccessHalf(p, c.r); StorePixelAccessHalf(p + 2, c.g); StorePixelAccessHalf(p + 4, c.b); StorePixelAccessHalf(p + 6, c.a); return true;
        case kTexFormatRFloat: StorePixelAccessFloat(p, c.r); return true;
        case kTexFormatRGFloat: StorePixelAccessFloat(p, c.r); StorePixelAccessFloat(p + 4, c.g); return true;
        case kTexFormatRGBFloat: StorePixelAccessFloat(p, c.r); StorePixelAccessFloat(p + 4, c.g); StorePixelAccessFloat(p + 8, c.b); return true;
        case kTexFormatRGBAFloat: StorePixelAccessFloat(p, c.r); StorePixelAccessFloat(p + 4, c.g); StorePixelAccessFloat(p + 8, c.b); StorePixelAccessFloat(p + 12, c.a); return true;
        case kTexFormatARGBFloat: StorePixelAccessFloat(p, c.a); StorePixelAccessFloat(p + 4, c.r); StorePixelAccessFloat(p + 8, c.g); StorePixelAccessFloat(p + 12, c.b); return true;
        case kTexFormatRGB9e5Float: { uint32_t v = PackRGB9E5(c.r, c.g, c.b); std::memcpy(p, &v, 4); return true; }
        default:
            ErrorString(kPixelWriteUnsupportedMessage);
            return false;
    }
}

} // namespace

ColorRGBA32 ReadPixelColor32(const uint8_t* p, int32_t format) { return ReadTexel32(p, format); }
ColorRGBAf ReadPixelColor(const uint8_t* p, int32_t format) { return ReadTexel(p, format); }
bool WritePixelColor(uint8_t* p, int32_t format, const ColorRGBAf& c) { return WriteTexel(p, format, c); }

void WriteImagePixel(ImageReference& image, int x, int y, bool clampX, bool clampY, const ColorRGBAf& color)
{
    if (image.GetImageData() == nullptr)
        return;
    if (x < 0 || x >= image.GetWidth())
        x = WrapPixelCoordinate(x, image.GetWidth(), clampX);
    if (y < 0 || y >= image.GetHeight())
        y = WrapPixelCoordinate(y, image.GetHeight(), clampY);
    WritePixelColor(image.GetRowPtr(y) + int64_t(x) * GetBytesPerPixel(image.GetFormat()), image.GetFormat(), color);
}

bool IsPartiallyDecodableFormat(int32_t f)
{
    return f == 34 || (f >= 41 && f <= 59) || IsPixelAccessPVRTCFormat(f);
}

ColorRGBAf ReadImagePixel(const uint8_t* pixels, int width, int height, int32_t format, bool clampX, bool clampY, int x, int y)
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    x = WrapPixelCoordinate(x, width, clampX);
    y = WrapPixelCoordinate(y, height, clampY);
    if (IsPartiallyDecodableFormat(format))
    {
        ColorRGBA32 c;
        if (IsPixelAccessPVRTCFormat(format))
        {
            // PVRTC decodes only as a whole image.
            DecodedRegion region = DecodeCompressedRegion(pixels, width, height, format, 0, 0, width, height);
            if (region.pixels == nullptr)
                return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
            std::memcpy(&c, region.pixels + (int64_t(y) * region.width + x) * 4, 4);
            region.Free();
        }
        else if (!ReadPixelCompressedRect32(pixels, width, height, format, x, y, 1, 1, &c))
            return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        return c.ToColorRGBAf();
    }
    if (HasPixelLayout(format) && IsValidImageFormat(format))
        return ReadPixelColor(pixels + (int64_t(y) * width + x) * GetBytesPerPixel(format), format);
    ErrorString(kPixelReadUnsupportedMessage);
    return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

ColorRGBAf SampleImageBilinear(const uint8_t* pixels, int width, int height, int32_t format, bool clampX, bool clampY, float u, float v)
{
    bool uncompressed = HasPixelLayout(format) && IsValidImageFormat(format);
    if (!uncompressed && !IsPartiallyDecodableFormat(format))
    {
        ErrorString(kPixelReadUnsupportedMessage);
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float px = u * float(width), py = v * float(height);
    float fx0 = std::floor(px), fy0 = std::floor(py);
    // Far-out coordinates wrap as well as in-range ones; keep them in int range first.
    if (!(std::fabs(fx0) < 1.0e9f) || !(std::fabs(fy0) < 1.0e9f))
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    int x0 = int(fx0), y0 = int(fy0);
    float fx = px - fx0, fy = py - fy0;
    ColorRGBAf c[4];
    if (!uncompressed && !IsPixelAccessPVRTCFormat(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
    {
        ColorRGBAf block[4];
        if (!ReadImageRect(pixels, width, height, format, x0, y0, 2, 2, block))
            return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        c[0] = block[0]; c[1] = block[1]; c[2] = block[2]; c[3] = block[3];
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            c[i] = ReadImagePixel(pixels, width, height, format, clampX, clampY, x0 + (i & 1), y0 + (i >> 1));
    }
    return (c[0] * (1.0f - fx) + c[1] * fx) * (1.0f - fy) + (c[2] * (1.0f - fx) + c[3] * fx) * fy;
}

namespace
{
template<int32_t F, int B>
struct PixelFormatTag
{
    static constexpr int32_t format = F;
    static constexpr int bytesPerPixel = B;
};

// The uncompressed formats a rectangle read serves, each with its pixel size; false for others.
template<class Visit>
bool VisitRectReadFormat(int32_t format, Visit&& visit)
{
    switch (format)
    {
        case kTexFormatAlpha8: visit(PixelFormatTag<kTexFormatAlpha8, 1>()); return true;
        case kTexFormatRGB24: visit(PixelFormatTag<kTexFormatRGB24, 3>()); return true;
        case kTexFormatRGBA32: visit(PixelFormatTag<kTexFormatRGBA32, 4>()); return true;
        case kTexFormatARGB32: visit(PixelFormatTag<kTexFormatARGB32, 4>()); return true;
        case kTexFormatBGRA32: visit(PixelFormatTag<kTexFormatBGRA32, 4>()); return true;
        case kTexFormatRGB565: visit(PixelFormatTag<kTexFormatRGB565, 2>()); return true;
        case kTexFormatR16: visit(PixelFormatTag<kTexFormatR16, 2>()); return true;
        case kTexFormatRHalf: visit(PixelFormatTag<kTexFormatRHalf, 2>()); return true;
        case kTexFormatRGBAHalf: visit(PixelFormatTag<kTexFormatRGBAHalf, 8>()); return true;
        case kTexFormatRGBAFloat: visit(PixelFormatTag<kTexFormatRGBAFloat, 16>()); return true;
        case kTexFormatRGB9e5Float: visit(PixelFormatTag<kTexFormatRGB9e5Float, 4>()); return true;
        case kTexFormatR8: visit(PixelFormatTag<kTexFormatR8, 1>()); return true;
        default: return false;
    }
}

// The formats a rectangle write serves.
template<class Visit>
bool VisitRectWriteFormat(int32_t format, Visit&& visit)
{
    switch (format)
    {
        case kTexFormatAlpha8: visit(PixelFormatTag<kTexFormatAlpha8, 1>()); return true;
        case kTexFormatRGB24: visit(PixelFormatTag<kTexFormatRGB24, 3>()); return true;
        case kTexFormatRGBA32: visit(PixelFormatTag<kTexFormatRGBA32, 4>()); return true;
        case kTexFormatARGB32: visit(PixelFormatTag<kTexFormatARGB32, 4>()); return true;
        case kTexFormatRGB565: visit(PixelFormatTag<kTexFormatRGB565, 2>()); return true;
        case kTexFormatRGHalf: visit(PixelFormatTag<kTexFormatRGHalf, 4>()); return true;
        case kTexFormatRGBAHalf: visit(PixelFormatTag<kTexFormatRGBAHalf, 8>()); return true;
        case kTexFormatRG16: visit(PixelFormatTag<kTexFormatRG16, 2>()); return true;
        case kTexFormatR8: visit(PixelFormatTag<kTexFormatR8, 1>()); return true;
        case kTexFormatR16: visit(PixelFormatTag<kTexFormatR16, 2>()); return true;
        case kTexFormatRHalf: visit(PixelFormatTag<kTexFormatRHalf, 2>()); return true;
        case kTexFormatRFloat: visit(PixelFormatTag<kTexFormatRFloat, 4>()); return true;
        case kTexFormatRGFloat: visit(PixelFormatTag<kTexFormatRGFloat, 8>()); return true;
        case kTexFormatRGBAFloat: visit(PixelFormatTag<kTexFormatRGBAFloat, 16>()); return true;
        case kTexFormatRGB9e5Float: visit(PixelFormatTag<kTexFormatRGB9e5Float, 4>()); return true;
        default: return false;
    }
}

bool IsRectWriteFormat(int32_t format)
{
    return VisitRectWriteFormat(format, [](auto) {});
}

template<class Tag>
void ReadRect32Loop(const uint8_t* pixels, int width, int x, int y, int w, int h, ColorRGBA32* out)
{
    constexpr int bpp = Tag::bytesPerPixel;
    for (int j = 0; j < h; ++j)
    {
        const uint8_t* row = pixels + (int64_t(y + j) * width + x) * bpp;
        ColorRGBA32* dst = out + int64_t(j) * w;
        if constexpr (Tag::format == kTexFormatRGBA32)
            std::memcpy(dst, row, size_t(w) * 4);
        else
            for (int i = 0; i < w; ++i)
                dst[i] = ReadTexel32(row + int64_t(i) * bpp, Tag::format);
    }
}

template<class Tag>
void ReadRectLoop(const uint8_t* pixels, int width, int x, int y, int w, int h, ColorRGBAf* out)
{
    constexpr int bpp = Tag::bytesPerPixel;
    for (int j = 0; j < h; ++j)
    {
        const uint8_t* row = pixels + (int64_t(y + j) * width + x) * bpp;
        ColorRGBAf* dst = out + int64_t(j) * w;
        if constexpr (Tag::format == kTexFormatRGBAFloat)
            std::memcpy(dst, row, size_t(w) * 16);
        else
            for (int i = 0; i < w; ++i)
                dst[i] = ReadTexel(row + int64_t(i) * bpp, Tag::format);
    }
}

template<class Tag>
void WriteRectLoop(uint8_t* pixels, int width, int x, int y, int w, int h, const ColorRGBAf* colors)
{
    constexpr int bpp = Tag::bytesPerPixel;
    for (int j = 0; j < h; ++j)
    {
        uint8_t* row = pixels + (int64_t(y + j) * width + x) * bpp;
        const ColorRGBAf* src = colors + int64_t(j) * w;
        for (int i = 0; i < w; ++i)
            WriteTexel(row + int64_t(i) * bpp, Tag::format, src[i]);
    }
}
} // namespace

bool ReadImageRect32(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, ColorRGBA32* out)
{
    if (!CheckPixelReadRectangle(width, height, format, x, y, w, h))
        return false;
    if (IsPartiallyDecodableFormat(format))
        return ReadPixelCompressedRect32(pixels, width, height, format, x, y, w, h, out);
    if (!VisitRectReadFormat(format, [](auto) {}))
    {
        ErrorString(kPixelReadUnsupportedMessage);
        return false;
    }
    if (pixels == nullptr)
        return false;
    return VisitRectReadFormat(format, [&](auto tag) { ReadRect32Loop<decltype(tag)>(pixels, width, x, y, w, h, out); });
}

bool ReadImageRect(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, ColorRGBAf* out)
{
    if (!CheckPixelReadRectangle(width, height, format, x, y, w, h))
        return false;
    if (IsPartiallyDecodableFormat(format))
    {
        DecodedRegion region = DecodeCompressedRegion(pixels, width, height, format, x, y, w, h);
        if (region.pixels == nullptr)
            return false;
        int ox = x % region.blockEdge, oy = y % region.blockEdge;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
            {
                const uint8_t* p = region.pixels + (int64_t(oy + j) * region.width + ox + i) * 4;
                out[int64_t(j) * w + i] = ColorRGBA32(p[0], p[1], p[2], p[3]).ToColorRGBAf();
            }
        region.Free();
        return true;
    }
    if (!VisitRectReadFormat(format, [](auto) {}))
    {
        ErrorString(kPixelReadUnsupportedMessage);
        return false;
    }
    if (pixels == nullptr)
        return false;
    return VisitRectReadFormat(format, [&](auto tag) { ReadRectLoop<decltype(tag)>(pixels, width, x, y, w, h, out); });
}

bool WriteImageRect(uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, int64_t arrayLength, const ColorRGBAf* colors)
{
    if (!IsRectWriteFormat(format))
    {
        ErrorString(kPixelWriteUnsupportedMessage);
        return false;
    }
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (arrayLength < int64_t(w) * h)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (pixels == nullptr)
        return false;
    return VisitRectWriteFormat(format, [&](auto tag) { WriteRectLoop<decltype(tag)>(pixels, width, x, y, w, h, colors); });
}

void DecodedRegion::Free()
{
    REDER_FREE(kMemTempAlloc, pixels);
    pixels = nullptr;
}

DecodedRegion DecodeCompressedRegion(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h)
{
    DecodedRegion region;
    const int32_t plain = format;
    bool whole = x == 0 && y == 0 && w == width && h == height;
    if (pixels == nullptr || width <= 0 || height <= 0 || !IsPartiallyDecodableFormat(format))
        return region;
    if (whole || IsPixelAccessPVRTCFormat(plain))
    {
        region.blockEdge = GetCompressedBlockEdge(plain);
        region.width = width;
        region.height = height;
        region.pixels = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTempAlloc, size_t(ComputeTextureFormatImageSize(width, height, kTexFormatRGBA32)), 16));
        if (!DecompressTextureData(plain, kTexFormatRGBA32, width, height, pixels, width, height, region.pixels))
            region.Free();
        return region;
    }
    int e = GetCompressedBlockEdge(plain);
    region.blockEdge = e;
    int x0 = x / e * e, y0 = y / e * e;
    region.width = (x + w + e - 1) / e * e - x0;
    region.height = (y + h + e - 1) / e * e - y0;
    region.pixels = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTempAlloc, size_t(ComputeTextureFormatImageSize(region.width, region.height, kTexFormatRGBA32)), 16));
    uint64_t rowOfBlocks = ComputeTextureFormatImageSize(width, e, plain);
    uint64_t blocksLeft = ComputeTextureFormatImageSize(x0, e, plain);
    for (int k = 0; k * e < region.height; ++k)
    {
        const uint8_t* source = pixels + uint64_t(y0 / e + k) * rowOfBlocks + blocksLeft;
        uint8_t* destination = region.pixels + int64_t(k) * e * region.width * 4;
        if (!DecompressTextureData(plain, kTexFormatRGBA32, region.width, e, source, region.width, e, destination))
        {
            region.Free();
            return region;
        }
    }
    return region;
}

Vector4f ComputeDecodeConstants(int32_t usageMode, bool linear)
{
    switch (usageMode)
    {
        case 2: case 5: case 9: return Vector4f(linear ? 34.493244f : 5.0f, linear ? 2.2f : 1.0f, 0.0f, 1.0f);
        case 1: case 7: return Vector4f(linear ? 4.5947938f : 2.0f, 1.0f, 0.0f, 0.0f);
        case 4: return Vector4f(2.0f, 1.0f, -1.0f, 0.0f);
        default: return Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}

Vector4f ComputeScaledDecodeConstants(int32_t usageMode, bool sRGBInLinearSpace, bool linearColorSpace, float intensity)
{
    Vector4f result(1.0f, 1.0f, 0.0f, 0.0f);
    float i = linearColorSpace ? GammaToLinearSpace(intensity) : intensity;
    switch (usageMode)
    {
        case 0: result.x = i; break;
        case 1: case 7: result.x = sRGBInLinearSpace ? GammaToLinearSpace(2.0f * intensity) : 2.0f * intensity; break;
        case 2: case 5: case 9:
            result.w = 1.0f;
            if (sRGBInLinearSpace)
            {
                result.x = GammaToLinearSpace(intensity) * 34.493244f;
                result.y = 2.2f;
            }
            else
                result.x = 5.0f * i;
            break;
        case 4: result.x = 2.0f; result.z = -1.0f; break;
        default: result.x = 1.0f; break;
    }
    return result;
}
