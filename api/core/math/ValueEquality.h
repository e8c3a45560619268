// The equality and hash rules that the math value types share: Equals compares floats as the base
// library does (NaN equals NaN, +0 equals -0), hashes read a float's bits (+0 and -0 both 0) and
// combine up to four of them as h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1) on signed 32-bit values.
#pragma once
#include <bit>
#include <cstdint>

namespace RederEngine
{
inline bool FloatEquals(float a, float b)
{
    return a == b || (a != a && b != b);
}

inline int32_t FloatHash(float value)
{
    return value == 0.0f ? 0 : std::bit_cast<int32_t>(value);
}

// Left shifts wrap in 32 bits; right shifts keep the sign.
inline int32_t ShiftLeft2(int32_t hash)
{
    return static_cast<int32_t>(static_cast<uint32_t>(hash) << 2);
}

inline int32_t CombineHashes(int32_t h0, int32_t h1)
{
    return h0 ^ ShiftLeft2(h1);
}

inline int32_t CombineHashes(int32_t h0, int32_t h1, int32_t h2)
{
    return h0 ^ ShiftLeft2(h1) ^ (h2 >> 2);
}

inline int32_t CombineHashes(int32_t h0, int32_t h1, int32_t h2, int32_t h3)
{
    return h0 ^ ShiftLeft2(h1) ^ (h2 >> 2) ^ (h3 >> 1);
}
} // namespace RederEngine
