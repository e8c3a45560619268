#include "engine/image/GraphicsFormat.h"
#include <algorithm>
#include <array>
#include <string>
#include "engine/core/logging/LogAssert.h"
#include "engine/image/ImageBlit.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureDecompression.h"

namespace
{
// Channel letters as the table spells them: R, G, B, A, 0 and 1.
constexpr uint32_t GraphicsFormatSlotOf(char c)
{
    switch (c)
    {
        case 'R': return kSwizzleR;
        case 'G': return kSwizzleG;
        case 'B': return kSwizzleB;
        case 'A': return kSwizzleA;
        case '0': return kSwizzleZero;
        default: return kSwizzleOne;
    }
}

constexpr FormatDescription Row(const char* name, uint8_t bytes, uint8_t w, uint8_t h, uint8_t d, const char* channels,
                                GraphicsFormat fallback, uint32_t textureFormat, uint32_t renderTextureFormat,
                                uint8_t colour, uint8_t alpha, const char* baseName, uint32_t flags)
{
    return FormatDescription{bytes, w, h, d,
                             {GraphicsFormatSlotOf(channels[0]), GraphicsFormatSlotOf(channels[1]), GraphicsFormatSlotOf(channels[2]), GraphicsFormatSlotOf(channels[3])},
                             fallback, textureFormat, renderTextureFormat, colour, alpha, name, baseName, flags};
}

// Rows 1 to 52: thirteen groups of R, RG, RGB, RGBA.
struct GraphicsFormatGroup
{
    uint8_t componentBytes;
    uint32_t flags;
    GraphicsFormat fallbackOfFirstThree;
    GraphicsFormat fallbackOfFourth;
};
constexpr GraphicsFormatGroup kGraphicsFormatGroups[13] = {
    {1, 0x1C, 4, 0}, {1, 0x18, 8, 0}, {1, 0x28, 12, 0}, {1, 0x50, 16, 0}, {1, 0x60, 20, 0},
    {2, 0x18, 24, 0}, {2, 0x28, 28, 0}, {2, 0x50, 32, 0}, {2, 0x60, 36, 0},
    {4, 0x50, 0, 0}, {4, 0x60, 0, 0}, {2, 0xA0, 48, 52}, {4, 0xA0, 52, 0},
};
constexpr const char* kGraphicsFormatGroupNames[52] = {
    "R8 sRGB", "RG8 sRGB", "RGB8 sRGB", "RGBA8 sRGB", "R8 UNorm", "RG8 UNorm", "RGB8 UNorm", "RGBA8 UNorm",
    "R8 SNorm", "RG8 SNorm", "RGB8 SNorm", "RGBA8 SNorm", "R8 UInt", "RG8 UInt", "RGB8 UInt", "RGBA8 UInt",
    "R8 SInt", "RG8 SInt", "RGB8 SInt", "RGBA8 SInt", "R16 UNorm", "RG16 UNorm", "RGB16 UNorm", "RGBA16 UNorm",
    "R16 SNorm", "RG16 SNorm", "RGB16 SNorm", "RGBA16 SNorm", "R16 UInt", "RG16 UInt", "RGB16 UInt", "RGBA16 UInt",
    "R16 SInt", "RG16 SInt", "RGB16 SInt", "RGBA16 SInt", "R32 UInt", "RG32 UInt", "RGB32 UInt", "RGBA32 UInt",
    "R32 SInt", "RG32 SInt", "RGB32 SInt", "RGBA32 SInt", "R16 SFloat", "RG16 SFloat", "RGB16 SFloat", "RGBA16 SFloat",
    "R32 SFloat", "RG32 SFloat", "RGB32 SFloat", "RGBA32 SFloat",
};
constexpr const char* kGraphicsFormatGroupChannels[4] = {"R001", "RG01", "RGB1", "RGBA"};

constexpr uint32_t GroupTextureFormat(GraphicsFormat f)
{
    switch (f)
    {
        case 1: case 5: return 63;
        case 2: case 6: return 62;
        case 3: case 7: return 3;
        case 4: case 8: return 4;
        case 21: return 9;
        case 45: return 15;
        case 46: return 16;
        case 48: return 17;
        case 49: return 18;
        case 50: return 19;
        case 51: return 23;
        case 52: return 20;
        default: return 0;
    }
}

constexpr uint32_t GroupRenderTextureFormat(GraphicsFormat f)
{
    switch (f)
    {
        case 1: case 5: return 16;
        case 2: case 6: return 25;
        case 4: case 8: return 0;
        case 21: return 28;
        case 22: return 23;
        case 24: return 10;
        case 32: return 24;
        case 41: return 19;
        case 42: return 18;
        case 44: return 17;
        case 45: return 15;
        case 46: return 13;
        case 48: return 2;
        case 49: return 14;
        case 50: return 12;
        case 52: return 11;
        default: return 29;
    }
}

constexpr FormatDescription GroupRow(GraphicsFormat f)
{
    const GraphicsFormatGroup& group = kGraphicsFormatGroups[(f - 1) / 4];
    const uint8_t components = uint8_t((f - 1) % 4 + 1);
    const bool blendable = f == 4 || f == 8 || f == 48 || f == 52;
    return Row(kGraphicsFormatGroupNames[f - 1], uint8_t(group.componentBytes * components), 1, 1, 1,
               kGraphicsFormatGroupChannels[components - 1],
               components == 4 ? group.fallbackOfFourth : group.fallbackOfFirstThree,
               GroupTextureFormat(f), GroupRenderTextureFormat(f), std::min<uint8_t>(components, 3),
               components == 4 ? 1 : 0, "", group.flags | (blendable ? kFormatBlendable : 0u));
}

constexpr FormatDescription kGraphicsFormatListedRows[] = {
    Row("Luminance8 UNorm", 1, 1, 1, 1, "000R", 8, 0, 29, 1, 0, "", 0x18),
    Row("Alpha8 UNorm", 1, 1, 1, 1, "000R", 8, 1, 29, 0, 1, "", 0x18),
    Row("Alpha16 UNorm", 2, 1, 1, 1, "000R", 54, 0, 29, 0, 1, "", 0x18),
    Row("BGR8 sRGB", 3, 1, 1, 1, "BGR1", 3, 8, 29, 3, 0, "", 0x1C),
    Row("BGRA8 sRGB", 4, 1, 1, 1, "BGRA", 4, 14, 20, 3, 1, "", 0x101C),
    Row("BGR8 UNorm", 3, 1, 1, 1, "BGR1", 7, 8, 29, 3, 0, "", 0x18),
    Row("BGRA8 UNorm", 4, 1, 1, 1, "BGRA", 8, 14, 20, 3, 1, "", 0x18),
    Row("BGR8 SNorm", 3, 1, 1, 1, "BGR1", 11, 0, 29, 3, 0, "", 0x28),
    Row("BGRA8 SNorm", 4, 1, 1, 1, "BGRA", 12, 0, 29, 3, 1, "", 0x28),
    Row("BGR8 UInt", 3, 1, 1, 1, "BGR1", 15, 0, 29, 3, 0, "", 0x50),
    Row("BGRA8 UInt", 4, 1, 1, 1, "BGRA", 16, 0, 29, 3, 1, "", 0x50),
    Row("BGR8 SInt", 3, 1, 1, 1, "BGR1", 19, 0, 29, 3, 0, "", 0x60),
    Row("BGRA8 SInt", 4, 1, 1, 1, "BGRA", 20, 0, 29, 3, 1, "", 0x60),
    Row("RGBA4 UNorm", 2, 1, 1, 1, "RGBA", 8, 13, 29, 3, 1, "RGBA4", 0x101A),
    Row("BGRA4 UNorm", 2, 1, 1, 1, "BGRA", 66, 2, 5, 3, 1, "BGRA4", 0x101A),
    Row("R5G6B5 UNorm", 2, 1, 1, 1, "RGB1", 7, 0, 29, 3, 0, "R5G6B5", 0x101A),
    Row("B5G6B5 UNorm", 2, 1, 1, 1, "RGB1", 68, 7, 4, 3, 0, "B5G6B5", 0x101A),
    Row("RGB5A1 UNorm", 2, 1, 1, 1, "RGBA", 8, 0, 29, 3, 1, "RGB5A1", 0x101A),
    Row("BGR5A1 UNorm", 2, 1, 1, 1, "BGRA", 70, 0, 6, 3, 1, "BGR5A1", 0x101A),
    Row("A1RGB5 UNorm", 2, 1, 1, 1, "RGBA", 71, 0, 29, 3, 1, "A1RGB5", 0x101A),
    Row("RGB9E5 UFloat", 4, 1, 1, 1, "RGB1", 47, 22, 29, 3, 0, "RGB9E5", 0x92),
    Row("RG11B10 UFloat", 4, 1, 1, 1, "RGB1", 47, 0, 22, 3, 0, "RG11B10", 0x92),
    Row("RGB10A2 UNorm", 4, 1, 1, 1, "RGBA", 0, 0, 8, 3, 1, "RGB10A2", 0x1A),
    Row("RGB10A2 UInt", 4, 1, 1, 1, "RGBA", 0, 0, 29, 3, 1, "RGB10A2", 0x52),
    Row("RGB10A2 SInt", 4, 1, 1, 1, "RGBA", 0, 0, 29, 3, 1, "RGB10A2", 0x62),
    Row("BGR10A2 UNorm", 4, 1, 1, 1, "BGRA", 75, 0, 8, 3, 1, "BGR10A2", 0x1A),
    Row("BGR10A2 UInt", 4, 1, 1, 1, "BGRA", 76, 0, 29, 3, 1, "BGR10A2", 0x52),
    Row("BGR10A2 SInt", 4, 1, 1, 1, "BGRA", 77, 0, 29, 3, 1, "BGR10A2", 0x62),
    Row("BGR10A2XR sRGB", 4, 1, 1, 1, "BGRA", 0, 0, 29, 3, 1, "BGR10A2XR", 0x1E),
    Row("BGR10A2XR UNorm", 4, 1, 1, 1, "BGRA", 0, 0, 29, 3, 1, "BGR10A2XR", 0x1A),
    Row("BGR10XR sRGB", 4, 1, 1, 1, "BGR1", 0, 0, 29, 3, 0, "BGR10XR", 0x1E),
    Row("BGR10XR UNorm", 4, 1, 1, 1, "BGR1", 0, 0, 27, 3, 0, "BGR10XR", 0x1A),
    Row("BGRA10XR sRGB", 8, 1, 1, 1, "BGRA", 0, 0, 29, 3, 1, "BGRA10XR", 0x1E),
    Row("BGRA10XR UNorm", 8, 1, 1, 1, "BGRA", 0, 0, 26, 3, 1, "BGRA10XR", 0x1A),
    Row("ARGB8 sRGB", 4, 1, 1, 1, "ARGB", 4, 5, 29, 3, 1, "", 0x1C),
    Row("ARGB8 UNorm", 4, 1, 1, 1, "ARGB", 8, 5, 29, 3, 1, "", 0x18),
    Row("ARGB32 SFloat", 16, 1, 1, 1, "ARGB", 52, 6, 29, 3, 1, "", 0xA0),
    Row("D16 UNorm", 2, 1, 1, 1, "RGBA", 0, 0, 29, 1, 0, "D16 UNorm", 0x10A),
    Row("D24 UNorm", 3, 1, 1, 1, "RGBA", 0, 0, 29, 1, 0, "D24 UNorm", 0x10A),
    Row("D24 UNorm S8 UInt", 4, 1, 1, 1, "RGBA", 0, 0, 29, 2, 0, "D24 UNorm S8 UInt", 0x30A),
    Row("D32 SFloat", 4, 1, 1, 1, "RGBA", 0, 0, 29, 1, 0, "D32 SFloat", 0x182),
    Row("D32 SFloat S8 UInt", 8, 1, 1, 1, "RGBA", 0, 0, 29, 2, 0, "D32 SFloat S8 UInt", 0x382),
    Row("S8 UInt", 1, 1, 1, 1, "RGBA", 0, 0, 29, 1, 0, "S8 UInt", 0x242),
    Row("RGB Compressed DXT1 sRGB", 8, 4, 4, 1, "RGB1", 4, 10, 29, 3, 0, "DXT1", 0x1D),
    Row("RGB Compressed DXT1 UNorm", 8, 4, 4, 1, "RGB1", 8, 10, 29, 3, 0, "DXT1", 0x19),
    Row("RGBA Compressed DXT3 sRGB", 16, 4, 4, 1, "RGBA", 4, 11, 29, 3, 1, "DXT3", 0x1D),
    Row("RGBA Compressed DXT3 UNorm", 16, 4, 4, 1, "RGBA", 8, 11, 29, 3, 1, "DXT3", 0x19),
    Row("RGBA Compressed DXT5 sRGB", 16, 4, 4, 1, "RGBA", 4, 12, 29, 3, 1, "DXT5", 0x1D),
    Row("RGBA Compressed DXT5 UNorm", 16, 4, 4, 1, "RGBA", 8, 12, 29, 3, 1, "DXT5", 0x19),
    Row("R Compressed BC4 UNorm", 8, 4, 4, 1, "R001", 8, 26, 29, 1, 0, "BC4", 0x19),
    Row("R Compressed BC4 SNorm", 8, 4, 4, 1, "R001", 12, 0, 29, 1, 0, "BC4", 0x29),
    Row("RG Compressed BC5 UNorm", 16, 4, 4, 1, "RG01", 8, 27, 29, 2, 0, "BC5", 0x19),
    Row("RG Compressed BC5 SNorm", 16, 4, 4, 1, "RG01", 12, 0, 29, 2, 0, "BC5", 0x29),
    Row("RGB Compressed BC6H UFloat", 16, 4, 4, 1, "RGB1", 48, 24, 29, 3, 0, "BC6H", 0x91),
    Row("RGB Compressed BC6H SFloat", 16, 4, 4, 1, "RGB1", 48, 0, 29, 3, 0, "BC6H", 0xA1),
    Row("RGBA Compressed BC7 sRGB", 16, 4, 4, 1, "RGBA", 4, 25, 29, 3, 1, "BC7", 0x1D),
    Row("RGBA Compressed BC7 UNorm", 16, 4, 4, 1, "RGBA", 8, 25, 29, 3, 1, "BC7", 0x19),
    Row("RGB Compressed PVRTC 2BPP sRGB", 32, 16, 8, 1, "RGB1", 4, 30, 29, 3, 0, "PVRTC 2BPP", 0x41D),
    Row("RGB Compressed PVRTC 2BPP UNorm", 32, 16, 8, 1, "RGB1", 8, 30, 29, 3, 0, "PVRTC 2BPP", 0x419),
    Row("RGB Compressed PVRTC 4BPP sRGB", 32, 8, 8, 1, "RGB1", 4, 32, 29, 3, 0, "PVRTC 4BPP", 0x41D),
    Row("RGB Compressed PVRTC 4BPP UNorm", 32, 8, 8, 1, "RGB1", 8, 32, 29, 3, 0, "PVRTC 4BPP", 0x419),
    Row("RGBA Compressed PVRTC 2BPP sRGB", 32, 16, 8, 1, "RGBA", 4, 31, 29, 3, 1, "PVRTC 2BPP", 0x41D),
    Row("RGBA Compressed PVRTC 2BPP UNorm", 32, 16, 8, 1, "RGBA", 8, 31, 29, 3, 1, "PVRTC 2BPP", 0x419),
    Row("RGBA Compressed PVRTC 4BPP sRGB", 32, 8, 8, 1, "RGBA", 4, 33, 29, 3, 1, "PVRTC 4BPP", 0x41D),
    Row("RGBA Compressed PVRTC 4BPP UNorm", 32, 8, 8, 1, "RGBA", 8, 33, 29, 3, 1, "PVRTC 4BPP", 0x419),
    Row("RGB Compressed ETC UNorm", 8, 4, 4, 1, "RGB1", 8, 34, 29, 3, 0, "ETC", 0x419),
    Row("RGB Compressed ETC2 sRGB", 8, 4, 4, 1, "RGB1", 4, 45, 29, 3, 0, "ETC2", 0x41D),
    Row("RGB Compressed ETC2 UNorm", 8, 4, 4, 1, "RGB1", 8, 45, 29, 3, 0, "ETC2", 0x419),
    Row("RGBA Compressed ETC2 punchthrough sRGB", 8, 4, 4, 1, "RGBA", 4, 46, 29, 3, 1, "ETC2 punchthrough", 0x41D),
    Row("RGBA Compressed ETC2 punchthrough UNorm", 8, 4, 4, 1, "RGBA", 8, 46, 29, 3, 1, "ETC2 punchthrough", 0x419),
    Row("RGBA Compressed ETC2 sRGB", 16, 4, 4, 1, "RGBA", 4, 47, 29, 3, 1, "ETC2", 0x41D),
    Row("RGBA Compressed ETC2 UNorm", 16, 4, 4, 1, "RGBA", 8, 47, 29, 3, 1, "ETC2", 0x419),
    Row("R Compressed EAC UNorm", 8, 4, 4, 1, "R001", 5, 41, 29, 1, 0, "EAC", 0x419),
    Row("R Compressed EAC SNorm", 8, 4, 4, 1, "R001", 10, 42, 29, 1, 0, "EAC", 0x429),
    Row("RG Compressed EAC UNorm", 16, 4, 4, 1, "RG01", 6, 43, 29, 2, 0, "EAC", 0x419),
    Row("RG Compressed EAC SNorm", 16, 4, 4, 1, "RG01", 10, 44, 29, 2, 0, "EAC", 0x429),
    Row("RGBA Compressed ASTC4X4 sRGB", 16, 4, 4, 1, "RGBA", 4, 48, 29, 3, 1, "ASTC4X4", 0x1D),
    Row("RGBA Compressed ASTC4X4 UNorm", 16, 4, 4, 1, "RGBA", 8, 48, 29, 3, 1, "ASTC4X4", 0x19),
    Row("RGBA Compressed ASTC5X5 sRGB", 16, 5, 5, 1, "RGBA", 4, 49, 29, 3, 1, "ASTC5X5", 0x1D),
    Row("RGBA Compressed ASTC5X5 UNorm", 16, 5, 5, 1, "RGBA", 8, 49, 29, 3, 1, "ASTC5X5", 0x19),
    Row("RGBA Compressed ASTC6X6 sRGB", 16, 6, 6, 1, "RGBA", 4, 50, 29, 3, 1, "ASTC6X6", 0x1D),
    Row("RGBA Compressed ASTC6X6 UNorm", 16, 6, 6, 1, "RGBA", 8, 50, 29, 3, 1, "ASTC6X6", 0x19),
    Row("RGBA Compressed ASTC8X8 sRGB", 16, 8, 8, 1, "RGBA", 4, 51, 29, 3, 1, "ASTC8X8", 0x1D),
    Row("RGBA Compressed ASTC8X8 UNorm", 16, 8, 8, 1, "RGBA", 8, 51, 29, 3, 1, "ASTC8X8", 0x19),
    Row("RGBA Compressed ASTC10X10 sRGB", 16, 10, 10, 1, "RGBA", 4, 52, 29, 3, 1, "ASTC10X10", 0x1D),
    Row("RGBA Compressed ASTC10X10 UNorm", 16, 10, 10, 1, "RGBA", 8, 52, 29, 3, 1, "ASTC10X10", 0x19),
    Row("RGBA Compressed ASTC12X12 sRGB", 16, 12, 12, 1, "RGBA", 4, 53, 29, 3, 1, "ASTC12X12", 0x1D),
    Row("RGBA Compressed ASTC12X12 UNorm", 16, 12, 12, 1, "RGBA", 8, 53, 29, 3, 1, "ASTC12X12", 0x19),
    Row("YUV", 2, 2, 2, 2, "0001", 0, 21, 29, 3, 0, "", 0x0),
    Row("RGBA4 UNorm", 2, 1, 1, 1, "RGBA", 66, 13, 7, 3, 1, "RGBA4", 0x1A),
    Row("RGBA4 UNorm", 2, 1, 1, 1, "RGBA", 66, 13, 9, 3, 1, "RGBA4", 0x1A),
    Row("RGBA4", 2, 1, 1, 1, "RGBA", 66, 13, 1, 3, 1, "RGBA4", 0x11A),
    Row("RGBA4", 2, 1, 1, 1, "RGBA", 66, 13, 3, 3, 1, "RGBA4", 0x11A),
    Row("YUV", 2, 2, 2, 2, "0001", 0, 0, 21, 3, 0, "", 0x0),
};
static_assert(sizeof(kGraphicsFormatListedRows) / sizeof(kGraphicsFormatListedRows[0]) == kGraphicsFormatTableSize - 53);

constexpr std::array<FormatDescription, kGraphicsFormatTableSize> BuildGraphicsFormatTable()
{
    std::array<FormatDescription, kGraphicsFormatTableSize> table{};
    table[0] = Row("None", 0, 0, 0, 0, "0001", 0, 0, 29, 0, 0, "", 0);
    for (GraphicsFormat f = 1; f <= 52; ++f)
        table[f] = GroupRow(f);
    for (GraphicsFormat f = 53; f < kGraphicsFormatTableSize; ++f)
        table[f] = kGraphicsFormatListedRows[f - 53];
    return table;
}

constexpr std::array<FormatDescription, kGraphicsFormatTableSize> kGraphicsFormatTable = BuildGraphicsFormatTable();
} // namespace

