#include "engine/core/hash/Sha1.h"
#include <cstring>

namespace
{
uint32_t Rotl(uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

uint32_t LoadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void ProcessBlock(uint32_t state[5], const uint8_t* block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = LoadBigEndian32(block + i * 4);
    for (int i = 16; i < 80; ++i)
        w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        uint32_t t = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}
} // namespace

void ComputeSHA1(const void* bytes, size_t length, uint8_t digest[20])
{
    uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    const auto* p = static_cast<const uint8_t*>(bytes);
    size_t whole = length / 64 * 64;
    for (size_t offset = 0; offset < whole; offset += 64)
        ProcessBlock(state, p + offset);

    // Padding: 0x80, zeros, then the bit length as a big-endian 64-bit number.
    uint8_t tail[128] = {};
    size_t remainder = length - whole;
    if (remainder != 0)
        std::memcpy(tail, p + whole, remainder);
    tail[remainder] = 0x80;
    size_t tailSize = remainder < 56 ? 64 : 128;
    uint64_t bitLength = uint64_t(length) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = uint8_t(bitLength >> (8 * i));
    for (size_t offset = 0; offset < tailSize; offset += 64)
        ProcessBlock(state, tail + offset);

    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            digest[i * 4 + j] = uint8_t(state[i] >> (24 - 8 * j));
}

core::string ComputeSHA1Hex(const void* bytes, size_t length)
{
    static const char kHexDigits[] = "0123456789abcdef";
    uint8_t digest[20];
    ComputeSHA1(bytes, length, digest);
    core::string text;
    text.Resize(40);
    char* out = text.MutableData();
    for (int i = 0; i < 20; ++i)
    {
        out[i * 2] = kHexDigits[digest[i] >> 4];
        out[i * 2 + 1] = kHexDigits[digest[i] & 0xF];
    }
    return text;
}
