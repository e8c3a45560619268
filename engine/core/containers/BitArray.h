// Bit arrays: plain arrays of 32-bit words holding n bits; bit i is bit (i mod 32) of word i / 32.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t GetBitArrayWordCount(size_t bitCount)
{
    return (bitCount + 31) / 32;
}

inline bool IsBitSet(const uint32_t* words, size_t i)
{
    return (words[i / 32] >> (i % 32)) & 1u;
}

inline void SetBit(uint32_t* words, size_t i)
{
    words[i / 32] |= 1u << (i % 32);
}

inline void ClearBit(uint32_t* words, size_t i)
{
    words[i / 32] &= ~(1u << (i % 32));
}

inline void ClearBitArray(uint32_t* words, size_t bitCount)
{
    for (size_t w = 0; w < GetBitArrayWordCount(bitCount); ++w)
        words[w] = 0;
}

inline void CopyBitArray(uint32_t* destination, const uint32_t* source, size_t bitCount)
{
    for (size_t w = 0; w < GetBitArrayWordCount(bitCount); ++w)
        destination[w] = source[w];
}

// Clears in destination every bit that is set in source.
inline void RemoveBitArray(uint32_t* destination, const uint32_t* source, size_t bitCount)
{
    for (size_t w = 0; w < GetBitArrayWordCount(bitCount); ++w)
        destination[w] &= ~source[w];
}
