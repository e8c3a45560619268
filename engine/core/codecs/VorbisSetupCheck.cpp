#include "engine/core/codecs/VorbisSetupCheck.h"
#include <cmath>

namespace
{
// The setup packet's bits, least significant first, from past its type byte and "vorbis".
class SetupBits
{
public:
    SetupBits(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Bits(uint64_t(size) * 8) {}
    uint32_t Read(int count)
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++m_Position)
        {
            if (m_Position >= m_Bits)
            {
                ended = true;
                return 0;
            }
            value |= uint32_t((m_Bytes[m_Position >> 3] >> (m_Position & 7)) & 1) << i;
        }
        return value;
    }
    void Skip(uint64_t count)
    {
        m_Position += count;
        ended = ended || m_Position > m_Bits;
    }
    bool ended = false;

private:
    const uint8_t* m_Bytes;
    uint64_t m_Bits;
    uint64_t m_Position = 56; // past the packet type and "vorbis"
};

int BitsToHold(uint32_t value)
{
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The largest r with r^dimensions <= entries: the values a lookup of type 1 stores.
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions)
{
    const auto fits = [&](uint64_t r) {
        uint64_t power = 1;
        for (uint32_t d = 0; d < dimensions; ++d)
            if ((power *= r) > entries)
                return false;
        return true;
    };
    uint64_t r = uint64_t(std::floor(std::pow(double(entries), 1.0 / double(dimensions))));
    while (r > 0 && !fits(r))
        --r;
    while (fits(r + 1))
        ++r;
    return r;
}

} // namespace

bool VorbisSetupCodebooksHaveDimensions(const uint8_t* header, size_t size)
{
    SetupBits bits(header, size);
    const uint32_t books = bits.Read(8) + 1;
    for (uint32_t book = 0; book < books && !bits.ended; ++book)
    {
        if (bits.Read(24) != 0x564342)
            return true;
        const uint32_t dimensions = bits.Read(16);
        const uint32_t entries = bits.Read(24);
        if (bits.ended)
            return true;
        if (dimensions == 0)
            return false;
        if (bits.Read(1) != 0) // lengths in runs of ascending length
        {
            bits.Read(5);
            for (uint32_t entry = 0; entry < entries && !bits.ended;)
            {
                entry += bits.Read(BitsToHold(entries - entry));
                if (entry > entries)
                    return true;
            }
        }
        else
        {
            const bool sparse = bits.Read(1) != 0;
            for (uint32_t entry = 0; entry < entries && !bits.ended; ++entry)
                if (!sparse || bits.Read(1) != 0)
                    bits.Read(5);
        }
        const uint32_t lookup = bits.Read(4);
        if (lookup == 1 || lookup == 2)
        {
            bits.Skip(64);
            const uint32_t valueBits = bits.Read(4) + 1;
            bits.Read(1);
            bits.Skip((lookup == 1 ? LatticeValues(entries, dimensions) : uint64_t(entries) * dimensions) * valueBits);
        }
        else if (lookup != 0)
            return true;
    }
    return true;
}

