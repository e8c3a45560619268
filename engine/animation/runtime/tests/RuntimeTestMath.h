// Comparing the run-time's vectors in tests, and the rotations tests build.
#pragma once
#include <gtest/gtest.h>
#include <cmath>
#include "engine/animation/runtime/AnimationMath.h"

// All four lanes within the tolerance.
inline ::testing::AssertionResult Near(const math::float4& a, const math::float4& b, float tolerance = 1e-5f)
{
    const float lanes[4][2] = {{a.x, b.x}, {a.y, b.y}, {a.z, b.z}, {a.w, b.w}};
    for (const auto& lane : lanes)
        if (!(std::fabs(lane[0] - lane[1]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") is not within " << tolerance
                                                 << " of (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
    return ::testing::AssertionSuccess();
}

inline math::float4 AboutY(float angle)
{
    return {0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f)};
}
