#include "engine/gfx/GfxDeviceHelpers.h"
#include <algorithm>
#include "engine/gfx/GraphicsCaps.h"

RectInt AspectFitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    RectInt rect;
    if (sourceWidth == 0 || sourceHeight == 0)
        return rect;
    const int64_t sw = sourceWidth, sh = sourceHeight, tw = targetWidth, th = targetHeight;
    int64_t w, h;
    if (sw * th < sh * tw)
    {
        h = th;
        w = sw * th / sh;
    }
    else
    {
        w = tw;
        h = sh * tw / sw;
    }
    rect.x = int32_t((tw - w) / 2);
    rect.y = int32_t((th - h) / 2);
    rect.width = int32_t(w);
    rect.height = int32_t(h);
    return rect;
}

int GetShaderLevel(uint32_t bits)
{
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    auto all = [bits](uint32_t mask) { return (bits & mask) == mask; };
    int level;
    if (all(0x13DFEB))
        level = 7;
    else if (all(0x1FEB))
        level = 4;
    else if (all(0xFEB))
        level = 3;
    else if (all(0xE3))
        level = 2;
    else if (all(0x21))
        level = 1;
    else if (bits & 1)
        level = 0;
    else
        level = -1;
    if (level < 4 && all(0x10CFEB))
        level = 5;
    if (level < 6)
    {
        if (all(0x131FEB))
            level = 6;
        if (level <= 6)
        {
            if (all(0x24000))
            {
                level = 7;
            }
            else
            {
                if (bits & (1u << 3))
                    level = std::max(level, 2);
                if (bits & ((1u << 10) | (1u << 11)))
                    level = std::max(level, 3);
                if (bits & (1u << 12))
                    level = std::max(level, 4);
                if (bits & ((1u << 14) | (1u << 20)))
                    level = std::max(level, 5);
                if (bits & (1u << 17))
                    level = std::max(level, 6);
                if (bits & (1u << 18))
                    level = 7;
            }
        }
    }
    if (level == -1)
        level = 2;
    return kLevels[level];
}

RectInt FlipRectForSurface(const RenderSurfaceBase* surface, const RectInt& rect)
{
    if (surface == nullptr || !(surface->backBuffer || (LoadSurfaceFlags(*surface) & kSurfaceCreateFlipLikeBackBuffer)))
        return rect;
    const int64_t height = surface->height;
    const int64_t top = std::max<int64_t>(height - int64_t(rect.y) - int64_t(rect.height), 0);
    const int64_t bottom = std::min<int64_t>(height - int64_t(rect.y), height);
    RectInt flipped = rect;
    flipped.y = int32_t(top);
    flipped.height = int32_t(std::max<int64_t>(bottom - top, 0));
    return flipped;
}

int GetSupportedDepthFormatFallback(int depthFormat)
{
    static const int kCandidates[2][3] = {{90, 92, 94}, {92, 94, 94}};
    if (depthFormat != 1 && depthFormat != 2)
        return 0;
    const int* candidates = kCandidates[depthFormat - 1];
    for (int i = 0; i < 3; ++i)
    {
        if (GetGraphicsCaps().IsFormatSupported(candidates[i], kUsageRender, 0))
            return candidates[i];
    }
    return candidates[2];
}

int GetDecompressionFormat(int textureFormat)
{
    if (textureFormat == 24 && GetGraphicsCaps().IsFormatSupported(48, kUsageSample, 0))
        return 17;
    return 4;
}

int GetMipSkipForLimit(int limit, int mipCount, int width, int height, bool keepOneMore)
{
    int skip = 0;
    for (int s = std::max(limit, 0); s > 0; --s)
    {
        if ((width >> s) > 7 && (height >> s) > 7)
        {
            skip = s;
            break;
        }
    }
    int w = std::max(width >> skip, 1);
    int h = std::max(height >> skip, 1);
    if (keepOneMore && skip > 0)
        --skip;
    skip = std::min(skip, std::max(mipCount - 1, 0));
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skip < mipCount - 1 && (w > maxSize || h > maxSize))
    {
        ++skip;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return skip;
}
