#include "engine/scripting/bindings/FormatSupportQueries.h"

#include <iterator>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/GraphicsFormatLinks.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
// Linear graphics format by texture format; 0 is none (also 35 to 40).
constexpr uint8_t kTextureFormatLinear[66] = {
    0,   54,  67,  7,   8,   88,  89,  69,  58,  21,  //  0- 9
    97,  99,  101, 66,  59,  45,  46,  48,  49,  50,  // 10-19
    52,  141, 73,  51,  106, 109, 102, 104, 97,  101, // 20-29
    111, 115, 113, 117, 118, 0,   0,   0,   0,   0,   // 30-39
    0,   125, 126, 127, 128, 120, 122, 124, 130, 132, // 40-49
    134, 136, 138, 140, 130, 132, 134, 136, 138, 140, // 50-59
    118, 124, 6,   5,   118, 124,                     // 60-65
};

// Linear graphics format by render-texture format.
constexpr uint8_t kRenderTextureFormatLinear[29] = {
    8,  144, 48, 145, 69, 67, 71, 142, 75, 143, // 0-9
    24, 52,  50, 46,  49, 45, 5,  44,  42, 41,  // 10-19
    59, 146, 74, 22,  32, 6,  86, 84,  21,      // 20-28
};

bool FormatSupportsUsage(int32_t format, int32_t usage)
{
    return GetGraphicsCaps().IsFormatSupported(format, usage, 0);
}
} // namespace

int32_t TextureFormatToLinearGraphicsFormat(int32_t textureFormat)
{
    if (textureFormat < 0 || textureFormat >= int32_t(std::size(kTextureFormatLinear)))
        return 0;
    return kTextureFormatLinear[textureFormat];
}

int32_t RenderTextureFormatToLinearGraphicsFormat(int32_t renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= int32_t(std::size(kRenderTextureFormatLinear)))
        return 0;
    return kRenderTextureFormatLinear[renderTextureFormat];
}

bool SupportsRenderTextureFormat(int32_t renderTextureFormat)
{
    const int32_t format = RenderTextureFormatToLinearGraphicsFormat(renderTextureFormat);
    return format != 0 && FormatSupportsUsage(format, kUsageRender);
}

bool SupportsTextureFormat(int32_t textureFormat)
{
    const int32_t format = TextureFormatToLinearGraphicsFormat(textureFormat);
    if (format == 0)
        return false;
    const bool directOnly = HasFormatFlag(GraphicsFormat(format), kFormatCompressed | kFormatFloat);
    return GetGraphicsCaps().IsFormatSupported(format, kUsageSample, directOnly ? 0 : 1);
}

bool IsGraphicsFormatSupported(int32_t format, int32_t usage)
{
    if (format <= 0 || format >= int32_t(kGraphicsFormatTableSize) || !FormatSupportsUsage(format, usage))
        return false;
    if (usage == 0 || usage == 1)
        return FormatSupportsUsage(format, kUsageSample) && GetFormatDescription(GraphicsFormat(format)).textureFormat != 0;
    if (usage == 3 || usage == 4 || (usage >= 7 && usage <= 12))
        return FormatSupportsUsage(format, kUsageRender) && GraphicsFormatRenderTextureFormat(format) != kRenderTextureFormatNone;
    return true;
}
