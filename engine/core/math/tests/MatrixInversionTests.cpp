#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/PseudoInverse.h"
#include "engine/core/math/Rotation.h"

namespace
{
Matrix4x4f FromRows(const float (&rows)[4][4])
{
    Matrix4x4f m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}

bool IsAllZero(const Matrix4x4f& m)
{
    for (float e : m.m_Data)
        if (e != 0.0f)
            return false;
    return true;
}

TEST(MatrixInversion, PermutationInvertsToItsTransposeExactly)
{
    Matrix4x4f p = FromRows({{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}});
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(p, inverse));
    Matrix4x4f transposed = p;
    transposed.Transpose();
    EXPECT_EQ(inverse, transposed);
}

TEST(MatrixInversion, GeneralInverse)
{
    Matrix4x4f m = FromRows({{2, -1, 0, 3}, {1, 4, 2, -2}, {0, 1, -3, 1}, {0.5f, 0, 1, 2}});
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(m, inverse));
    EXPECT_TRUE(CompareApproximately(m * inverse, Matrix4x4f::identity, 1e-5f));
    // In place gives the same.
    Matrix4x4f copy = m;
    ASSERT_TRUE(Matrix4x4f::Invert(copy, copy));
    EXPECT_EQ(copy, inverse);
    EXPECT_NEAR(m.GetDeterminant() * inverse.GetDeterminant(), 1.0f, 1e-5f);
}

TEST(MatrixInversion, SingularInputGivesZerosAndFalse)
{
    Matrix4x4f m = FromRows({{1, 2, 3, 4}, {0, 0, 0, 0}, {5, 6, 7, 8}, {1, 0, 0, 1}});
    Matrix4x4f out;
    EXPECT_FALSE(Matrix4x4f::Invert(m, out));
    EXPECT_TRUE(IsAllZero(out));
    EXPECT_FALSE(Matrix4x4f::Invert(m, m));
    EXPECT_TRUE(IsAllZero(m));
}

TEST(MatrixInversion, InvertAffineThreshold)
{
    Matrix4x4f m, out;
    m.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    out.SetIdentity();
    EXPECT_FALSE(Matrix4x4f::InvertAffine(m, out));
    EXPECT_TRUE(IsAllZero(out));

    m.SetScale(Vector3f(1e-4f, 1e-4f, 1e-4f));
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, out));
    EXPECT_NEAR(out.Get(0, 0), 1e4f, 1e-1f);
}

TEST(MatrixInversion, InvertAffineIgnoresRow3)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(3, -2, 7), EulerToQuaternion(Vector3f(0.3f, 0.1f, -1.0f)), Vector3f(2, 0.5f, 1.5f));
    Matrix4x4f expected;
    ASSERT_TRUE(Matrix4x4f::Invert(m, expected));
    m.Get(3, 0) = 4.0f;
    m.Get(3, 3) = 9.0f;
    Matrix4x4f out;
    ASSERT_TRUE(Matrix4x4f::InvertAffine(m, out));
    EXPECT_TRUE(CompareApproximately(out, expected, 1e-5f));
    EXPECT_EQ(out.Get(3, 0), 0.0f);
    EXPECT_EQ(out.Get(3, 3), 1.0f);
}

TEST(MatrixInversion, Matrix3x3Inverse)
{
    Matrix3x3f m(2, 0, 1, 1, 3, 0, 0, 1, 4);
    Matrix3x3f inverse = m;
    ASSERT_TRUE(inverse.Invert());
    EXPECT_TRUE(CompareApproximately(m * inverse, Matrix3x3f(), 1e-6f));

    Matrix3x3f inverseTranspose = m;
    ASSERT_TRUE(inverseTranspose.InvertTranspose());
    EXPECT_EQ(inverseTranspose, inverse.Transpose());

    Matrix3x3f singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_FALSE(singular.Invert());
    EXPECT_EQ(singular, Matrix3x3f().SetZero());
}