const FormatDescription& GetFormatDescription(GraphicsFormat format)
{
    return kGraphicsFormatTable[format];
}

int GetFormatBlockSize(GraphicsFormat format)
{
    const FormatDescription& d = kGraphicsFormatTable[format];
    if ((d.flags & kFormatCompressed) == 0)
        return 1;
    return std::max({int(d.blockWidth), int(d.blockHeight), int(d.blockDepth)});
}

int MipCountForSize(int width, int height, int depth)
{
    int largest = std::max({width, height, depth, 1});
    int count = 1;
    while (largest > 1)
    {
        largest >>= 1;
        ++count;
    }
    return count;
}

bool IsHalfFormat(GraphicsFormat format)
{
    const FormatDescription& d = kGraphicsFormatTable[format];
    int components = d.colorComponents + d.alphaComponents;
    return (d.flags & kFormatFloat) != 0 && components != 0 && d.blockSize / components == 2;
}

bool IsFloat32Format(GraphicsFormat format)
{
    const FormatDescription& d = kGraphicsFormatTable[format];
    int components = d.colorComponents + d.alphaComponents;
    return (d.flags & kFormatFloat) != 0 && components != 0 && d.blockSize / components == 4;
}

bool Is16BitPackedFormat(GraphicsFormat format)
{
    const FormatDescription& d = kGraphicsFormatTable[format];
    return d.colorComponents >= 3 && d.blockSize == 2 && format <= 140;
}

