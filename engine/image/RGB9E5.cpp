#include "engine/image/RGB9E5.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kRGB9E5Max = 65408.0f;

float ClampRGB9E5Channel(float v)
{
    // NaN and negatives become 0.
    return v > 0.0f ? std::min(v, kRGB9E5Max) : 0.0f;
}
} // namespace

uint32_t PackRGB9E5(float r, float g, float b)
{
    r = ClampRGB9E5Channel(r);
    g = ClampRGB9E5Channel(g);
    b = ClampRGB9E5Channel(b);
    float largest = std::max({r, g, b});
    uint32_t bits;
    std::memcpy(&bits, &largest, sizeof(bits));
    int exponent = std::max(int((bits >> 23) & 0xff) - 127, -16);
    double scale = std::ldexp(1.0, exponent - 8);
    if (std::floor(largest / scale + 0.5) == 512.0)
    {
        scale *= 2.0;
        ++exponent;
    }
    uint32_t mr = uint32_t(std::floor(r / scale + 0.5));
    uint32_t mg = uint32_t(std::floor(g / scale + 0.5));
    uint32_t mb = uint32_t(std::floor(b / scale + 0.5));
    return mr | mg << 9 | mb << 18 | uint32_t(exponent + 16) << 27;
}

ColorRGBAf UnpackRGB9E5(uint32_t packed)
{
    float scale = std::ldexp(1.0f, int(packed >> 27) - 24);
    return ColorRGBAf(float(packed & 0x1ff) * scale, float((packed >> 9) & 0x1ff) * scale, float((packed >> 18) & 0x1ff) * scale, 1.0f);
}
