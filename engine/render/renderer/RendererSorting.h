// The sort key that orders renderers by sorting layer, then order.
#pragma once
#include <cstdint>

// Signed layer value and signed order compared as one unsigned number: layer first, then order.
inline uint32_t MakeRendererSortKey(int16_t sortingLayer, int16_t sortingOrder)
{
    return ((uint32_t(uint16_t(sortingLayer)) << 16) ^ 0x80000000u) | uint32_t(int32_t(sortingOrder) + 0x8000);
}
