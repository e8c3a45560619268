#include "engine/gfx/metal/MetalFormats.h"

namespace
{
struct TextureFormatRow
{
    int32_t format;
    MTLPixelFormat linear;
    MTLPixelFormat sRGB;
    int32_t upload;   // -1: the input format
};

constexpr TextureFormatRow kMetalTextureFormatRows[] = {
    {1, 1, 1, 1}, {2, 42, 42, 13}, {3, 70, 71, 4}, {4, 70, 71, 4}, {5, 70, 71, 4}, {8, 70, 71, 4}, {6, 125, 125, -1}, {20, 125, 125, -1},
    {7, 40, 40, 7}, {9, 20, 20, 9}, {13, 42, 42, 13}, {14, 80, 81, 14}, {15, 25, 25, 15}, {16, 65, 65, 16}, {17, 115, 115, 17},
    {18, 55, 55, 18}, {19, 105, 105, 19}, {21, 240, 240, 21}, {22, 93, 93, 22}, {30, 160, 161, 30}, {31, 164, 165, 31},
    {32, 162, 163, 32}, {33, 166, 167, 33}, {34, 180, 181, -1}, {45, 180, 181, -1}, {41, 170, 170, 41}, {42, 172, 172, 42},
    {43, 174, 174, 43}, {44, 176, 176, 44}, {46, 182, 183, 46}, {47, 178, 179, 47}, {48, 204, 186, -1}, {54, 204, 186, -1},
    {49, 206, 188, -1}, {55, 206, 188, -1}, {50, 208, 190, -1}, {56, 208, 190, -1}, {51, 212, 194, -1}, {57, 212, 194, -1},
    {52, 216, 198, -1}, {58, 216, 198, -1}, {53, 218, 200, -1}, {59, 218, 200, -1}, {62, 30, 31, 62}, {63, 10, 11, 63},
};

constexpr MTLPixelFormat kMetalRenderTextureFormats[29][2] = {
    {80, 81}, {0, 0}, {115, 115}, {0, 0}, {40, 40}, {42, 42}, {41, 41}, {70, 71}, {90, 90}, {92, 92}, {110, 110}, {125, 125}, {105, 105},
    {65, 65}, {55, 55}, {25, 25}, {10, 11}, {123, 123}, {103, 103}, {53, 53}, {80, 81}, {0, 0}, {92, 92}, {60, 60}, {113, 113}, {30, 31},
    {552, 553}, {554, 555}, {20, 20},
};

bool IsCopyCompatibleFormatValue(MTLPixelFormat format)
{
    switch (format)
    {
    case 10: case 11: case 20: case 25: case 30: case 31: case 40: case 41: case 42: case 53: case 55: case 60: case 65: case 70:
    case 71: case 80: case 81: case 90: case 92: case 93: case 103: case 105: case 110: case 115: case 123: case 125: case 552:
    case 553: case 554: case 555:
        return true;
    default:
        return false;
    }
}
} // namespace

MTLPixelFormat MetalPixelFormatForTextureFormat(int32_t format, bool sRGB, int32_t* uploadFormat)
{
    for (const TextureFormatRow& row : kMetalTextureFormatRows)
    {
        if (row.format != format)
            continue;
        if (uploadFormat != nullptr)
            *uploadFormat = row.upload < 0 ? format : row.upload;
        return sRGB ? row.sRGB : row.linear;
    }
    if (uploadFormat != nullptr)
        *uploadFormat = format;
    return MTLPixelFormatInvalid;
}

MTLPixelFormat MetalPixelFormatForRenderTextureFormat(int32_t format, bool sRGB)
{
    if (format < 0 || format >= 29)
        return MTLPixelFormatInvalid;
    return kMetalRenderTextureFormats[format][sRGB ? 1 : 0];
}

MTLPixelFormat MetalDepthPixelFormat(int32_t depthFormat)
{
    return depthFormat != 0 ? MTLPixelFormatDepth32Float : MTLPixelFormatInvalid;
}

MTLPixelFormat MetalStencilPixelFormat(int32_t depthFormat)
{
    return depthFormat == 2 ? MTLPixelFormatStencil8 : MTLPixelFormatInvalid;
}

int32_t TextureFormatForReadback(MTLPixelFormat format)
{
    switch (format)
    {
    case 10: return 63;
    case 20: return 9;
    case 30: case 60: return 62;
    case 65: return 16;
    case 70: case 71: return 4;
    case 115: return 17;
    case 125: return 20;
    default: return 14;
    }
}

uint32_t MetalPixelFormatBytesPerPixel(MTLPixelFormat format)
{
    switch (format)
    {
    case 10: case 11: case 253: return 1;
    case 20: case 25: case 30: case 31: case 40: case 41: case 42: return 2;
    case 53: case 55: case 60: case 65: case 70: case 71: case 80: case 81: case 90: case 92: case 93: case 252: case 554: case 555: return 4;
    case 103: case 105: case 110: case 113: case 115: case 260: case 552: case 553: return 8;
    case 123: case 125: return 16;
    default: return 0;
    }
}

uint32_t MetalPixelFormatMinimumSize(MTLPixelFormat format)
{
    switch (format)
    {
    case 160: case 161: case 164: case 165: return 16;
    case 162: case 163: case 166: case 167: return 8;
    case 170: case 172: case 174: case 176: case 178: case 179: case 180: case 181: case 182: case 183: return 4;
    case 186: case 204: return 4;
    case 188: case 206: return 5;
    case 190: case 208: return 6;
    case 194: case 212: return 8;
    case 198: case 216: return 10;
    case 200: case 218: return 12;
    default: return 1;
    }
}

bool IsCopyCompatiblePixelFormat(MTLPixelFormat format)
{
    return IsCopyCompatibleFormatValue(format);
}