int GetMinimumDimension(GraphicsFormat format)
{
    const FormatDescription& d = kGraphicsFormatTable[format];
    if ((d.flags & kFormatWholeBlockMinimum) == 0)
        return 1;
    return std::max({int(d.blockWidth), int(d.blockHeight), int(d.blockDepth)});
}

int GetRowSize(int width, GraphicsFormat format)
{
    const FormatDescription& d = kGraphicsFormatTable[format];
    if (d.blockWidth == 0)
        return 0;
    return width * int(d.blockSize) / int(d.blockWidth);
}

uint64_t ComputeImageByteSize(int width, int height, GraphicsFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const FormatDescription& d = kGraphicsFormatTable[format];
    int minimum = GetMinimumDimension(format);
    uint64_t w = uint64_t(std::max(width, minimum));
    uint64_t h = uint64_t(std::max(height, minimum));
    // PVRTC by its bits per pixel over at least one table block. ETC and EAC are counted in whole
    // 4x4 blocks below: a bits-per-pixel size (13 bytes for 5x5) would not hold the blocks a
    // decoder reads.
    if (format >= 110 && format <= 117)
    {
        uint64_t bitsPerPixel = uint64_t(d.blockSize) * 8 / d.blockWidth / d.blockHeight;
        return (bitsPerPixel * std::max<uint64_t>(w, d.blockWidth) * std::max<uint64_t>(h, d.blockHeight) + 7) / 8;
    }
    if ((d.flags & kFormatCompressed) == 0)
        return w * h * d.blockSize;
    return (w + d.blockWidth - 1) / d.blockWidth * ((h + d.blockHeight - 1) / d.blockHeight) * d.blockSize;
}

