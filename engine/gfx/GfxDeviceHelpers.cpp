#include "engine/gfx/GfxDeviceHelpers.h"
#include <algorithm>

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
