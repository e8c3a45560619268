// RederEngine.Color (four float channels, unbounded: HDR values above 1 are fine) and
// RederEngine.Color32 (four byte channels, r in the lowest byte when read as one int32). == on
// colours is the tolerant vector equality, Equals the exact one; no C++ operator==, as for the
// vectors.
#pragma once
#include <cstdint>
#include "api/core/math/Vector4.h"

namespace RederEngine
{
struct Color
{
    float r;
    float g;
    float b;
    float a;

    static ManagedClass* ClassOf() { return Boxed<Color>::ClassOf(); }

    void ctor(float r, float g, float b, float a);
    void ctor(float r, float g, float b);

    Ref<System::String> ToString() const;
    int32_t GetHashCode() const { return ToVector4(*this).GetHashCode(); }
    bool Equals(Ref<System::Object> other) const;
    bool Equals(Color other) const;
    static bool OperatorEquals(Color lhs, Color rhs) { return Vector4::OperatorEquals(ToVector4(lhs), ToVector4(rhs)); }
    static bool OperatorNotEquals(Color lhs, Color rhs) { return !OperatorEquals(lhs, rhs); }

    static Color Add(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    static Color Subtract(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    static Color MultiplyComponents(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    static Color Multiply(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    static Color Multiply(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    static Color Lerp(Color x, Color y, float t);
    static Color LerpUnclamped(Color x, Color y, float t);
    static Vector4 ToVector4(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Color FromVector4(Vector4 v) { return {v.x, v.y, v.z, v.w}; }

    static Color HSVToRGB(float H, float S, float V);
    // Clamps to [0, 1] only when hdr is false and the colour comes from the hue sectors; a grey
    // (S = 0) keeps V as it is.
    static Color HSVToRGB(float H, float S, float V, bool hdr);

    static Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static Color get_cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};
static_assert(sizeof(Color) == 16);

struct Color32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    void ctor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // Each channel clamped to [0, 1], times 255, truncated (NaN gives 0).
    static Color32 FromColor(Color c);
    static Color ToColor(Color32 c);
    static Color32 Lerp(Color32 x, Color32 y, float t);
    Ref<System::String> ToString() const;
};
static_assert(sizeof(Color32) == 4);

inline Color operator+(Color x, Color y) { return Color::Add(x, y); }
inline Color operator-(Color x, Color y) { return Color::Subtract(x, y); }
inline Color operator*(Color x, Color y) { return Color::MultiplyComponents(x, y); }
inline Color operator*(Color c, float s) { return Color::Multiply(c, s); }
inline Color operator*(float s, Color c) { return Color::Multiply(s, c); }
} // namespace RederEngine

REDER_VALUE_TYPE(RederEngine::Color);
REDER_VALUE_TYPE(RederEngine::Color32);
