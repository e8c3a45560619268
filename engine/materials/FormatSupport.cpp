#include "engine/materials/FormatSupport.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"

namespace
{
bool IsFormatDirectlySupported(GraphicsFormat format, int usage)
{
    return GetGraphicsCaps().IsFormatSupported(int(format), usage, 0);
}
} // namespace

bool SupportsRenderTextureFormat(int32_t renderTextureFormat)
{
    const GraphicsFormat format = GetGraphicsFormat(RenderTextureFormat(renderTextureFormat), false);
    return format != 0 && IsFormatDirectlySupported(format, kUsageRender);
}

bool SupportsTextureFormat(int32_t textureFormat)
{
    const GraphicsFormat start = GetGraphicsFormat(textureFormat, false);
    if (start == 0)
        return false;
    if (HasFormatFlag(start, kFormatCompressed | kFormatFloat))
        return IsFormatDirectlySupported(start, kUsageSample);
    GraphicsFormat format = start;
    // Bounded by the table's size in case a chain loops without passing the start again.
    for (uint32_t step = 0; step < kGraphicsFormatTableSize; ++step)
    {
        if (IsFormatDirectlySupported(format, kUsageSample))
            return true;
        const GraphicsFormat next = GetFormatDescription(format).fallback;
        if (next == 0 || next == format || next == start || next >= kGraphicsFormatTableSize)
            return false;
        format = next;
    }
    return false;
}

bool IsGraphicsFormatSupported(int32_t graphicsFormat, int32_t usage)
{
    if (graphicsFormat <= 0 || uint32_t(graphicsFormat) >= kGraphicsFormatTableSize)
        return false;
    const GraphicsFormat format = GraphicsFormat(graphicsFormat);
    bool supported = IsFormatDirectlySupported(format, usage);
    if (usage == 0 || usage == 1)
        supported = supported && IsFormatDirectlySupported(format, kUsageSample) && GetTextureFormat(format) != 0;
    else if (usage == 3 || usage == 4 || (usage >= 7 && usage <= 12))
        supported = supported && IsFormatDirectlySupported(format, kUsageRender) && GetRenderTextureFormat(format) != kRenderTextureFormatCount;
    return supported;
}
