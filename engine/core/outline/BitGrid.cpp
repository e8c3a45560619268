#include "engine/core/outline/BitGrid.h"

bool BitGrid::IsValidSize(int32_t width, int32_t height)
{
    return width >= 0 && height >= 0 && int64_t(width) * int64_t(height) <= INT32_MAX;
}

bool BitGrid::Reset(int32_t width, int32_t height)
{
    m_Bits.clear();
    m_Width = 0;
    m_Height = 0;
    if (!IsValidSize(width, height))
        return false;
    m_Width = width;
    m_Height = height;
    m_Bits.resize_initialized((size_t(width) * size_t(height) + 31) / 32, 0u);
    return true;
}

int32_t BitGrid::FindFirstSet(int32_t from) const
{
    if (from < 0)
        from = 0;
    size_t w = size_t(from) >> 5;
    if (w >= m_Bits.size())
        return -1;
    uint32_t bits = m_Bits[w] & (~0u << (from & 31));
    for (;;)
    {
        if (bits != 0)
            return int32_t(w * 32 + size_t(__builtin_ctz(bits)));
        if (++w == m_Bits.size())
            return -1;
        bits = m_Bits[w];
    }
}
