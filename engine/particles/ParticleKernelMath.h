// Small maths the particle kernels share: normalisation where squared lengths of 1e-30 or less
// take a fallback, and the polynomial sine and cosine of the force kernels.
#pragma once
#include <cmath>
#include "engine/core/math/Vector3.h"

inline Vector3f NormalisedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float lengthSquared = Dot(v, v);
    return lengthSquared <= 1e-30f ? fallback : v / std::sqrt(lengthSquared);
}

// To nearest by adding and subtracting 2^23 with the argument's sign (exact below 2^23).
inline float RoundToNearest(float v)
{
    const float big = std::copysign(8388608.0f, v);
    return (v + big) - big;
}

// sin(2πa) on [−0.25, 0.25].
inline float SinTurn(float a)
{
    const float a2 = a * a;
    return a * (6.283185f + a2 * (-41.34166f + a2 * (81.60182f + a2 * (-76.56862f + a2 * 39.657032f))));
}

// Sine and cosine of theta radians from the turn polynomial.
inline void ParticleSinCos(float theta, float& s, float& c)
{
    const float turns = theta * 0.15915494f;
    c = SinTurn(0.25f - std::fabs(turns - RoundToNearest(turns)));
    const float shifted = turns - 0.25f;
    s = SinTurn(0.25f - std::fabs(shifted - RoundToNearest(shifted)));
}
