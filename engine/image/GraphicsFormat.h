// The graphics formats (0 to 146) and their constant description table, which every back end
// and the texture code index by format value.
#pragma once
#include <cstdint>

using GraphicsFormat = uint32_t;
inline constexpr uint32_t kGraphicsFormatTableSize = 147;

enum FormatDescriptionFlags : uint32_t
{
    kFormatCompressed = 0x1,
    kFormatPacked = 0x2,
    kFormatSRGB = 0x4,
    kFormatNormalized = 0x8,
    kFormatUnsigned = 0x10,
    kFormatSigned = 0x20,
    kFormatInteger = 0x40,
    kFormatFloat = 0x80,
    kFormatDepth = 0x100,
    kFormatStencil = 0x200,
    kFormatWholeBlockMinimum = 0x400,
    kFormatBlendable = 0x1000,
};

// Component slot sources.
enum FormatSwizzle : uint32_t
{
    kSwizzleR = 0,
    kSwizzleG = 1,
    kSwizzleB = 2,
    kSwizzleA = 3,
    kSwizzleZero = 4,
    kSwizzleOne = 5,
};

struct FormatDescription
{
    uint8_t blockSize;          // bytes per block (per pixel for one-pixel blocks)
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockDepth;
    uint32_t swizzle[4];
    GraphicsFormat fallback;    // 0 ends the chain
    uint32_t textureFormat;     // 0: none
    uint32_t renderTextureFormat;   // 29: none
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* displayName;
    const char* baseName;       // read only for packed and compressed formats
    uint32_t flags;
};

// The description of a format; the value must be below kGraphicsFormatTableSize.
const FormatDescription& GetFormatDescription(GraphicsFormat format);

inline bool HasFormatFlag(GraphicsFormat format, uint32_t flag) { return (GetFormatDescription(format).flags & flag) != 0; }
inline bool IsCompressedFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatCompressed); }
inline bool IsSRGBGraphicsFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatSRGB); }
// The largest of the block's width, height and depth in pixels; 1 for uncompressed formats.
int GetFormatBlockSize(GraphicsFormat format);
// floor(log2(largest dimension)) + 1.
int MipCountForSize(int width, int height, int depth);
