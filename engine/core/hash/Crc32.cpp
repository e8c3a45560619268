#include "engine/core/hash/Crc32.h"
#include <array>

namespace
{
using Crc32Table = std::array<uint32_t, 256>;

// The reflected table of polynomial 0x04C11DB7 (reversed 0xEDB88320), in constant data.
constexpr Crc32Table MakeConstantTable()
{
    Crc32Table table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr Crc32Table kConstantTable = MakeConstantTable();
static_assert(kConstantTable[1] == 0x77073096u);

uint32_t ReverseBits(uint32_t value, int bitCount)
{
    uint32_t result = 0;
    for (int i = 0; i < bitCount; ++i)
        result |= ((value >> i) & 1u) << (bitCount - 1 - i);
    return result;
}

// The same table computed the most-significant-bit-first way: the CRC of each bit-reversed
// byte, bit-reversed.
Crc32Table ComputeRuntimeTable()
{
    Crc32Table table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = ReverseBits(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x80000000u) != 0 ? (c << 1) ^ 0x04C11DB7u : c << 1;
        table[i] = ReverseBits(c, 32);
    }
    return table;
}

// Built on first use, so no caller can run before the table is filled.
const Crc32Table& RuntimeTable()
{
    static const Crc32Table table = ComputeRuntimeTable();
    return table;
}

uint32_t Advance(const Crc32Table& table, uint32_t state, uint8_t byte)
{
    return table[(state ^ byte) & 0xFFu] ^ (state >> 8);
}
} // namespace

uint32_t UpdateCrc32(uint32_t state, const void* first, const void* last)
{
    const Crc32Table& table = RuntimeTable();
    for (auto* p = static_cast<const uint8_t*>(first); p != static_cast<const uint8_t*>(last); ++p)
        state = Advance(table, state, *p);
    return state;
}

uint32_t Crc32Update(uint32_t state, const void* bytes, size_t length)
{
    auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        state = Advance(kConstantTable, state, p[i]);
    return state;
}

uint32_t UpdateCrc32LowBytes(uint32_t state, const uint16_t* first, const uint16_t* last)
{
    const Crc32Table& table = RuntimeTable();
    for (const uint16_t* p = first; p != last; ++p)
        state = Advance(table, state, uint8_t(*p & 0xFFu));
    return state;
}

void BuildCrc32Table()
{
    RuntimeTable();
}

uint32_t ComputeCrc32(const void* bytes, size_t length)
{
    return Crc32Finish(Crc32Update(kCrc32Start, bytes, length));
}
