#include "engine/gfx/GraphicsFormatLinks.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
bool GraphicsFormatInRange(int format)
{
    return format >= 0 && format < kGraphicsFormatCount;
}
} // namespace

int GraphicsFormatRenderTextureFormat(int format)
{
    return GraphicsFormatInRange(format) ? int(GetFormatDescription(GraphicsFormat(format)).renderTextureFormat) : kRenderTextureFormatNone;
}

int GraphicsFormatAlternative(int format)
{
    return GraphicsFormatInRange(format) ? int(GetFormatDescription(GraphicsFormat(format)).fallback) : 0;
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