void ExpectPseudoInverseProperties(const Vector4f (&columns)[3])
{
    Vector4f out[3];
    PseudoInverse3x3(columns, out);
    Matrix3x3f a, p;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
        {
            a.Get(r, c) = columns[c][r];
            p.Get(r, c) = out[c][r];
            EXPECT_TRUE(std::isfinite(out[c][r]));
        }
    // Moore-Penrose: A P A = A, P A P = P, A P and P A symmetric.
    EXPECT_TRUE(CompareApproximately(a * p * a, a, 1e-4f));
    EXPECT_TRUE(CompareApproximately(p * a * p, p, 1e-4f));
    Matrix3x3f ap = a * p, apT = ap, pa = p * a, paT = pa;
    EXPECT_TRUE(CompareApproximately(ap, apT.Transpose(), 1e-4f));
    EXPECT_TRUE(CompareApproximately(pa, paT.Transpose(), 1e-4f));
    for (const Vector4f& column : out)
        EXPECT_EQ(column.w, 0.0f);
}

TEST(MatrixInversion, PseudoInverseOfFullRankIsTheInverse)
{
    const Vector4f columns[3] = {Vector4f(2, 1, 0, 99), Vector4f(0, 3, 1, 99), Vector4f(1, 0, 4, 99)};
    ExpectPseudoInverseProperties(columns);
    Vector4f out[3];
    PseudoInverse3x3(columns, out);
    Matrix3x3f inverse(2, 0, 1, 1, 3, 0, 0, 1, 4);
    ASSERT_TRUE(inverse.Invert());
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(out[c][r], inverse.Get(r, c), 1e-5f);
}

TEST(MatrixInversion, PseudoInverseOfRankDeficientMatrices)
{
    const Vector4f rank2[3] = {Vector4f(1, 2, 3, 0), Vector4f(2, 4, 6, 0), Vector4f(0, 1, -1, 0)};
    ExpectPseudoInverseProperties(rank2);
    const Vector4f rank1[3] = {Vector4f(1, 1, 0, 0), Vector4f(-2, -2, 0, 0), Vector4f(0, 0, 0, 0)};
    ExpectPseudoInverseProperties(rank1);

    const Vector4f zero[3] = {};
    Vector4f out[3];
    PseudoInverse3x3(zero, out);
    for (const Vector4f& column : out)
        EXPECT_EQ(column, Vector4f(0, 0, 0, 0));
}

TEST(MatrixInversion, Projections)
{
    Matrix4x4f m;
    m.SetPerspective(90.0f, 1.0f, 1.0f, 3.0f);
    EXPECT_NEAR(m.Get(0, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(m.Get(1, 1), 1.0f, 1e-6f);
    EXPECT_EQ(m.Get(2, 2), -2.0f);
    EXPECT_EQ(m.Get(2, 3), -3.0f);
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    // The near plane maps to -1 and the far plane to +1.
    Vector3f nearPoint, farPoint;
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, -1), nearPoint));
    ASSERT_TRUE(m.PerspectiveMultiplyPoint3(Vector3f(0, 0, -3), farPoint));
    EXPECT_FLOAT_EQ(nearPoint.z, -1.0f);
    EXPECT_FLOAT_EQ(farPoint.z, 1.0f);

    m.SetOrtho(-2, 2, -1, 1, 0.5f, 10.0f);
    Matrix4x4f before = m;
    m.AdjustDepthRange(1.0f, 5.0f);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15})
        EXPECT_EQ(m.m_Data[i], before.m_Data[i]) << i;
    EXPECT_EQ(m.Get(2, 2), -0.5f);
    EXPECT_EQ(m.Get(2, 3), -1.5f);

    m.SetPerspectiveCotan(2.0f, 1.0f, 3.0f);
    m.AdjustDepthRange(1.0f, 5.0f);
    EXPECT_EQ(m.Get(2, 2), -1.5f);
    EXPECT_EQ(m.Get(2, 3), -2.5f);
}
} // namespace