uint64_t ComputeImageByteSize(int width, int height, int depth, GraphicsFormat format)
{
    return depth <= 0 ? 0 : ComputeImageByteSize(width, height, format) * uint64_t(depth);
}

namespace
{
struct GraphicsFormatPair
{
    GraphicsFormat linear;
    GraphicsFormat sRGB;
};
constexpr GraphicsFormatPair kTextureFormatToGraphicsFormat[66] = {
    {0, 0}, {54, 0}, {67, 0}, {7, 3}, {8, 4}, {88, 87}, {89, 0}, {69, 0}, {58, 56}, {21, 0},
    {97, 96}, {99, 98}, {101, 100}, {66, 0}, {59, 57}, {45, 0}, {46, 0}, {48, 0}, {49, 0}, {50, 0},
    {52, 0}, {141, 0}, {73, 0}, {51, 0}, {106, 0}, {109, 108}, {102, 0}, {104, 0}, {97, 96}, {101, 100},
    {111, 110}, {115, 114}, {113, 112}, {117, 116}, {118, 119}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {125, 0}, {126, 0}, {127, 0}, {128, 0}, {120, 119}, {122, 121}, {124, 123}, {130, 129}, {132, 131},
    {134, 133}, {136, 135}, {138, 137}, {140, 139}, {130, 129}, {132, 131}, {134, 133}, {136, 135}, {138, 137}, {140, 139},
    {118, 0}, {124, 0}, {6, 0}, {5, 0}, {118, 119}, {124, 123},
};
constexpr GraphicsFormatPair kRenderTextureFormatToGraphicsFormat[kRenderTextureFormatCount] = {
    {8, 4}, {144, 0}, {48, 0}, {145, 0}, {69, 0}, {67, 0}, {71, 0}, {142, 0}, {75, 0}, {143, 0},
    {24, 0}, {52, 0}, {50, 0}, {46, 0}, {49, 0}, {45, 0}, {5, 0}, {44, 0}, {42, 0}, {41, 0},
    {59, 57}, {146, 0}, {74, 0}, {22, 0}, {32, 0}, {6, 0}, {86, 85}, {84, 83}, {21, 0},
};

GraphicsFormat PickGraphicsFormat(const GraphicsFormatPair& pair, bool sRGB)
{
    return sRGB && pair.sRGB != 0 ? pair.sRGB : pair.linear;
}

constexpr SampleCountUsage kSampleCountUsages[4] = {{3, 1}, {9, 2}, {10, 4}, {11, 8}};
} // namespace

