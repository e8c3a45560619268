// The engine's 128-bit identifier: four 32-bit words; all zero is the empty GUID.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool IsEmpty() const { return (data[0] | data[1] | data[2] | data[3]) == 0; }
    bool operator==(const GUID&) const = default;
};

// A random (version 4) UUID from the operating system; its 16 bytes fill the words in
// memory order.
GUID NewRandomGUID();
// 32 lowercase hexadecimal digits: for each word in order, its nibbles from the least
// significant up.
core::string FormatGUID(const GUID& guid);
inline uint32_t FoldGUID(const GUID& guid) { return guid.data[0] ^ guid.data[1] ^ guid.data[2] ^ guid.data[3]; }
inline uint64_t Fold128(uint64_t low, uint64_t high) { return low ^ high; }
inline void ResetGUID(GUID& guid) { guid = GUID(); }
