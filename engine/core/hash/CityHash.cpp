#include "engine/core/hash/CityHash.h"
#include <cstring>

namespace
{
constexpr uint64_t k0 = 0xC3A5C85C97CB3127ull;
constexpr uint64_t k1 = 0xB492B66FBE98F273ull;
constexpr uint64_t k2 = 0x9AE16A3B2F90404Full;
constexpr uint64_t kMul = 0x9DDFEA08EB382D69ull;

// Little-endian loads from any alignment.
uint64_t Fetch64(const unsigned char* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

uint64_t Fetch32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t RotateRight(uint64_t v, int shift)
{
    return shift == 0 ? v : (v >> shift) | (v << (64 - shift));
}

uint64_t ShiftMix(uint64_t v)
{
    return v ^ (v >> 47);
}

uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul)
{
    uint64_t a = (u ^ v) * mul;
    a ^= a >> 47;
    uint64_t b = (v ^ a) * mul;
    b ^= b >> 47;
    return b * mul;
}

uint64_t HashLen16(uint64_t u, uint64_t v)
{
    return HashLen16(u, v, kMul);
}

uint64_t HashLen0to16(const unsigned char* s, size_t len)
{
    if (len >= 8)
    {
        uint64_t mul = k2 + len * 2;
        uint64_t a = Fetch64(s) + k2;
        uint64_t b = Fetch64(s + len - 8);
        uint64_t c = RotateRight(b, 37) * mul + a;
        uint64_t d = (RotateRight(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (len >= 4)
    {
        uint64_t mul = k2 + len * 2;
        uint64_t a = Fetch32(s);
        return HashLen16(len + (a << 3), Fetch32(s + len - 4), mul);
    }
    if (len > 0)
    {
        uint32_t a = s[0];
        uint32_t b = s[len >> 1];
        uint32_t c = s[len - 1];
        uint32_t y = a + (b << 8);
        uint32_t z = uint32_t(len) + (c << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    return k2;
}

uint64_t HashLen17to32(const unsigned char* s, size_t len)
{
    uint64_t mul = k2 + len * 2;
    uint64_t a = Fetch64(s) * k1;
    uint64_t b = Fetch64(s + 8);
    uint64_t c = Fetch64(s + len - 8) * mul;
    uint64_t d = Fetch64(s + len - 16) * k2;
    return HashLen16(RotateRight(a + b, 43) + RotateRight(c, 30) + d, a + RotateRight(b + k2, 18) + c, mul);
}

uint64_t HashLen33to64(const unsigned char* s, size_t len)
{
    uint64_t mul = k2 + len * 2;
    uint64_t a = Fetch64(s) * k2;
    uint64_t b = Fetch64(s + 8);
    uint64_t c = Fetch64(s + len - 24);
    uint64_t d = Fetch64(s + len - 32);
    uint64_t e = Fetch64(s + 16) * k2;
    uint64_t f = Fetch64(s + 24) * 9;
    uint64_t g = Fetch64(s + len - 8);
    uint64_t h = Fetch64(s + len - 16) * mul;
    uint64_t u = RotateRight(a + g, 43) + (RotateRight(b, 30) + c) * 9;
    uint64_t v = ((a + g) ^ d) + f + 1;
    uint64_t w = __builtin_bswap64((u + v) * mul) + h;
    uint64_t x = RotateRight(e + f, 42) + c;
    uint64_t y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    uint64_t z = e + f + c;
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}

struct Pair
{
    uint64_t first;
    uint64_t second;
};

Pair WeakHashLen32WithSeeds(const unsigned char* s, uint64_t a, uint64_t b)
{
    uint64_t w = Fetch64(s);
    uint64_t x = Fetch64(s + 8);
    uint64_t y = Fetch64(s + 16);
    uint64_t z = Fetch64(s + 24);
    a += w;
    b = RotateRight(b + a + z, 21);
    uint64_t c = a;
    a += x;
    a += y;
    b += RotateRight(a, 44);
    return {a + z, b + c};
}
} // namespace

uint64_t CityHash64(const void* bytes, size_t length)
{
    const auto* s = static_cast<const unsigned char*>(bytes);
    size_t len = length;
    if (len <= 16)
        return HashLen0to16(s, len);
    if (len <= 32)
        return HashLen17to32(s, len);
    if (len <= 64)
        return HashLen33to64(s, len);

    // Above 64 bytes: hash the end first, then 64-byte chunks with 56 bytes of state.
    uint64_t x = Fetch64(s + len - 40);
    uint64_t y = Fetch64(s + len - 16) + Fetch64(s + len - 56);
    uint64_t z = HashLen16(Fetch64(s + len - 48) + len, Fetch64(s + len - 24));
    Pair v = WeakHashLen32WithSeeds(s + len - 64, len, z);
    Pair w = WeakHashLen32WithSeeds(s + len - 32, y + k1, x);
    x = x * k1 + Fetch64(s);

    len = (len - 1) & ~size_t(63);
    do
    {
        x = RotateRight(x + y + v.first + Fetch64(s + 8), 37) * k1;
        y = RotateRight(y + v.second + Fetch64(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + Fetch64(s + 40);
        z = RotateRight(z + w.first, 33) * k1;
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + Fetch64(s + 16));
        uint64_t t = z;
        z = x;
        x = t;
        s += 64;
        len -= 64;
    } while (len != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}
