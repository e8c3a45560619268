// Byte copies of a size known only at run time. Fields, short strings and small arrays are a few
// bytes each; a call into the library's copy for each costs more than the copy, so sizes up to
// 32 bytes are copied inline with overlapping fixed-size moves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

inline void CopyBytesSmallFirst(void* destination, const void* source, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    if (size > 32)
    {
        std::memcpy(out, in, size);
        return;
    }
    // Both halves are read before either is written, so the overlap is harmless.
    if (size >= 16)
    {
        uint64_t head[2], tail[2];
        std::memcpy(head, in, 16);
        std::memcpy(tail, in + size - 16, 16);
        std::memcpy(out, head, 16);
        std::memcpy(out + size - 16, tail, 16);
    }
    else if (size >= 8)
    {
        uint64_t head, tail;
        std::memcpy(&head, in, 8);
        std::memcpy(&tail, in + size - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
    }
    else if (size >= 4)
    {
        uint32_t head, tail;
        std::memcpy(&head, in, 4);
        std::memcpy(&tail, in + size - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + size - 4, &tail, 4);
    }
    else if (size > 0)
    {
        // 1 to 3 bytes: first, middle and last (some may be the same byte).
        const uint8_t first = in[0], middle = in[size / 2], last = in[size - 1];
        out[0] = first;
        out[size / 2] = middle;
        out[size - 1] = last;
    }
}
