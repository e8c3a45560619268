#include "engine/gfx/GraphicsFormatLinks.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
struct FormatRenderTextureRow
{
    int format;
    int renderTextureFormat;
};

// 8-bit RGBA and its sRGB twin, 16-bit float RGBA, the single- and two-channel float formats
// point-light shadows fall back to, the sRGB pairs of the legacy table, and the default, default
// HDR and depth render-texture formats.
constexpr FormatRenderTextureRow kFormatRenderTextureRows[] = {
    {4, 0},   {8, 0},   {45, 15}, {48, 2},  {49, 14}, {50, 12}, {57, 20}, {59, 20},
    {83, 27}, {84, 27}, {85, 26}, {86, 26}, {142, 7}, {143, 9}, {144, 1},
};

bool GraphicsFormatInRange(int format)
{
    return format >= 0 && format < kGraphicsFormatCount;
}
} // namespace

int GraphicsFormatRenderTextureFormat(int format)
{
    for (const FormatRenderTextureRow& row : kFormatRenderTextureRows)
    {
        if (row.format == format)
            return row.renderTextureFormat;
    }
    return kRenderTextureFormatNone;
}

int GraphicsFormatAlternative(int format)
{
    return format;
}

int FindFormatInChain(const uint32_t* masks, int format, int usage, int (*alternativeOf)(int))
{
    if (format == 0 || !GraphicsFormatInRange(format) || usage < 0 || usage > 31)
        return 0;
    const uint32_t bit = 1u << usage;
    if (masks[format] & bit)
        return format;
    int current = format;
    // A chain visits each format at most once before it must repeat.
    for (int step = 0; step < kGraphicsFormatCount; ++step)
    {
        const int next = alternativeOf(current);
        if (next == format || next == current || next == 0 || !GraphicsFormatInRange(next))
            return 0;
        if (masks[next] & bit)
            return next;
        current = next;
    }
    return 0;
}
