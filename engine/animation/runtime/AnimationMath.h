// The small vector types of the animation run-time: four-float vectors, quaternions as
// (x, y, z, w) with w the scalar part, and xform (translation, rotation, scale). The lane-wise
// arithmetic has an SSE2 path and a scalar twin that gives the same bits (define
// REDER_ANIMATION_SCALAR_MATH to build the twin alone).
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__) && !defined(REDER_ANIMATION_SCALAR_MATH)
#include <emmintrin.h>
#define REDER_ANIMATION_SSE2 1
#else
#define REDER_ANIMATION_SSE2 0
#endif

namespace math
{
struct alignas(16) float4
{
    float x, y, z, w;

    friend bool operator==(const float4& a, const float4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};
static_assert(sizeof(float4) == 16, "one 16-byte lane");

namespace scalar
{
inline float4 add(const float4& a, const float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 sub(const float4& a, const float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline float4 scale(const float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
} // namespace scalar

#if REDER_ANIMATION_SSE2
namespace sse2
{
inline float4 store(__m128 value)
{
    float4 result;
    _mm_store_ps(&result.x, value);
    return result;
}
inline float4 add(const float4& a, const float4& b) { return store(_mm_add_ps(_mm_load_ps(&a.x), _mm_load_ps(&b.x))); }
inline float4 sub(const float4& a, const float4& b) { return store(_mm_sub_ps(_mm_load_ps(&a.x), _mm_load_ps(&b.x))); }
inline float4 scale(const float4& a, float s) { return store(_mm_mul_ps(_mm_load_ps(&a.x), _mm_set1_ps(s))); }
} // namespace sse2
namespace lanes = sse2;
#else
namespace lanes = scalar;
#endif

inline float4 operator+(const float4& a, const float4& b) { return lanes::add(a, b); }
inline float4 operator-(const float4& a, const float4& b) { return lanes::sub(a, b); }
inline float4 operator*(const float4& a, float s) { return lanes::scale(a, s); }
inline float4 operator*(float s, const float4& a) { return lanes::scale(a, s); }

struct xform
{
    float4 t;
    float4 q;
    float4 s;
};

inline constexpr float4 kZero4{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr float4 kUnitScale4{1.0f, 1.0f, 1.0f, 1.0f};
inline float4 lerp(const float4& a, const float4& b, float w) { return a + (b - a) * w; }

inline float4 quatIdentity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
inline float dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Negated when the dot product with the reference is negative (a negative zero counts).
inline float4 alignSign(const float4& reference, const float4& q)
{
    return std::signbit(dot4(reference, q)) ? q * -1.0f : q;
}
// A quaternion with no length to speak of (squared length not above 1e-30) normalises to
// identity instead of NaN.
inline float4 quatNormalize(const float4& q)
{
    const float lengthSquared = dot4(q, q);
    if (!(lengthSquared > 1e-30f))
        return quatIdentity();
    return q * (1.0f / std::sqrt(lengthSquared));
}
inline float4 quatConjugate(const float4& q) { return {-q.x, -q.y, -q.z, q.w}; }
inline float4 quatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline float4 mul(const float4& a, const float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
inline float4 cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float length3(const float4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// v + 2w(q×v) + 2 q×(q×v); the fourth lane is carried along.
inline float4 quatRotate(const float4& q, const float4& v)
{
    const float4 qv = cross3(q, v);
    const float4 qqv = cross3(q, qv);
    return {v.x + 2.0f * (q.w * qv.x + qqv.x), v.y + 2.0f * (q.w * qv.y + qqv.y), v.z + 2.0f * (q.w * qv.z + qqv.z), v.w};
}
// Dividing by a scale lane this close to 0 gives 0, not infinity.
inline float inverseLane(float s) { return std::fabs(s) < 1e-9f ? 0.0f : 1.0f / s; }
inline float4 inverseScale(const float4& s) { return {inverseLane(s.x), inverseLane(s.y), inverseLane(s.z), inverseLane(s.w)}; }
// The vector part over w, with w kept at least 1e-6 away from 0 (a half turn gives large, finite values).
inline float4 quatTangent(const float4& q)
{
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return {q.x / w, q.y / w, q.z / w, 0.0f};
}
// The vector part scaled by w, the scalar part kept, normalised.
inline float4 quatWeight(const float4& q, float w) { return quatNormalize({q.x * w, q.y * w, q.z * w, q.w}); }
inline xform xformIdentity() { return {{0.0f, 0.0f, 0.0f, 0.0f}, quatIdentity(), {1.0f, 1.0f, 1.0f, 1.0f}}; }
// A ∘ B: B given in the frame of A. Rotations are not normalised.
inline xform xformCompose(const xform& a, const xform& b)
{
    return {a.t + quatRotate(a.q, mul(a.s, b.t)), quatMul(a.q, b.q), mul(a.s, b.s)};
}
// A⁻¹ ∘ B: B in the frame of A, dividing by A's scale.
inline xform xformRelative(const xform& a, const xform& b)
{
    const float4 inverse = inverseScale(a.s);
    const float4 conjugate = quatConjugate(a.q);
    return {mul(quatRotate(conjugate, b.t - a.t), inverse), quatMul(conjugate, b.q), mul(b.s, inverse)};
}
// A⁻¹ ∘ B for transforms of unit scale: no division, scale 1.
inline xform xformRelativeUnitScale(const xform& a, const xform& b)
{
    const float4 conjugate = quatConjugate(a.q);
    return {quatRotate(conjugate, b.t - a.t), quatMul(conjugate, b.q), {1.0f, 1.0f, 1.0f, 1.0f}};
}

// The solvers' polynomial forms of sine, cosine, arctangent and power: what they compute is what
// the stored and compared results expect, not the library's exact values.
// Cosine of 2πx for an angle in turns x.
inline float FastCosTurns(float x)
{
    const float big = std::copysign(8388608.0f, x);
    const float nearest = (x + big) - big;
    const float r = 0.25f - std::fabs(x - nearest);
    const float r2 = r * r;
    const float r4 = r2 * r2;
    return r * (6.283185f + r2 * -41.34166f + r4 * (81.60182f + r2 * -76.56862f) + r4 * r4 * 39.657032f);
}
inline void FastSinCos(float radians, float& sine, float& cosine)
{
    const float turns = radians * 0.15915494f;
    cosine = FastCosTurns(turns);
    sine = FastCosTurns(turns - 0.25f);
}
inline float FastAtanPolynomial(float t)
{
    const float t2 = t * t;
    return t * (0.99999946f + t2 * (-0.3332646f + t2 * (0.19881524f + t2 * (-0.13487266f + t2 * (0.08387136f + t2 * (-0.037013143f + t2 * 0.007862508f))))));
}
inline float FastAtan(float t)
{
    if (std::fabs(t) <= 1.0f)
        return FastAtanPolynomial(t);
    return std::copysign(1.5707964f - FastAtanPolynomial(1.0f / std::fabs(t)), t);
}
// arccos(c) for c in [-1, 1], through the arctangent of sqrt(1 - c²)/c.
inline float FastAcos(float c)
{
    if (c == 0.0f)
        return 1.5707964f;
    const float angle = FastAtan(std::sqrt(1.0f - c * c) / c);
    return c < 0.0f ? angle + 3.1415927f : angle;
}
// v^exponent for v in [0, 1] as exp2(exponent·log2(v)), the exponent of 2 clamped below at -127.
inline float FastPow(float v, float exponent)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const float e = float(int32_t((bits >> 23) & 0xFFu) - 127);
    const float m = std::bit_cast<float>((bits & 0x807FFFFFu) | 0x3F800000u) - 1.0f;
    float y = (e + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f)) * exponent;
    if (y < -127.0f)
        y = -127.0f;
    const float i = std::floor(y);
    const float f = y - i;
    return std::ldexp(f * f * 0.31772992f + f * 0.6822701f + 1.0f, int32_t(i));
}
} // namespace math
