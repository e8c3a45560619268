// FNV-1a 32, the hash the sample scripts print so that two runs compare line by line. A hash can
// be continued over more bytes by passing it back as the start.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr uint32_t kFnv1aStart = 2166136261u;

inline uint32_t Fnv1a(std::string_view bytes, uint32_t hash = kFnv1aStart)
{
    for (unsigned char c : bytes)
    {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}