bool IsBlendablePixelFormat(MTLPixelFormat format)
{
    return IsCopyCompatibleFormatValue(format) && format != 53 && format != 103 && format != 123 && format != 125;
}

MTLVertexFormat MetalVertexFormatForChannel(int32_t vertexFormat, int32_t components)
{
    // Rows: engine vertex format; columns: 1 to 4 components.
    static constexpr MTLVertexFormat kRows[13][4] = {
        {MTLVertexFormatFloat, MTLVertexFormatFloat2, MTLVertexFormatFloat3, MTLVertexFormatFloat4},
        {MTLVertexFormatInvalid, MTLVertexFormatHalf2, MTLVertexFormatHalf3, MTLVertexFormatHalf4},
        {MTLVertexFormatInvalid, MTLVertexFormatUChar2Normalized, MTLVertexFormatUChar3Normalized, MTLVertexFormatUChar4Normalized},
        {MTLVertexFormatInvalid, MTLVertexFormatUChar2Normalized, MTLVertexFormatUChar3Normalized, MTLVertexFormatUChar4Normalized},
        {MTLVertexFormatInvalid, MTLVertexFormatChar2Normalized, MTLVertexFormatChar3Normalized, MTLVertexFormatChar4Normalized},
        {MTLVertexFormatInvalid, MTLVertexFormatUShort2Normalized, MTLVertexFormatUShort3Normalized, MTLVertexFormatUShort4Normalized},
        {MTLVertexFormatInvalid, MTLVertexFormatShort2Normalized, MTLVertexFormatShort3Normalized, MTLVertexFormatShort4Normalized},
        {MTLVertexFormatInvalid, MTLVertexFormatUChar2, MTLVertexFormatUChar3, MTLVertexFormatUChar4},
        {MTLVertexFormatInvalid, MTLVertexFormatChar2, MTLVertexFormatChar3, MTLVertexFormatChar4},
        {MTLVertexFormatInvalid, MTLVertexFormatUShort2, MTLVertexFormatUShort3, MTLVertexFormatUShort4},
        {MTLVertexFormatInvalid, MTLVertexFormatShort2, MTLVertexFormatShort3, MTLVertexFormatShort4},
        {MTLVertexFormatUInt, MTLVertexFormatUInt2, MTLVertexFormatUInt3, MTLVertexFormatUInt4},
        {MTLVertexFormatInt, MTLVertexFormatInt2, MTLVertexFormatInt3, MTLVertexFormatInt4},
    };
    if (vertexFormat < 0 || vertexFormat > 12 || components < 1 || components > 4)
        return MTLVertexFormatInvalid;
    return kRows[vertexFormat][components - 1];
}

MTLVertexFormat MetalVertexFormatForDataType(uint32_t dataType)
{
    // Runs of MTLDataType values whose vertex formats are consecutive too.
    if (dataType >= 3 && dataType <= 6)
        return MTLVertexFormat(MTLVertexFormatFloat + (dataType - 3));
    if (dataType >= 17 && dataType <= 19)
        return MTLVertexFormat(MTLVertexFormatHalf2 + (dataType - 17));
    if (dataType >= 29 && dataType <= 32)
        return MTLVertexFormat(MTLVertexFormatInt + (dataType - 29));
    if (dataType >= 33 && dataType <= 36)
        return MTLVertexFormat(MTLVertexFormatUInt + (dataType - 33));
    if (dataType >= 42 && dataType <= 44)
        return MTLVertexFormat(MTLVertexFormatUShort2 + (dataType - 42));
    if (dataType >= 50 && dataType <= 52)
        return MTLVertexFormat(MTLVertexFormatUChar2 + (dataType - 50));
    return MTLVertexFormatInvalid;
}

uint32_t MetalDataTypeLayout(uint32_t dataType, MTLVertexFormat* vertexFormat)
{
    struct Layout
    {
        uint32_t size;
        uint32_t format;
    };
    // MTLDataType 3 (Float) to 56 (Bool4).
    static constexpr Layout kLayouts[] = {
        {4, 28}, {8, 29}, {16, 30}, {16, 31},                       // Float .. Float4
        {16, 0}, {32, 0}, {32, 0}, {32, 0}, {64, 0}, {64, 0},       // Float2x2 .. Float3x4
        {32, 0}, {64, 0}, {64, 0},                                  // Float4x2 .. Float4x4
        {2, 53}, {4, 25}, {8, 26}, {8, 27},                         // Half .. Half4
        {8, 0}, {16, 0}, {16, 0}, {16, 0}, {32, 0}, {32, 0},        // Half2x2 .. Half3x4
        {16, 0}, {32, 0}, {32, 0},                                  // Half4x2 .. Half4x4
        {4, 32}, {8, 33}, {16, 34}, {16, 35},                       // Int .. Int4
        {4, 36}, {8, 37}, {16, 38}, {16, 39},                       // UInt .. UInt4
        {2, 50}, {4, 16}, {8, 17}, {8, 18},                         // Short .. Short4
        {2, 49}, {4, 13}, {8, 14}, {8, 15},                         // UShort .. UShort4
        {1, 46}, {2, 4}, {4, 5}, {4, 6},                            // Char .. Char4
        {1, 45}, {2, 1}, {4, 2}, {4, 3},                            // UChar .. UChar4
        {1, 0}, {2, 0}, {4, 0}, {4, 0},                             // Bool .. Bool4
    };
    const Layout layout = dataType >= 3 && dataType <= 56 ? kLayouts[dataType - 3] : Layout{0, 0};
    if (vertexFormat != nullptr)
        *vertexFormat = MTLVertexFormat(layout.format);
    return layout.size;
}
