#pragma once
// A matrix held as four SIMD columns, shared by the vertex kernels.
#include "engine/core/kernels/SimdFloat4.h"
#include "engine/core/math/Matrix4x4.h"

namespace simd4
{
struct MatrixColumns
{
    Float4 c0, c1, c2, c3;
};

inline MatrixColumns LoadColumns(const Matrix4x4f& m)
{
    return {Load4(m.m_Data), Load4(m.m_Data + 4), Load4(m.m_Data + 8), Load4(m.m_Data + 12)};
}

// The rotation part only: no translation.
inline Float4 TransformDirection(const MatrixColumns& m, const float* v)
{
    return (m.c0 * Splat(v[0]) + m.c1 * Splat(v[1])) + m.c2 * Splat(v[2]);
}
}
