// Scalar helpers shared by the math types: constants, clamps, written-out float-to-int
// conversions and the refined reciprocal estimates that the vector code relies on.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kHalfPI = 1.57079632679489661923f;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;
// -1, 0 or 1.
inline constexpr int32_t SignOf(int32_t v)
{
    return (v > 0) - (v < 0);
}

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline float BitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// False for infinities and NaNs (all exponent bits set).
inline bool IsFinite(float f) { return (FloatBits(f) & 0x7f800000u) != 0x7f800000u; }
inline bool IsPlusInfinity(float f) { return f == kInfinity; }

template<class T>
inline T Clamp(T value, T lo, T hi) { return value < lo ? lo : (value > hi ? hi : value); }

// NaN gives 0.
inline float Clamp01(float value)
{
    if (!(value >= 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

inline float Lerp(float from, float to, float t) { return from + (to - from) * t; }

inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f) { return std::fabs(a - b) <= epsilon; }

// Truncation toward zero that saturates at the int32 range; NaN gives 0.
inline int32_t FloatToIntSaturated(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483648.0f)
        return 2147483647;
    if (f <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int32_t>(f);
}

// Truncation toward zero into 0..255; NaN gives 0.
inline uint8_t FloatToByteSaturated(float f)
{
    if (!(f > 0.0f))
        return 0;
    if (f >= 255.0f)
        return 255;
    return static_cast<uint8_t>(f);
}

// Floor that saturates at the int32 range; NaN gives 0.
inline int32_t FloorToIntSaturated(float f) { return FloatToIntSaturated(std::floor(f)); }

// Reciprocal and reciprocal square root as the vector code computes them: the hardware
// estimate refined by two Newton steps. An estimate of 0 or infinity is returned as it is,
// because a Newton step would turn it into NaN.
inline float ReciprocalEstimate(float a)
{
#if defined(__SSE__) || defined(__x86_64__)
    float e = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a)));
#else
    float e = 1.0f / a;
#endif
    if (e == 0.0f || std::isinf(e))
        return e;
    e = e * (2.0f - a * e);
    e = e * (2.0f - a * e);
    return e;
}

inline float ReciprocalSqrtEstimate(float a)
{
#if defined(__SSE__) || defined(__x86_64__)
    float e = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(a)));
#else
    float e = 1.0f / std::sqrt(a);
#endif
    if (e == 0.0f || std::isinf(e))
        return e;
    e = e * (1.5f - 0.5f * a * e * e);
    e = e * (1.5f - 0.5f * a * e * e);
    return e;
}