GraphicsFormat GetGraphicsFormat(int32_t textureFormat, bool sRGB)
{
    if (textureFormat < 0 || textureFormat >= 66)
        return 0;
    return PickGraphicsFormat(kTextureFormatToGraphicsFormat[textureFormat], sRGB);
}

GraphicsFormat GetGraphicsFormat(RenderTextureFormat renderTextureFormat, bool sRGB)
{
    int32_t value = int32_t(renderTextureFormat);
    if (value < 0 || value >= kRenderTextureFormatCount)
        return 0;
    return PickGraphicsFormat(kRenderTextureFormatToGraphicsFormat[value], sRGB);
}

bool IsCompressedTextureFormat(int32_t textureFormat)
{
    return (textureFormat >= 10 && textureFormat <= 12) || (textureFormat >= 24 && textureFormat <= 34) ||
           (textureFormat >= 41 && textureFormat <= 59) || textureFormat == 64 || textureFormat == 65;
}

core::string GetFormatString(GraphicsFormat format)
{
    if (format == 0)
        return core::string("None");
    if (format == 53)
        return core::string("Luminance8 UNorm");
    if (format == 141 || format == 146)
        return core::string("YUV");
    const FormatDescription& d = kGraphicsFormatTable[format];
    std::string name;
    bool packed = (d.flags & kFormatPacked) != 0;
    bool compressed = (d.flags & kFormatCompressed) != 0;
    if (packed)
        name = d.baseName;
    else if (d.alphaComponents == 1 && d.colorComponents == 0)
        name = "Alpha";
    else
        for (uint32_t slot : d.swizzle)
            if (slot <= kSwizzleA)
                name += "RGBA"[slot];
    if (compressed)
    {
        name += " Compressed ";
        name += d.baseName;
    }
    else if (!packed)
    {
        int components = d.colorComponents + d.alphaComponents;
        if (components != 0)
            name += std::to_string(int(d.blockSize) * 8 / components);
    }
    uint32_t f = d.flags;
    if ((f & (kFormatDepth | kFormatStencil)) == 0)
    {
        if (f & kFormatSRGB)
            name += " sRGB";
        else if ((f & kFormatFloat) && (f & kFormatUnsigned))
            name += " UFloat";
        else if ((f & kFormatFloat) && (f & kFormatSigned))
            name += " SFloat";
        else if ((f & kFormatNormalized) && (f & kFormatUnsigned))
            name += " UNorm";
        else if ((f & kFormatNormalized) && (f & kFormatSigned))
            name += " SNorm";
        else if ((f & kFormatInteger) && (f & kFormatUnsigned))
            name += " UInt";
        else if ((f & kFormatInteger) && (f & kFormatSigned))
            name += " SInt";
    }
    return core::string(name.c_str());
}

