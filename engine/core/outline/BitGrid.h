// A width x height grid of bits, bit i = x + y * width in 32-bit words. Accesses outside the
// grid are ignored (a test outside gives false).
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class BitGrid
{
public:
    explicit BitGrid(MemLabelId label) : m_Width(0), m_Height(0), m_Bits(label) {}
    // All bits clear. Sizes whose bit count does not fit an int32 are refused (false, empty grid).
    bool Reset(int32_t width, int32_t height);
    static bool IsValidSize(int32_t width, int32_t height);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }

    bool Test(int32_t x, int32_t y) const { return Inside(x, y) && (m_Bits[Index(x, y) >> 5] >> (Index(x, y) & 31) & 1u) != 0; }
    void Set(int32_t x, int32_t y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) >> 5] |= 1u << (Index(x, y) & 31);
    }
    void Clear(int32_t x, int32_t y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) >> 5] &= ~(1u << (Index(x, y) & 31));
    }
    void Toggle(int32_t x, int32_t y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) >> 5] ^= 1u << (Index(x, y) & 31);
    }
    // Index of the first set bit at or after from, -1 when none.
    int32_t FindFirstSet(int32_t from = 0) const;

private:
    bool Inside(int32_t x, int32_t y) const { return uint32_t(x) < uint32_t(m_Width) && uint32_t(y) < uint32_t(m_Height); }
    uint32_t Index(int32_t x, int32_t y) const { return uint32_t(x) + uint32_t(y) * uint32_t(m_Width); }

    int32_t m_Width;
    int32_t m_Height;
    dynamic_array<uint32_t> m_Bits;
};
