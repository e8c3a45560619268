#include "engine/image/HalfConversion.h"
#include <cstring>

float HalfToFloat(uint16_t half)
{
    uint32_t sign = uint32_t(half & 0x8000u) << 16;
    uint32_t exponent = (half >> 10) & 0x1fu;
    uint32_t mantissa = half & 0x3ffu;
    uint32_t bits;
    if (exponent == 0x1f)
        bits = sign | 0x7f800000u | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Subnormal: normalise the mantissa.
        exponent = 113;
        while ((mantissa & 0x400u) == 0)
        {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3ffu) << 13);
    }
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

uint16_t FloatToHalfAwayFromZero(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude > 0x7f800000u)
        return uint16_t(sign | 0x7e00u | ((magnitude >> 13) & 0x3ffu));
    if (magnitude >= 0x477ff000u)   // 65520 and above round to infinity
        return uint16_t(sign | 0x7c00u);
    if (magnitude < 0x33000000u)    // below half the smallest subnormal
        return sign;
    if (magnitude < 0x38800000u)
    {
        uint32_t shift = 126 - (magnitude >> 23);
        uint32_t mantissa = (magnitude & 0x7fffffu) | 0x800000u;
        return uint16_t(sign | ((mantissa + (1u << (shift - 1))) >> shift));
    }
    return uint16_t(sign | ((magnitude - 0x38000000u + 0x1000u) >> 13));
}
