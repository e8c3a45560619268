#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/kernels/MatrixKernels.h"
#include "engine/core/math/Matrix4x4.h"

namespace
{
Matrix4x4f Sample(float seed)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = std::sin(seed + 0.37f * float(i)) * 3.1f;
    return m;
}

// out.col j = a.col0 * b[0][j], then three fused multiply-adds.
Matrix4x4f Reference(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f r;
    for (int j = 0; j < 4; ++j)
        for (int row = 0; row < 4; ++row)
        {
            float s = a.Get(row, 0) * b.Get(0, j);
            for (int k = 1; k < 4; ++k)
                s = std::fma(a.Get(row, k), b.Get(k, j), s);
            r.Get(row, j) = s;
        }
    return r;
}

TEST(MatrixKernels, ProductIsFusedPerColumnAndMayOverwriteEitherInput)
{
    const Matrix4x4f a = Sample(0.1f), b = Sample(2.3f);
    const Matrix4x4f expected = Reference(a, b);
    Matrix4x4f out;
    MultiplyMatrices4x4f(&a, &b, &out);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out, a * b); // the math type's product rounds the same way
    Matrix4x4f inA = a;
    MultiplyMatrices4x4f(&inA, &b, &inA);
    EXPECT_EQ(inA, expected);
    Matrix4x4f inB = b;
    MultiplyMatrices4x4f(&a, &inB, &inB);
    EXPECT_EQ(inB, expected);
}

TEST(MatrixKernels, ArraysWithBaseMayWriteOverTheirFirstArray)
{
    const Matrix4x4f base = Sample(5.0f);
    Matrix4x4f a[3] = {Sample(1.0f), Sample(1.5f), Sample(2.0f)};
    const Matrix4x4f b[3] = {Sample(3.0f), Sample(3.5f), Sample(4.0f)};
    Matrix4x4f separate[3];
    MultiplyMatrixArrayWithBase4x4f(&base, a, b, separate, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(separate[i], Reference(Reference(base, a[i]), b[i])) << i;

    Matrix4x4f products[3];
    MultiplyMatrixArrays4x4f(a, b, products, 3);
    EXPECT_EQ(products[2], Reference(a[2], b[2]));

    MultiplyMatrixArrayWithBase4x4f(&base, a, b, a, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a[i], separate[i]) << i;
}

TEST(MatrixKernels, TransposeAndCopyWorkInPlaceAndOverlapping)
{
    const Matrix4x4f m = Sample(0.7f);
    Matrix4x4f t = m;
    TransposeMatrix4x4f(&t, &t);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.Get(r, c), m.Get(c, r));

    // Overlapping copy: shift a matrix by four floats inside one buffer.
    float buffer[20];
    for (int i = 0; i < 20; ++i)
        buffer[i] = float(i);
    CopyMatrix4x4f(reinterpret_cast<const Matrix4x4f*>(buffer), reinterpret_cast<Matrix4x4f*>(buffer + 4));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(buffer[4 + i], float(i));
}
}
