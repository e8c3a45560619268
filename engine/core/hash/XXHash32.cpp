#include "engine/core/hash/XXHash32.h"

namespace
{
constexpr uint32_t kPrime1 = 2654435761u;
constexpr uint32_t kPrime2 = 2246822519u;
constexpr uint32_t kPrime3 = 3266489917u;
constexpr uint32_t kPrime4 = 668265263u;
constexpr uint32_t kPrime5 = 374761393u;

uint32_t RotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// Lanes are read little-endian whatever the machine.
uint32_t ReadLane(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t Round(uint32_t accumulator, uint32_t lane)
{
    return RotateLeft(accumulator + lane * kPrime2, 13) * kPrime1;
}
} // namespace

uint32_t XXHash32(const void* bytes, size_t length, uint32_t seed)
{
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    const uint8_t* const end = p + length;
    uint32_t hash;
    if (length >= 16)
    {
        uint32_t v1 = seed + kPrime1 + kPrime2;
        uint32_t v2 = seed + kPrime2;
        uint32_t v3 = seed;
        uint32_t v4 = seed - kPrime1;
        for (; end - p >= 16; p += 16)
        {
            v1 = Round(v1, ReadLane(p));
            v2 = Round(v2, ReadLane(p + 4));
            v3 = Round(v3, ReadLane(p + 8));
            v4 = Round(v4, ReadLane(p + 12));
        }
        hash = RotateLeft(v1, 1) + RotateLeft(v2, 7) + RotateLeft(v3, 12) + RotateLeft(v4, 18);
    }
    else
        hash = seed + kPrime5;
    hash += uint32_t(length);
    for (; end - p >= 4; p += 4)
        hash = RotateLeft(hash + ReadLane(p) * kPrime3, 17) * kPrime4;
    for (; p < end; ++p)
        hash = RotateLeft(hash + *p * kPrime5, 11) * kPrime1;
    hash ^= hash >> 15;
    hash *= kPrime2;
    hash ^= hash >> 13;
    hash *= kPrime3;
    hash ^= hash >> 16;
    return hash;
}
