// Normalisation as the particle geometry kernels use it: squared lengths of 1e-30 or less take a fallback.
#pragma once
#include <cmath>
#include "engine/core/math/Vector3.h"

inline Vector3f NormalisedOr(const Vector3f& v, const Vector3f& fallback)
{
    const float lengthSquared = Dot(v, v);
    return lengthSquared <= 1e-30f ? fallback : v / std::sqrt(lengthSquared);
}
