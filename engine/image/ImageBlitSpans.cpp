#include "engine/image/ImageBlitSpans.h"
#include <cstring>
#include "engine/image/HalfConversion.h"
#include "engine/image/RGB9E5.h"

namespace
{
template<int Bytes>
inline uint64_t LoadBlitPixel(const uint8_t* p)
{
    if constexpr (Bytes == 4)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    else if constexpr (Bytes == 2)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    uint64_t v = 0;
    for (int i = 0; i < Bytes; ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return v;
}

template<int Bytes>
inline void StoreBlitPixel(uint8_t* p, uint64_t v)
{
    if constexpr (Bytes == 4)
    {
        uint32_t w = uint32_t(v);
        std::memcpy(p, &w, 4);
        return;
    }
    for (int i = 0; i < Bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

template<int Bytes>
void BlitNearestSpan(const BlitSpan& s)
{
    uint64_t x = s.xStart;
    for (int k = 0; k < s.count; ++k, x += s.xStep)
        std::memcpy(s.output + size_t(k) * Bytes, s.row + size_t(x >> 16) * Bytes, Bytes);
}

// Interpolates every channel under mask M in place; M groups channels far enough apart that their
// products never meet, so one multiply serves several channels with per-channel truncation.
template<int S, uint64_t M>
inline uint64_t BlitLerpChannels(uint64_t c00, uint64_t c01, uint64_t c10, uint64_t c11, uint64_t fx, uint64_t fy)
{
    constexpr uint64_t n = uint64_t(1) << S;
    uint64_t top = (((c00 & M) * (n - fx) + (c01 & M) * fx) >> S) & M;
    uint64_t bottom = (((c10 & M) * (n - fx) + (c11 & M) * fx) >> S) & M;
    return ((top * (n - fy) + bottom * fy) >> S) & M;
}

// 8-bit formats: weights of S bits taken from the top of the 16-bit fractions.
template<int Bytes, int S, uint64_t M0, uint64_t M1>
void BlitBilinearSpan8(const BlitSpan& s)
{
    const uint64_t fy = s.yFraction >> (16 - S);
    uint64_t x = s.xStart;
    for (int k = 0; k < s.count; ++k, x += s.xStep)
    {
        size_t p = size_t(x >> 16);
        size_t q = p < size_t(s.lastColumn) ? p + 1 : p;
        uint64_t fx = (x >> (16 - S)) & ((uint64_t(1) << S) - 1);
        uint64_t c00 = LoadBlitPixel<Bytes>(s.row + p * Bytes), c01 = LoadBlitPixel<Bytes>(s.row + q * Bytes);
        uint64_t c10 = LoadBlitPixel<Bytes>(s.nextRow + p * Bytes), c11 = LoadBlitPixel<Bytes>(s.nextRow + q * Bytes);
        uint64_t out = BlitLerpChannels<S, M0>(c00, c01, c10, c11, fx, fy);
        if constexpr (M1 != 0)
            out |= BlitLerpChannels<S, M1>(c00, c01, c10, c11, fx, fy);
        StoreBlitPixel<Bytes>(s.output + size_t(k) * Bytes, out);
    }
}

inline float BlitLerpFloat(float c00, float c01, float c10, float c11, float u, float a)
{
    return (1.0f - a) * ((1.0f - u) * c00 + u * c01) + a * ((1.0f - u) * c10 + u * c11);
}

// Kind 0: N floats, 1: N half floats, 2: shared exponent.
template<int Kind, int N>
void BlitFloatBilinearSpan(const BlitSpan& s)
{
    constexpr size_t bytes = Kind == 0 ? 4 * N : Kind == 1 ? 2 * N : 4;
    const float a = float(s.yFraction) / 65536.0f;
    uint64_t x = s.xStart;
    for (int k = 0; k < s.count; ++k, x += s.xStep)
    {
        size_t p = size_t(x >> 16);
        size_t q = p < size_t(s.lastColumn) ? p + 1 : p;
        float u = float(x & 65535) / 65536.0f;
        const uint8_t* p00 = s.row + p * bytes;
        const uint8_t* p01 = s.row + q * bytes;
        const uint8_t* p10 = s.nextRow + p * bytes;
        const uint8_t* p11 = s.nextRow + q * bytes;
        uint8_t* out = s.output + size_t(k) * bytes;
        if constexpr (Kind == 0)
        {
            float c[4][N];
            std::memcpy(c[0], p00, bytes);
            std::memcpy(c[1], p01, bytes);
            std::memcpy(c[2], p10, bytes);
            std::memcpy(c[3], p11, bytes);
            float r[N];
            for (int i = 0; i < N; ++i)
                r[i] = BlitLerpFloat(c[0][i], c[1][i], c[2][i], c[3][i], u, a);
            std::memcpy(out, r, bytes);
        }
        else if constexpr (Kind == 1)
        {
            uint16_t c[4][N];
            std::memcpy(c[0], p00, bytes);
            std::memcpy(c[1], p01, bytes);
            std::memcpy(c[2], p10, bytes);
            std::memcpy(c[3], p11, bytes);
            uint16_t r[N];
            for (int i = 0; i < N; ++i)
                r[i] = FloatToHalfAwayFromZero(BlitLerpFloat(HalfToFloat(c[0][i]), HalfToFloat(c[1][i]), HalfToFloat(c[2][i]), HalfToFloat(c[3][i]), u, a));
            std::memcpy(out, r, bytes);
        }
        else
        {
            uint32_t w[4];
            std::memcpy(&w[0], p00, 4);
            std::memcpy(&w[1], p01, 4);
            std::memcpy(&w[2], p10, 4);
            std::memcpy(&w[3], p11, 4);
            ColorRGBAf c00 = UnpackRGB9E5(w[0]), c01 = UnpackRGB9E5(w[1]), c10 = UnpackRGB9E5(w[2]), c11 = UnpackRGB9E5(w[3]);
            uint32_t packed = PackRGB9E5(BlitLerpFloat(c00.r, c01.r, c10.r, c11.r, u, a), BlitLerpFloat(c00.g, c01.g, c10.g, c11.g, u, a),
                                         BlitLerpFloat(c00.b, c01.b, c10.b, c11.b, u, a));
            std::memcpy(out, &packed, 4);
        }
    }
}
} // namespace

BlitSpanFunction GetNearestSpanFunction(int pixelBytes)
{
    switch (pixelBytes)
    {
        case 1: return &BlitNearestSpan<1>;
        case 2: return &BlitNearestSpan<2>;
        case 3: return &BlitNearestSpan<3>;
        case 4: return &BlitNearestSpan<4>;
        default: return nullptr;
    }
}

BlitSpanFunction GetBilinearSpanFunction(int32_t format)
{
    switch (format)
    {
        case 5: case 1000: case 14: case 4: return &BlitBilinearSpan8<4, 8, 0x00FF00FFu, 0xFF00FF00u>;
        case 1001: case 1: case 63: return &BlitBilinearSpan8<1, 8, 0xFFu, 0>;
        case 3: case 8: return &BlitBilinearSpan8<3, 8, 0xFF00FFu, 0x00FF00u>;
        case 7: return &BlitBilinearSpan8<2, 5, 0xF81Fu, 0x07E0u>;
        case 2: case 13: return &BlitBilinearSpan8<2, 4, 0xF0F0u, 0x0F0Fu>;
        case 62: return &BlitBilinearSpan8<2, 16, 0xFFu, 0xFF00u>;
        case 9: return &BlitBilinearSpan8<2, 16, 0xFFFFu, 0>;
        default: return nullptr;
    }
}

BlitSpanFunction GetFloatBilinearSpanFunction(int32_t format)
{
    switch (format)
    {
        case 18: return &BlitFloatBilinearSpan<0, 1>;
        case 19: return &BlitFloatBilinearSpan<0, 2>;
        case 23: return &BlitFloatBilinearSpan<0, 3>;
        case 20: case 6: return &BlitFloatBilinearSpan<0, 4>;
        case 15: return &BlitFloatBilinearSpan<1, 1>;
        case 16: return &BlitFloatBilinearSpan<1, 2>;
        case 17: return &BlitFloatBilinearSpan<1, 4>;
        case 22: return &BlitFloatBilinearSpan<2, 1>;
        default: return nullptr;
    }
}
