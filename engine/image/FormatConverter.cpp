#include "engine/image/FormatConverter.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/image/HalfConversion.h"
#include "engine/image/ImageReference.h"
#include "engine/image/RGB9E5.h"
#include "engine/image/TextureFormat.h"

namespace
{
// The order gives each format its index in the cell table.
constexpr int32_t kConverterFormats[24] = {5, 1001, 1, 7, 3, 1002, 2, 8, 1000, 13, 14, 4, 63, 62, 9, 18, 19, 23, 20, 6, 15, 16, 17, 22};

// v x 0.299, v x 0.587, v x 0.114, truncated; filled with the cell table.
uint8_t s_ConverterLuminance[256][3];

struct ConverterChannels8
{
    uint32_t r, g, b, a;
};

struct ConverterChannelsF
{
    float r, g, b, a;
};

constexpr bool IsConverterFloatFormat(int32_t f)
{
    return f == 6 || (f >= 15 && f <= 20) || f == 22 || f == 23;
}

constexpr int ConverterPixelBytes(int32_t f)
{
    switch (f)
    {
        case 1: case 63: case 1001: return 1;
        case 3: case 8: return 3;
        case 2: case 7: case 9: case 13: case 15: case 62: case 1002: return 2;
        case 4: case 5: case 14: case 16: case 18: case 22: case 1000: return 4;
        case 17: case 19: return 8;
        case 23: return 12;
        default: return 16;   // 6, 20
    }
}

inline uint32_t LoadConverter16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void StoreConverter16(uint8_t* p, uint32_t v)
{
    uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
}

inline uint32_t LoadConverter32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StoreConverter32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

inline float LoadConverterFloat(const uint8_t* p, int i)
{
    float v;
    std::memcpy(&v, p + 4 * i, 4);
    return v;
}

inline void StoreConverterFloat(uint8_t* p, int i, float v)
{
    std::memcpy(p + 4 * i, &v, 4);
}

inline float LoadConverterHalf(const uint8_t* p, int i)
{
    return HalfToFloat(uint16_t(LoadConverter16(p + 2 * i)));
}

inline void StoreConverterHalf(uint8_t* p, int i, float v)
{
    StoreConverter16(p + 2 * i, FloatToHalfAwayFromZero(v));
}

inline uint32_t WidenConverter4(uint32_t n) { return n * 17; }
inline uint32_t WidenConverter5(uint32_t n) { return (n << 3) | (n >> 2); }
inline uint32_t WidenConverter6(uint32_t n) { return (n << 2) | (n >> 4); }

inline uint32_t ConverterFloatTo8(float x)
{
    // NaN fails the test as well as negatives.
    return x > 0.0f ? uint32_t(std::min(x, 1.0f) * 255.0f + 0.5f) : 0u;
}

inline float Converter8ToFloat(uint32_t n)
{
    return float(n) * 0.003921569f;
}

// Channels missing from the source read as their maximum, except alpha-only (colour 0) and
// luminance (colour = L).
template<int32_t F>
ConverterChannels8 DecodeConverter8(const uint8_t* p)
{
    if constexpr (F == 5)
        return {p[1], p[2], p[3], p[0]};
    else if constexpr (F == 1001)
        return {p[0], p[0], p[0], 255};
    else if constexpr (F == 1)
        return {0, 0, 0, p[0]};
    else if constexpr (F == 7)
    {
        uint32_t v = LoadConverter16(p);
        return {WidenConverter5(v >> 11), WidenConverter6((v >> 5) & 63), WidenConverter5(v & 31), 255};
    }
    else if constexpr (F == 3)
        return {p[0], p[1], p[2], 255};
    else if constexpr (F == 1002)
    {
        uint32_t v = LoadConverter16(p);
        return {WidenConverter5((v >> 10) & 31), WidenConverter5((v >> 5) & 31), WidenConverter5(v & 31), (v & 0x8000u) ? 255u : 0u};
    }
    else if constexpr (F == 2)
    {
        uint32_t v = LoadConverter16(p);
        return {WidenConverter4((v >> 8) & 15), WidenConverter4((v >> 4) & 15), WidenConverter4(v & 15), WidenConverter4(v >> 12)};
    }
    else if constexpr (F == 8)
        return {p[2], p[1], p[0], 255};
    else if constexpr (F == 1000)
        return {p[3], p[2], p[1], p[0]};
    else if constexpr (F == 13)
    {
        uint32_t v = LoadConverter16(p);
        return {WidenConverter4(v >> 12), WidenConverter4((v >> 8) & 15), WidenConverter4((v >> 4) & 15), WidenConverter4(v & 15)};
    }
    else if constexpr (F == 14)
        return {p[2], p[1], p[0], p[3]};
    else if constexpr (F == 4)
        return {p[0], p[1], p[2], p[3]};
    else if constexpr (F == 63)
        return {p[0], 255, 255, 255};
    else if constexpr (F == 62)
        return {p[0], p[1], 255, 255};
    else
    {
        static_assert(F == 9);
        return {LoadConverter16(p) >> 8, 255, 255, 255};
    }
}

template<int32_t F>
void EncodeConverter8(uint8_t* p, const ConverterChannels8& c)
{
    if constexpr (F == 5)
    {
        p[0] = uint8_t(c.a); p[1] = uint8_t(c.r); p[2] = uint8_t(c.g); p[3] = uint8_t(c.b);
    }
    else if constexpr (F == 1001)
        p[0] = uint8_t(s_ConverterLuminance[c.r][0] + s_ConverterLuminance[c.g][1] + s_ConverterLuminance[c.b][2]);
    else if constexpr (F == 1)
        p[0] = uint8_t(c.a);
    else if constexpr (F == 7)
        StoreConverter16(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
    else if constexpr (F == 3)
    {
        p[0] = uint8_t(c.r); p[1] = uint8_t(c.g); p[2] = uint8_t(c.b);
    }
    else if constexpr (F == 1002)
        StoreConverter16(p, (c.a >> 7) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3);
    else if constexpr (F == 2)
        StoreConverter16(p, (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4);
    else if constexpr (F == 8)
    {
        p[0] = uint8_t(c.b); p[1] = uint8_t(c.g); p[2] = uint8_t(c.r);
    }
    else if constexpr (F == 1000)
    {
        p[0] = uint8_t(c.a); p[1] = uint8_t(c.b); p[2] = uint8_t(c.g); p[3] = uint8_t(c.r);
    }
    else if constexpr (F == 13)
        StoreConverter16(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | c.a >> 4);
    else if constexpr (F == 14)
    {
        p[0] = uint8_t(c.b); p[1] = uint8_t(c.g); p[2] = uint8_t(c.r); p[3] = uint8_t(c.a);
    }
    else if constexpr (F == 4)
    {
        p[0] = uint8_t(c.r); p[1] = uint8_t(c.g); p[2] = uint8_t(c.b); p[3] = uint8_t(c.a);
    }
    else if constexpr (F == 63)
        p[0] = uint8_t(c.r);
    else if constexpr (F == 62)
    {
        p[0] = uint8_t(c.r); p[1] = uint8_t(c.g);
    }
    else
    {
        static_assert(F == 9);
        StoreConverter16(p, c.r * 257);
    }
}

template<int32_t F>
ConverterChannelsF DecodeConverterF(const uint8_t* p)
{
    if constexpr (F == 18)
        return {LoadConverterFloat(p, 0), 1.0f, 1.0f, 1.0f};
    else if constexpr (F == 19)
        return {LoadConverterFloat(p, 0), LoadConverterFloat(p, 1), 1.0f, 1.0f};
    else if constexpr (F == 23)
        return {LoadConverterFloat(p, 0), LoadConverterFloat(p, 1), LoadConverterFloat(p, 2), 1.0f};
    else if constexpr (F == 20)
        return {LoadConverterFloat(p, 0), LoadConverterFloat(p, 1), LoadConverterFloat(p, 2), LoadConverterFloat(p, 3)};
    else if constexpr (F == 6)
        return {LoadConverterFloat(p, 1), LoadConverterFloat(p, 2), LoadConverterFloat(p, 3), LoadConverterFloat(p, 0)};
    else if constexpr (F == 15)
        return {LoadConverterHalf(p, 0), 1.0f, 1.0f, 1.0f};
    else if constexpr (F == 16)
        return {LoadConverterHalf(p, 0), LoadConverterHalf(p, 1), 1.0f, 1.0f};
    else if constexpr (F == 17)
        return {LoadConverterHalf(p, 0), LoadConverterHalf(p, 1), LoadConverterHalf(p, 2), LoadConverterHalf(p, 3)};
    else
    {
        static_assert(F == 22);
        ColorRGBAf c = UnpackRGB9E5(LoadConverter32(p));
        return {c.r, c.g, c.b, 1.0f};
    }
}

template<int32_t F>
void EncodeConverterF(uint8_t* p, const ConverterChannelsF& c)
{
    if constexpr (F == 18)
        StoreConverterFloat(p, 0, c.r);
    else if constexpr (F == 19)
    {
        StoreConverterFloat(p, 0, c.r); StoreConverterFloat(p, 1, c.g);
    }
    else if constexpr (F == 23)
    {
        StoreConverterFloat(p, 0, c.r); StoreConverterFloat(p, 1, c.g); StoreConverterFloat(p, 2, c.b);
    }
    else if constexpr (F == 20)
    {
        StoreConverterFloat(p, 0, c.r); StoreConverterFloat(p, 1, c.g); StoreConverterFloat(p, 2, c.b); StoreConverterFloat(p, 3, c.a);
    }
    else if constexpr (F == 6)
    {
        StoreConverterFloat(p, 0, c.a); StoreConverterFloat(p, 1, c.r); StoreConverterFloat(p, 2, c.g); StoreConverterFloat(p, 3, c.b);
    }
    else if constexpr (F == 15)
        StoreConverterHalf(p, 0, c.r);
    else if constexpr (F == 16)
    {
        StoreConverterHalf(p, 0, c.r); StoreConverterHalf(p, 1, c.g);
    }
    else if constexpr (F == 17)
    {
        StoreConverterHalf(p, 0, c.r); StoreConverterHalf(p, 1, c.g); StoreConverterHalf(p, 2, c.b); StoreConverterHalf(p, 3, c.a);
    }
    else
    {
        static_assert(F == 22);
        StoreConverter32(p, PackRGB9E5(c.r, c.g, c.b));
    }
}

template<int32_t S, int32_t D>
inline void ConvertOnePixel(uint8_t* out, const uint8_t* in)
{
    constexpr bool fromFloat = IsConverterFloatFormat(S), toFloat = IsConverterFloatFormat(D);
    if constexpr (S == 9 && D == 6)
    {
        float v = float(LoadConverter16(in)) / 65535.0f;
        for (int i = 0; i < 4; ++i)
            StoreConverterFloat(out, i, v);
    }
    else if constexpr (S == 6 && D == 9)
    {
        // The stored alpha; out-of-range values saturate instead of wrapping in 16 bits.
        float v = LoadConverterFloat(in, 0) * 65535.0f;
        StoreConverter16(out, v > 0.0f ? uint32_t(std::min(v, 65535.0f)) : 0u);
    }
    else if constexpr (!fromFloat && !toFloat)
        EncodeConverter8<D>(out, DecodeConverter8<S>(in));
    else if constexpr (!fromFloat)
    {
        ConverterChannels8 c = DecodeConverter8<S>(in);
        if constexpr (D == 22)
            EncodeConverterF<D>(out, {float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, 1.0f});
        else
            EncodeConverterF<D>(out, {Converter8ToFloat(c.r), Converter8ToFloat(c.g), Converter8ToFloat(c.b), Converter8ToFloat(c.a)});
    }
    else if constexpr (!toFloat)
    {
        ConverterChannelsF c = DecodeConverterF<S>(in);
        EncodeConverter8<D>(out, {ConverterFloatTo8(c.r), ConverterFloatTo8(c.g), ConverterFloatTo8(c.b), ConverterFloatTo8(c.a)});
    }
    else
        EncodeConverterF<D>(out, DecodeConverterF<S>(in));
}

template<int32_t S, int32_t D>
void ConvertRowScalar(const PixelRowSpan& s)
{
    for (int i = 0; i < s.count; ++i)
        ConvertOnePixel<S, D>(s.output + size_t(i) * size_t(s.outputPixelBytes), s.input + size_t(i) * size_t(s.inputPixelBytes));
}

// Whole blocks with the pixel sizes known at compile time, so the loop vectorises.
template<int32_t S, int32_t D, int B>
void ConvertRowBlocks(const PixelRowSpan& s)
{
    constexpr size_t in = size_t(ConverterPixelBytes(S)), out = size_t(ConverterPixelBytes(D));
    for (int i = 0; i + B <= s.count; i += B)
        for (int j = 0; j < B; ++j)
            ConvertOnePixel<S, D>(s.output + size_t(i + j) * out, s.input + size_t(i + j) * in);
}

// The 3-byte cells move whole words and spill one byte past each pixel: the read margin.
void ConvertARGB32ToRGB24Blocks(const PixelRowSpan& s)
{
    for (int i = 0; i < s.count; ++i)
        StoreConverter32(s.output + size_t(i) * 3, LoadConverter32(s.input + size_t(i) * 4) >> 8);
}

void ConvertARGB32ToBGR24Blocks(const PixelRowSpan& s)
{
    for (int i = 0; i < s.count; ++i)
        StoreConverter32(s.output + size_t(i) * 3, __builtin_bswap32(LoadConverter32(s.input + size_t(i) * 4)));
}

void ConvertRGB24ToARGB32Blocks(const PixelRowSpan& s)
{
    for (int i = 0; i < s.count; ++i)
        StoreConverter32(s.output + size_t(i) * 4, LoadConverter32(s.input + size_t(i) * 3) << 8 | 0xFFu);
}

void ConvertBGR24ToARGB32Blocks(const PixelRowSpan& s)
{
    for (int i = 0; i < s.count; ++i)
        StoreConverter32(s.output + size_t(i) * 4, __builtin_bswap32(LoadConverter32(s.input + size_t(i) * 3) << 8) << 8 | 0xFFu);
}

void ConvertLuminanceToRGB24Blocks(const PixelRowSpan& s)
{
    for (int i = 0; i < s.count; ++i)
        StoreConverter32(s.output + size_t(i) * 3, uint32_t(s.input[i]) * 0x010101u);
}

struct ConverterCellEntry
{
    int32_t source;
    int32_t destination;
    PixelRowFunction function;
    int blockPixels;
    int readMargin;
};

#define REDER_CONVERTER_CELL(S, D) {S, D, &ConvertRowScalar<S, D>, 0, 0}
#define REDER_CONVERTER_BLOCKS(S, D, B, M) {S, D, &ConvertRowBlocks<S, D, B>, B, M}

constexpr ConverterCellEntry kConverterCells[] = {
    REDER_CONVERTER_CELL(5, 1001), REDER_CONVERTER_CELL(5, 1), REDER_CONVERTER_CELL(5, 7), REDER_CONVERTER_CELL(5, 3),
    REDER_CONVERTER_CELL(5, 1002), REDER_CONVERTER_CELL(5, 2), REDER_CONVERTER_CELL(5, 8), REDER_CONVERTER_CELL(5, 1000),
    REDER_CONVERTER_CELL(5, 13), REDER_CONVERTER_CELL(5, 14), REDER_CONVERTER_CELL(5, 4), REDER_CONVERTER_CELL(5, 63),
    REDER_CONVERTER_CELL(5, 62), REDER_CONVERTER_CELL(5, 9), REDER_CONVERTER_CELL(5, 18), REDER_CONVERTER_CELL(5, 19),
    REDER_CONVERTER_CELL(5, 23), REDER_CONVERTER_CELL(5, 20), REDER_CONVERTER_CELL(5, 6), REDER_CONVERTER_CELL(5, 15),
    REDER_CONVERTER_CELL(5, 16), REDER_CONVERTER_CELL(5, 17), REDER_CONVERTER_CELL(5, 22),
    REDER_CONVERTER_CELL(1001, 5), REDER_CONVERTER_CELL(1001, 7), REDER_CONVERTER_CELL(1001, 3), REDER_CONVERTER_CELL(1001, 2),
    REDER_CONVERTER_CELL(1, 5),
    REDER_CONVERTER_CELL(7, 5), REDER_CONVERTER_CELL(7, 1001), REDER_CONVERTER_CELL(7, 3), REDER_CONVERTER_CELL(7, 2), REDER_CONVERTER_CELL(7, 8),
    REDER_CONVERTER_CELL(3, 5), REDER_CONVERTER_CELL(3, 1001), REDER_CONVERTER_CELL(3, 7), REDER_CONVERTER_CELL(3, 2),
    REDER_CONVERTER_CELL(1002, 5), REDER_CONVERTER_CELL(1002, 4),
    REDER_CONVERTER_CELL(2, 5), REDER_CONVERTER_CELL(2, 1001), REDER_CONVERTER_CELL(2, 7), REDER_CONVERTER_CELL(2, 3), REDER_CONVERTER_CELL(2, 1000),
    REDER_CONVERTER_CELL(8, 5), REDER_CONVERTER_CELL(1000, 5),
    REDER_CONVERTER_CELL(13, 5), REDER_CONVERTER_CELL(13, 1000),
    REDER_CONVERTER_CELL(14, 5), REDER_CONVERTER_CELL(14, 1000), REDER_CONVERTER_CELL(14, 4),
    REDER_CONVERTER_CELL(4, 5), REDER_CONVERTER_CELL(4, 1002), REDER_CONVERTER_CELL(4, 1000),
    REDER_CONVERTER_CELL(63, 5), REDER_CONVERTER_CELL(63, 18), REDER_CONVERTER_CELL(62, 5), REDER_CONVERTER_CELL(62, 19),
    REDER_CONVERTER_CELL(9, 5), REDER_CONVERTER_CELL(9, 6),
    REDER_CONVERTER_CELL(18, 5), REDER_CONVERTER_CELL(18, 63), REDER_CONVERTER_CELL(18, 19), REDER_CONVERTER_CELL(18, 23),
    REDER_CONVERTER_CELL(18, 20), REDER_CONVERTER_CELL(18, 6), REDER_CONVERTER_CELL(18, 15), REDER_CONVERTER_CELL(18, 16), REDER_CONVERTER_CELL(18, 17),
    REDER_CONVERTER_CELL(19, 5), REDER_CONVERTER_CELL(19, 18), REDER_CONVERTER_CELL(19, 23), REDER_CONVERTER_CELL(19, 20),
    REDER_CONVERTER_CELL(19, 6), REDER_CONVERTER_CELL(19, 15), REDER_CONVERTER_CELL(19, 16), REDER_CONVERTER_CELL(19, 17),
    REDER_CONVERTER_CELL(23, 5), REDER_CONVERTER_CELL(23, 18), REDER_CONVERTER_CELL(23, 19), REDER_CONVERTER_CELL(23, 20),
    REDER_CONVERTER_CELL(23, 6), REDER_CONVERTER_CELL(23, 15), REDER_CONVERTER_CELL(23, 16), REDER_CONVERTER_CELL(23, 17),
    REDER_CONVERTER_CELL(20, 5), REDER_CONVERTER_CELL(20, 18), REDER_CONVERTER_CELL(20, 19), REDER_CONVERTER_CELL(20, 23),
    REDER_CONVERTER_CELL(20, 6), REDER_CONVERTER_CELL(20, 15), REDER_CONVERTER_CELL(20, 16), REDER_CONVERTER_CELL(20, 17), REDER_CONVERTER_CELL(20, 22),
    REDER_CONVERTER_CELL(6, 5), REDER_CONVERTER_CELL(6, 9), REDER_CONVERTER_CELL(6, 18), REDER_CONVERTER_CELL(6, 19),
    REDER_CONVERTER_CELL(6, 23), REDER_CONVERTER_CELL(6, 20), REDER_CONVERTER_CELL(6, 15), REDER_CONVERTER_CELL(6, 16), REDER_CONVERTER_CELL(6, 17),
    REDER_CONVERTER_CELL(15, 5), REDER_CONVERTER_CELL(15, 18), REDER_CONVERTER_CELL(15, 19), REDER_CONVERTER_CELL(15, 23),
    REDER_CONVERTER_CELL(15, 20), REDER_CONVERTER_CELL(15, 6), REDER_CONVERTER_CELL(15, 16), REDER_CONVERTER_CELL(15, 17),
    REDER_CONVERTER_CELL(16, 5), REDER_CONVERTER_CELL(16, 18), REDER_CONVERTER_CELL(16, 19), REDER_CONVERTER_CELL(16, 23),
    REDER_CONVERTER_CELL(16, 20), REDER_CONVERTER_CELL(16, 6), REDER_CONVERTER_CELL(16, 15), REDER_CONVERTER_CELL(16, 17),
    REDER_CONVERTER_CELL(17, 5), REDER_CONVERTER_CELL(17, 18), REDER_CONVERTER_CELL(17, 19), REDER_CONVERTER_CELL(17, 23),
    REDER_CONVERTER_CELL(17, 20), REDER_CONVERTER_CELL(17, 6), REDER_CONVERTER_CELL(17, 15), REDER_CONVERTER_CELL(17, 16),
    REDER_CONVERTER_CELL(22, 5), REDER_CONVERTER_CELL(22, 20),
};
static_assert(sizeof(kConverterCells) / sizeof(kConverterCells[0]) == 129);

constexpr ConverterCellEntry kConverterBulkCells[] = {
    REDER_CONVERTER_BLOCKS(5, 1, 4, 0), REDER_CONVERTER_BLOCKS(5, 1000, 4, 0), REDER_CONVERTER_BLOCKS(5, 14, 4, 0),
    REDER_CONVERTER_BLOCKS(5, 4, 4, 0), REDER_CONVERTER_BLOCKS(5, 63, 4, 0), REDER_CONVERTER_BLOCKS(5, 20, 4, 0),
    REDER_CONVERTER_BLOCKS(5, 6, 4, 0),
    {5, 3, &ConvertARGB32ToRGB24Blocks, 4, 4}, {5, 8, &ConvertARGB32ToBGR24Blocks, 4, 4},
    REDER_CONVERTER_BLOCKS(1001, 5, 4, 0), {1001, 3, &ConvertLuminanceToRGB24Blocks, 4, 4},
    {3, 5, &ConvertRGB24ToARGB32Blocks, 4, 4}, {8, 5, &ConvertBGR24ToARGB32Blocks, 4, 4},
    REDER_CONVERTER_BLOCKS(1000, 5, 4, 0), REDER_CONVERTER_BLOCKS(14, 5, 4, 0), REDER_CONVERTER_BLOCKS(14, 1000, 4, 0),
    REDER_CONVERTER_BLOCKS(14, 4, 4, 0), REDER_CONVERTER_BLOCKS(4, 5, 4, 0), REDER_CONVERTER_BLOCKS(4, 1000, 4, 0),
    REDER_CONVERTER_BLOCKS(63, 5, 4, 0), REDER_CONVERTER_BLOCKS(18, 5, 4, 0), REDER_CONVERTER_BLOCKS(20, 5, 4, 0),
    REDER_CONVERTER_BLOCKS(63, 18, 16, 0), REDER_CONVERTER_BLOCKS(18, 63, 16, 0), REDER_CONVERTER_BLOCKS(62, 19, 8, 0),
    REDER_CONVERTER_BLOCKS(19, 5, 4, 8), REDER_CONVERTER_BLOCKS(23, 5, 4, 4),
};

#undef REDER_CONVERTER_CELL
#undef REDER_CONVERTER_BLOCKS

struct ConverterTables
{
    PixelConverterCell cells[24][24];
};

ConverterTables BuildConverterTables()
{
    for (int v = 0; v < 256; ++v)
    {
        s_ConverterLuminance[v][0] = uint8_t(int(float(v) * 0.299f));
        s_ConverterLuminance[v][1] = uint8_t(int(float(v) * 0.587f));
        s_ConverterLuminance[v][2] = uint8_t(int(float(v) * 0.114f));
    }
    ConverterTables tables;
    for (const ConverterCellEntry& e : kConverterCells)
        tables.cells[GetConverterFormatIndex(e.source)][GetConverterFormatIndex(e.destination)].scalar = e.function;
    for (const ConverterCellEntry& e : kConverterBulkCells)
    {
        PixelConverterCell& cell = tables.cells[GetConverterFormatIndex(e.source)][GetConverterFormatIndex(e.destination)];
        cell.bulk = e.function;
        cell.blockPixels = e.blockPixels;
        cell.readMargin = e.readMargin;
    }
    return tables;
}

// Built once for the process; concurrent first callers wait for it.
const ConverterTables& GetConverterTables()
{
    static const ConverterTables tables = BuildConverterTables();
    return tables;
}

void RunConverterCell(const PixelConverterCell& cell, uint8_t* output, const uint8_t* input, int outputBytes, int inputBytes, int count)
{
    int bulk = GetBulkPixelCount(cell, count, inputBytes, outputBytes);
    if (bulk > 0)
        cell.bulk(PixelRowSpan{output, input, outputBytes, inputBytes, bulk});
    cell.scalar(PixelRowSpan{output + size_t(bulk) * size_t(outputBytes), input + size_t(bulk) * size_t(inputBytes), outputBytes, inputBytes, count - bulk});
}
} // namespace

int GetConverterFormatIndex(int32_t format)
{
    for (int i = 0; i < 24; ++i)
        if (kConverterFormats[i] == format)
            return i;
    return -1;
}

bool IsFloatPixelFormat(int32_t format)
{
    return IsConverterFloatFormat(format);
}

const PixelConverterCell* GetDirectConverter(int32_t source, int32_t destination)
{
    int s = GetConverterFormatIndex(source), d = GetConverterFormatIndex(destination);
    if (s < 0 || d < 0)
        return nullptr;
    const PixelConverterCell& cell = GetConverterTables().cells[s][d];
    return cell.scalar != nullptr ? &cell : nullptr;
}

int GetBulkPixelCount(const PixelConverterCell& cell, int count, int inputPixelBytes, int outputPixelBytes)
{
    int block = cell.blockPixels;
    if (cell.bulk == nullptr || block <= 0 || count / block < 2)
        return 0;
    int n = count;
    if (cell.readMargin > 0)
    {
        int in = (cell.readMargin + inputPixelBytes - 1) / inputPixelBytes;
        int out = (cell.readMargin + outputPixelBytes - 1) / outputPixelBytes;
        n -= std::max(in, out);
    }
    return n / block >= 2 ? block * (n / block) : 0;
}

FormatConverter FormatConverter::Create(int32_t source, int32_t destination)
{
    FormatConverter converter;
    converter.m_SourceBytes = GetBytesPerPixel(source);
    converter.m_DestinationBytes = GetBytesPerPixel(destination);
    if (const PixelConverterCell* direct = GetDirectConverter(source, destination))
    {
        converter.m_First = direct;
        return converter;
    }
    int32_t intermediate = IsFloatPixelFormat(source) && IsFloatPixelFormat(destination) ? kTexFormatRGBAFloat : kTexFormatARGB32;
    converter.m_First = GetDirectConverter(source, intermediate);
    converter.m_Second = GetDirectConverter(intermediate, destination);
    converter.m_IntermediateBytes = GetBytesPerPixel(intermediate);
    // A missing first step must not pass for a direct converter.
    if (converter.m_Second == nullptr)
        converter.m_First = nullptr;
    return converter;
}

bool FormatConverter::IsValid() const
{
    return m_First != nullptr;
}

void FormatConverter::ConvertRow(void* output, const void* input, int count)
{
    if (m_First == nullptr || count <= 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(output);
    const uint8_t* in = static_cast<const uint8_t*>(input);
    if (m_Second == nullptr)
    {
        RunConverterCell(*m_First, out, in, m_DestinationBytes, m_SourceBytes, count);
        return;
    }
    // One pixel more than the row, zeroed, for bulk readers that look past it.
    size_t bytes = (size_t(count) + 1) * size_t(m_IntermediateBytes);
    if (m_Row.size() < bytes)
        m_Row.resize(bytes);
    std::memset(m_Row.data() + size_t(count) * size_t(m_IntermediateBytes), 0, size_t(m_IntermediateBytes));
    RunConverterCell(*m_First, m_Row.data(), in, m_IntermediateBytes, m_SourceBytes, count);
    RunConverterCell(*m_Second, out, m_Row.data(), m_DestinationBytes, m_IntermediateBytes, count);
}

void RemapImage(const ImageReference& source, ImageReference& destination)
{
    int32_t sf = source.GetFormat(), df = destination.GetFormat();
    // No cell converts a format to itself; equal formats copy rows.
    FormatConverter converter;
    if (sf != df)
    {
        // Checked first: a compressed view has no pixels, and its caller still learns why.
        converter = FormatConverter::Create(sf, df);
        if (!converter.IsValid())
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Remapping between formats %d -> %d is not supported", sf, df);
            DebugStringToFile(message, "", 0, kError);
            return;
        }
    }
    if (source.GetImageData() == nullptr || destination.GetImageData() == nullptr)
        return;
    int width = std::min(source.GetWidth(), destination.GetWidth());
    int height = std::min(source.GetHeight(), destination.GetHeight());
    for (int y = 0; y < height; ++y)
    {
        if (sf == df)
            std::memmove(destination.GetRowPtr(y), source.GetRowPtr(y), size_t(width) * size_t(GetBytesPerPixel(sf)));
        else
            converter.ConvertRow(destination.GetRowPtr(y), source.GetRowPtr(y), width);
    }
}
