// A SpookyHash V2 128-bit chain: each Feed continues from the pair the previous one produced,
// starting from (0, 0). The GI change hashes (environment, lights) are built this way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "engine/core/hash/Hash128.h"
#include "engine/core/hash/SpookyHash.h"

struct GIHashChain
{
    uint64_t words[2] = {0, 0};

    void Feed(const void* bytes, size_t size) { SpookyHash::Hash128(bytes, size, &words[0], &words[1]); }
    Hash128 Result() const
    {
        Hash128 hash;
        std::memcpy(hash.bytes, words, sizeof(words));
        return hash;
    }
};

// A float enters a GI hash as trunc(x * 1000 + 0.5); NaN and values out of range enter as 0.
inline int32_t GIHashRounded(float value)
{
    const double scaled = double(value) * 1000.0 + 0.5;
    if (!(scaled == scaled) || scaled >= 2147483647.0 || scaled <= -2147483648.0)
        return 0;
    return int32_t(scaled);
}
