// Byte-order reversal of stored values: serialized files may be big-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies count values of width bytes each with their byte order reversed, in one pass: sixteen
// bytes at a time where SSE2 is there. destination may be source.
inline void SwapEndianCopy(void* destination, const void* source, size_t count, size_t width)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t size = count * width;
    size_t done = 0;
#if defined(__SSE2__)
    if (width == 2 || width == 4 || width == 8)
    {
        for (; done + 16 <= size; done += 16)
        {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
            // Reverse the 16-bit words of each value, then the bytes of each word.
            if (width == 4)
                v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
            else if (width == 8)
                v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
            v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), v);
        }
    }
#endif
    for (; done < size; done += width)
    {
        if (out != in)
            std::memcpy(out + done, in + done, width);
        SwapEndianBytes(out + done, width);
    }
}
