// The small vector types of the animation run-time: four-float vectors, quaternions as
// (x, y, z, w) with w the scalar part, and xform (translation, rotation, scale). The lane-wise
// arithmetic has an SSE2 path and a scalar twin that gives the same bits (define
// REDER_ANIMATION_SCALAR_MATH to build the twin alone).
#pragma once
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

inline float4 quatIdentity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
inline float dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Negated when the dot product with the reference is negative (a negative zero counts).
inline float4 alignSign(const float4& reference, const float4& q)
{
    return std::signbit(dot4(reference, q)) ? q * -1.0f : q;
}
// A zero-length quaternion normalises to identity instead of NaN.
inline float4 quatNormalize(const float4& q)
{
    const float lengthSquared = dot4(q, q);
    if (!(lengthSquared > 0.0f))
        return quatIdentity();
    return q * (1.0f / std::sqrt(lengthSquared));
}
inline float4 quatConjugate(const float4& q) { return {-q.x, -q.y, -q.z, q.w}; }
inline float4 quatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The vector part scaled by w, the scalar part kept, normalised.
inline float4 quatWeight(const float4& q, float w) { return quatNormalize({q.x * w, q.y * w, q.z * w, q.w}); }
inline xform xformIdentity() { return {{0.0f, 0.0f, 0.0f, 0.0f}, quatIdentity(), {1.0f, 1.0f, 1.0f, 1.0f}}; }
} // namespace math
