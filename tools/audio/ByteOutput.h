// Little-endian output of the writers' binary formats.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline void PutBytes(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

inline void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline int16_t FloatToPcm16(float value)
{
    return int16_t(std::lrint(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}