void LogDecompressingFormat(GraphicsFormat format)
{
    PrintConsole("WARNING: %s format is not supported, decompressing texture\n", GetFormatString(format).c_str());
}

SampleCountUsage GetSampleCountUsage(int index)
{
    return kSampleCountUsages[index];
}

int GetSampleCountIndex(int samples)
{
    for (int i = 0; i < 4; ++i)
        if (kSampleCountUsages[i].samples == samples)
            return i;
    return 0;
}

void ConvertImage(GraphicsFormat sourceFormat, const void* source, GraphicsFormat destinationFormat, void* destination,
                  int destinationRowBytes, int width, int height, int imageCount)
{
    int32_t sourceTextureFormat = GetTextureFormat(sourceFormat);
    int32_t destinationTextureFormat = GetTextureFormat(destinationFormat);
    if (IsCompressedFormat(sourceFormat))
    {
        DecompressTextureData(sourceTextureFormat, destinationTextureFormat, width, height, source, width, height, destination);
        return;
    }
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint8_t* to = static_cast<uint8_t*>(destination);
    for (int i = 0; i < imageCount; ++i)
    {
        ImageReference sourceImage(width, height, GetRowSize(width, sourceFormat), sourceTextureFormat, const_cast<uint8_t*>(from));
        ImageReference destinationImage(width, height, destinationRowBytes, destinationTextureFormat, to);
        BlitImage(sourceImage, destinationImage, CopyMode::Copy);
        from += ComputeImageByteSize(width, height, sourceFormat);
        to += ComputeImageByteSize(width, height, destinationFormat);
    }
}

void ConvertImage(GraphicsFormat sourceFormat, const void* source, GraphicsFormat destinationFormat, void* destination,
                  int width, int height, int imageCount)
{
    ConvertImage(sourceFormat, source, destinationFormat, destination, GetRowSize(width, destinationFormat), width, height, imageCount);
}
