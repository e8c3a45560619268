#include "api/core/math/Color.h"

#include <cmath>
#include "api/core/math/Mathf.h"
#include "api/core/math/RederString.h"
#include "api/core/math/ValueEquality.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
namespace
{
// A channel value in [0, 255] truncated toward zero; NaN (from a NaN channel or t) gives 0.
uint8_t LowByte(float value)
{
    return value == value ? static_cast<uint8_t>(static_cast<int32_t>(value)) : 0;
}

float Saturate(float value)
{
    return Mathf::ClampUnit(value);
}
} // namespace

void Color::ctor(float red, float green, float blue, float alpha)
{
    *this = {red, green, blue, alpha};
}

void Color::ctor(float red, float green, float blue)
{
    *this = {red, green, blue, 1.0f};
}

Ref<System::String> Color::ToString() const
{
    return RederString::Format("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})", {Box(r), Box(g), Box(b), Box(a)});
}

bool Color::Equals(Ref<System::Object> other) const
{
    if (other.Get() == nullptr || other->GetManagedClass() != ClassOf())
        return false;
    return Equals(Unbox<Color>(other));
}

bool Color::Equals(Color other) const
{
    return FloatEquals(r, other.r) && FloatEquals(g, other.g) && FloatEquals(b, other.b) && FloatEquals(a, other.a);
}

Color Color::Lerp(Color x, Color y, float t)
{
    return LerpUnclamped(x, y, Mathf::ClampUnit(t));
}

Color Color::LerpUnclamped(Color x, Color y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Color Color::HSVToRGB(float H, float S, float V)
{
    return HSVToRGB(H, S, V, true);
}

Color Color::HSVToRGB(float H, float S, float V, bool hdr)
{
    if (S == 0.0f)
        return {V, V, V, 1.0f};
    if (V == 0.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    const float h = H * 6.0f;
    const float sector = std::floor(h);
    const float f = h - sector;
    // Sectors -1 and 6 repeat 5 and 0, so hues a little outside [0, 1] still land; other hues,
    // NaN among them, give black.
    const int32_t i = sector >= -1.0f && sector <= 6.0f ? static_cast<int32_t>(sector) : 7;
    const float p = (1.0f - S) * V;
    const float q = (1.0f - f * S) * V;
    const float t = (1.0f - (1.0f - f) * S) * V;
    Color result{0.0f, 0.0f, 0.0f, 1.0f};
    switch (i)
    {
        case -1: result = {V, p, q, 1.0f}; break;
        case 0: result = {V, t, p, 1.0f}; break;
        case 1: result = {q, V, p, 1.0f}; break;
        case 2: result = {p, V, t, 1.0f}; break;
        case 3: result = {p, q, V, 1.0f}; break;
        case 4: result = {t, p, V, 1.0f}; break;
        case 5: result = {V, p, q, 1.0f}; break;
        case 6: result = {V, t, p, 1.0f}; break;
        default: break;
    }
    if (!hdr)
    {
        result.r = Saturate(result.r);
        result.g = Saturate(result.g);
        result.b = Saturate(result.b);
    }
    return result;
}

void Color32::ctor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    *this = {red, green, blue, alpha};
}

Color32 Color32::FromColor(Color c)
{
    return {LowByte(Saturate(c.r) * 255.0f), LowByte(Saturate(c.g) * 255.0f), LowByte(Saturate(c.b) * 255.0f), LowByte(Saturate(c.a) * 255.0f)};
}

Color Color32::ToColor(Color32 c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Color32 Color32::Lerp(Color32 x, Color32 y, float t)
{
    t = Mathf::ClampUnit(t);
    auto channel = [t](uint8_t from, uint8_t to) { return LowByte(static_cast<float>(from) + static_cast<float>(to - from) * t); };
    return {channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a)};
}

Ref<System::String> Color32::ToString() const
{
    return RederString::Format("RGBA({0}, {1}, {2}, {3})", {Box(r), Box(g), Box(b), Box(a)});
}
} // namespace RederEngine

using RederEngine::Color;
using RederEngine::Color32;
REDER_VALUE_TYPE_BEGIN(Color, "RederEngine", "Color")
    d.PointerFree();
    REDER_FIELD(r);
    REDER_FIELD(g);
    REDER_FIELD(b);
    REDER_FIELD(a);
    REDER_CONSTRUCTOR(void(float, float, float, float));
    REDER_CONSTRUCTOR(void(float, float, float));
    REDER_METHOD(ToString);
    REDER_METHOD(GetHashCode);
    REDER_METHOD_SIGNATURE(Equals, bool(Ref<System::Object>) const);
    REDER_METHOD_SIGNATURE(Equals, bool(Color) const);
    REDER_METHOD(OperatorEquals);
    REDER_METHOD(OperatorNotEquals);
    REDER_METHOD(Add);
    REDER_METHOD(Subtract);
    REDER_METHOD(MultiplyComponents);
    REDER_STATIC_METHOD_SIGNATURE(Multiply, Color(Color, float));
    REDER_STATIC_METHOD_SIGNATURE(Multiply, Color(float, Color));
    REDER_METHOD(Lerp);
    REDER_METHOD(LerpUnclamped);
    REDER_METHOD(ToVector4);
    REDER_METHOD(FromVector4);
    REDER_STATIC_METHOD_SIGNATURE(HSVToRGB, Color(float, float, float));
    REDER_STATIC_METHOD_SIGNATURE(HSVToRGB, Color(float, float, float, bool));
    REDER_METHOD(get_red);
    REDER_METHOD(get_green);
    REDER_METHOD(get_blue);
    REDER_METHOD(get_white);
    REDER_METHOD(get_black);
    REDER_METHOD(get_yellow);
    REDER_METHOD(get_cyan);
    REDER_METHOD(get_magenta);
    REDER_METHOD(get_gray);
    REDER_METHOD(get_clear);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(Color32, "RederEngine", "Color32")
    d.PointerFree();
    REDER_FIELD(r);
    REDER_FIELD(g);
    REDER_FIELD(b);
    REDER_FIELD(a);
    REDER_CONSTRUCTOR(void(uint8_t, uint8_t, uint8_t, uint8_t));
    REDER_METHOD(FromColor);
    REDER_METHOD(ToColor);
    REDER_METHOD(Lerp);
    REDER_METHOD(ToString);
REDER_VALUE_TYPE_END()
