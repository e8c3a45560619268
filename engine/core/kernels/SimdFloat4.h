// Four float lanes for the kernels and the plane tests: SSE2 on x86-64 (always present there),
// plain arrays elsewhere. Each operation rounds like the single-precision scalar one, so both
// paths give the same results.
#pragma once
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace simd4
{
#if defined(__SSE2__)
struct Float4
{
    __m128 v;
};
inline Float4 Load4(const float* p) { return {_mm_loadu_ps(p)}; }
inline Float4 Splat(float f) { return {_mm_set1_ps(f)}; }
inline Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Float4 Abs(Float4 a) { return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)))}; }
inline Float4 Negate(Float4 a) { return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(int(0x80000000u))))}; }
// Bit i set when lane i of a < b (false for NaN).
inline int LessMask(Float4 a, Float4 b) { return _mm_movemask_ps(_mm_cmplt_ps(a.v, b.v)); }
inline int LessEqualMask(Float4 a, Float4 b) { return _mm_movemask_ps(_mm_cmple_ps(a.v, b.v)); }
// Full 16-byte store; the kernels let it run into the next element, which is written after.
inline void Store4(float* p, Float4 a) { _mm_storeu_ps(p, a.v); }
// Exactly 12 bytes.
inline void Store3(float* p, Float4 a)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(p), a.v);
    _mm_store_ss(p + 2, _mm_movehl_ps(a.v, a.v));
}
#else
struct Float4
{
    float v[4];
};
inline Float4 Load4(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline Float4 Splat(float f) { return {{f, f, f, f}}; }
inline Float4 operator+(Float4 a, Float4 b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
inline Float4 operator-(Float4 a, Float4 b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
inline Float4 operator*(Float4 a, Float4 b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
inline Float4 Abs(Float4 a) { return {{__builtin_fabsf(a.v[0]), __builtin_fabsf(a.v[1]), __builtin_fabsf(a.v[2]), __builtin_fabsf(a.v[3])}}; }
inline Float4 Negate(Float4 a) { return {{-a.v[0], -a.v[1], -a.v[2], -a.v[3]}}; }
inline int LessMask(Float4 a, Float4 b)
{
    return (a.v[0] < b.v[0] ? 1 : 0) | (a.v[1] < b.v[1] ? 2 : 0) | (a.v[2] < b.v[2] ? 4 : 0) | (a.v[3] < b.v[3] ? 8 : 0);
}
inline int LessEqualMask(Float4 a, Float4 b)
{
    return (a.v[0] <= b.v[0] ? 1 : 0) | (a.v[1] <= b.v[1] ? 2 : 0) | (a.v[2] <= b.v[2] ? 4 : 0) | (a.v[3] <= b.v[3] ? 8 : 0);
}
inline void Store4(float* p, Float4 a) { std::memcpy(p, a.v, 16); }
inline void Store3(float* p, Float4 a) { std::memcpy(p, a.v, 12); }
#endif
} // namespace simd4
