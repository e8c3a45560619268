// The table behind float-to-half conversion, filled at start-up by the run-time initialisation
// list. Entry e (the float's exponent byte) holds twice the half's exponent bits (one extra low
// bit for rounding) in bits 0-15 and the right shift for the 23-bit mantissa in bits 16-23.
#pragma once
#include <cstdint>
#include <cstring>

extern uint32_t FloatToHalfTable[256];
void InitializeFloatToHalfTable();

// Half-precision bits of f, rounding half up; NaN stays a (quiet) NaN.
inline uint16_t FloatToHalf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    uint32_t sign = (bits >> 16) & 0x8000u;
    uint32_t exponent = (bits >> 23) & 0xffu;
    uint32_t mantissa = bits & 0x7fffffu;
    uint32_t entry = FloatToHalfTable[exponent];
    uint32_t v = entry | (mantissa >> ((entry >> 16) & 0xffu));
    if (exponent == 0xffu && mantissa != 0)
        return static_cast<uint16_t>(sign | ((v >> 1) & 0x7fffu) | 0x100u);
    return static_cast<uint16_t>(sign | (((v & 0xffffu) + 1u) >> 1));
}
