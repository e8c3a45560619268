// Colours: four floats (stored under the type name "ColorRGBA") and four packed bytes.
#pragma once
#include <cstdint>
#include <cstring>
#include "engine/core/math/FloatMath.h"

struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    friend ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
    friend ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
    friend ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
    friend ColorRGBAf operator*(const ColorRGBAf& x, float s) { return ColorRGBAf(x.r * s, x.g * s, x.b * s, x.a * s); }
    friend ColorRGBAf operator*(float s, const ColorRGBAf& x) { return ColorRGBAf(x.r * s, x.g * s, x.b * s, x.a * s); }
    friend bool operator==(const ColorRGBAf& x, const ColorRGBAf& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend bool operator!=(const ColorRGBAf& x, const ColorRGBAf& y) { return !(x == y); }

    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

inline ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t) { return from + (to - from) * t; }

// Bytes r, g, b, a in memory order: read as a little-endian word, r | g<<8 | b<<16 | a<<24.
struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to [0, 1] (NaN to 0), times 255, plus 0.5, truncated.
    explicit ColorRGBA32(const ColorRGBAf& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    static ColorRGBA32 FromUInt32(uint32_t word)
    {
        return ColorRGBA32(uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24));
    }
    uint32_t GetUInt32() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
    ColorRGBAf ToColorRGBAf() const { return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    friend bool operator==(const ColorRGBA32& x, const ColorRGBA32& y) { return x.GetUInt32() == y.GetUInt32(); }
    friend bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y) { return !(x == y); }

    static uint8_t ToByte(float channel) { return FloatToByteSaturated(Clamp01(channel) * 255.0f + 0.5f); }
};
static_assert(sizeof(ColorRGBA32) == 4, "packed in four bytes");
