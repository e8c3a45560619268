// Reading and writing pixels and pixel rectangles of raw images in each texture format, bilinear
// sampling, and the constants shaders decode colour-encoded textures with. Rows of the raw images
// are GetRowBytes(width, format) apart; rectangles are row-major, row 0 first.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector4.h"

class ImageReference;

ColorRGBA32 ReadPixelColor32(const uint8_t* pixel, int32_t format);
ColorRGBAf ReadPixelColor(const uint8_t* pixel, int32_t format);
// False (and nothing written) for formats without a pixel layout.
bool WritePixelColor(uint8_t* pixel, int32_t format, const ColorRGBAf& color);
// Formats ReadPixelColor and WritePixelColor handle.
bool HasPixelLayout(int32_t format);

// Out-of-range coordinates are clamped (flag set) or repeated per axis.
void WriteImagePixel(ImageReference& image, int x, int y, bool clampX, bool clampY, const ColorRGBAf& color);
ColorRGBAf ReadImagePixel(const uint8_t* pixels, int width, int height, int32_t format, bool clampX, bool clampY, int x, int y);
ColorRGBAf SampleImageBilinear(const uint8_t* pixels, int width, int height, int32_t format, bool clampX, bool clampY, float u, float v);

// The size and bounds checks of a pixel rectangle; logs the refusal and answers false.
bool CheckPixelRectangleInBounds(int width, int height, int x, int y, int w, int h);
bool ReadImageRect(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, ColorRGBAf* out);
bool ReadImageRect32(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, ColorRGBA32* out);
bool WriteImageRect(uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h, int64_t arrayLength, const ColorRGBAf* colors);

// Compressed formats a region of which can be decoded on its own (PVRTC only as a whole image).
bool IsPartiallyDecodableFormat(int32_t format);

// The RGBA32 pixels of the whole blocks around a region, taken from the temporary allocator;
// the caller copies from (x mod edge, y mod edge) and calls Free.
struct DecodedRegion
{
    uint8_t* pixels = nullptr;
    int blockEdge = 0;
    int width = 0;
    int height = 0;
    void Free();
};
DecodedRegion DecodeCompressedRegion(const uint8_t* pixels, int width, int height, int32_t format, int x, int y, int w, int h);

// Shader decode constants of a usage mode (RGBM, double-LDR, plain normal map, plain).
Vector4f ComputeDecodeConstants(int32_t usageMode, bool linear);
Vector4f ComputeScaledDecodeConstants(int32_t usageMode, bool sRGBInLinearSpace, bool linearColorSpace, float intensity);
