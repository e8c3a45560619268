// The graphics formats (0 to 146) and their constant description table, which every back end
// and the texture code index by format value.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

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

inline int GetBlockSize(GraphicsFormat format) { return GetFormatDescription(format).blockSize; }
inline int GetComponentCount(GraphicsFormat format) { return GetFormatDescription(format).colorComponents; }
inline int GetAlphaComponentCount(GraphicsFormat format) { return GetFormatDescription(format).alphaComponents; }
inline bool IsDepthFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatDepth); }
inline bool IsStencilFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatStencil); }
inline bool IsFloatFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatFloat); }
inline bool IsIntegerFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatInteger); }
inline bool IsSRGBFormat(GraphicsFormat format) { return HasFormatFlag(format, kFormatSRGB); }
inline int GetTextureFormat(GraphicsFormat format) { return int(GetFormatDescription(format).textureFormat); }
inline int GetRenderTextureFormat(GraphicsFormat format) { return int(GetFormatDescription(format).renderTextureFormat); }

// Floating point with 2 (half) or 4 bytes per component.
bool IsHalfFormat(GraphicsFormat format);
bool IsFloat32Format(GraphicsFormat format);
// The 16-bit packed colour rows (66 to 72), whose component slots the GLES back end ignores.
bool Is16BitPackedFormat(GraphicsFormat format);
// The block's largest edge for formats that need whole blocks, else 1.
int GetMinimumDimension(GraphicsFormat format);
int GetRowSize(int width, GraphicsFormat format);
// Bytes of one 2D image (0 for an empty one), and of `depth` such images.
uint64_t ComputeImageByteSize(int width, int height, GraphicsFormat format);
uint64_t ComputeImageByteSize(int width, int height, int depth, GraphicsFormat format);

// The render texture formats are their own type so both mappings can share the name.
enum class RenderTextureFormat : int32_t {};
inline constexpr int32_t kRenderTextureFormatCount = 29;
// Texture format values 0..65; render texture formats 0..28. Others give 0.
GraphicsFormat GetGraphicsFormat(int32_t textureFormat, bool sRGB);
GraphicsFormat GetGraphicsFormat(RenderTextureFormat renderTextureFormat, bool sRGB);
bool IsCompressedTextureFormat(int32_t textureFormat);

// The display name used in warnings ("RGBA8 sRGB", "RGB Compressed DXT1 UNorm", "YUV").
core::string GetFormatString(GraphicsFormat format);
// Warns on the console that a compressed format is uploaded through its fallback.
void LogDecompressingFormat(GraphicsFormat format);

// Converts `imageCount` images of width x height; compressed sources decode their first image.
// Row bytes are those of the destination; the second form derives them from the width.
void ConvertImage(GraphicsFormat sourceFormat, const void* source, GraphicsFormat destinationFormat, void* destination,
                  int destinationRowBytes, int width, int height, int imageCount);
void ConvertImage(GraphicsFormat sourceFormat, const void* source, GraphicsFormat destinationFormat, void* destination,
                  int width, int height, int imageCount);

// Usage bits paired with sample counts: (3, 1), (9, 2), (10, 4), (11, 8).
struct SampleCountUsage
{
    int usage;
    int samples;
};
SampleCountUsage GetSampleCountUsage(int index);
int GetSampleCountIndex(int samples);
