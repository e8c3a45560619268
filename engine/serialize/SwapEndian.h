// Byte-order reversal of stored values: serialized files may be big-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline void SwapEndianBytes(void* data, size_t width)
{
    if (width == 2)
    {
        uint16_t v;
        std::memcpy(&v, data, 2);
        v = __builtin_bswap16(v);
        std::memcpy(data, &v, 2);
    }
    else if (width == 4)
    {
        uint32_t v;
        std::memcpy(&v, data, 4);
        v = __builtin_bswap32(v);
        std::memcpy(data, &v, 4);
    }
    else if (width == 8)
    {
        uint64_t v;
        std::memcpy(&v, data, 8);
        v = __builtin_bswap64(v);
        std::memcpy(data, &v, 8);
    }
}

template<class T>
inline void SwapEndianBytes(T& value)
{
    SwapEndianBytes(&value, sizeof(T));
}
