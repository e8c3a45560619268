#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/math/Rotation.h"

namespace
{
const float kPi = 3.14159265358979f;

// Two quaternions describe the same rotation when their matrices agree.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance)
{
    Matrix3x3f ma, mb;
    QuaternionToMatrix(a, ma);
    QuaternionToMatrix(b, mb);
    EXPECT_TRUE(CompareApproximately(ma, mb, tolerance));
}

TEST(Rotation, EulerToQuaternion)
{
    for (int order = 0; order < kRotationOrderCount; ++order)
        EXPECT_EQ(EulerToQuaternion(Vector3f(0, 0, 0), RotationOrder(order)), Quaternionf::identity());

    Quaternionf q = EulerToQuaternion(Vector3f(0.0f, kPi / 2.0f, 0.0f), kOrderZXY);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, std::sin(kPi / 4.0f));
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    EXPECT_FLOAT_EQ(q.w, std::cos(kPi / 4.0f));

    // Order XYZ applies x first: the same as composing the axis rotations by hand.
    Quaternionf qx = EulerToQuaternion(Vector3f(0.5f, 0, 0));
    Quaternionf qy = EulerToQuaternion(Vector3f(0, -0.7f, 0));
    Quaternionf qz = EulerToQuaternion(Vector3f(0, 0, 1.3f));
    EXPECT_TRUE(CompareApproximately(EulerToQuaternion(Vector3f(0.5f, -0.7f, 1.3f), kOrderXYZ), qz * qy * qx, 1e-6f));
    EXPECT_TRUE(CompareApproximately(EulerToQuaternion(Vector3f(0.5f, -0.7f, 1.3f), kOrderZYX), qx * qy * qz, 1e-6f));
}

TEST(Rotation, EulerRoundTripsInEveryOrder)
{
    const Vector3f angleSets[] = {Vector3f(0.3f, -0.4f, 1.1f), Vector3f(-2.5f, 1.2f, 3.0f), Vector3f(1.0f, 0.1f, -0.2f)};
    for (int order = 0; order < kRotationOrderCount; ++order)
        for (const Vector3f& angles : angleSets)
        {
            SCOPED_TRACE(order);
            // Keep the middle angle inside (-π/2, π/2) so the angles come back unchanged.
            static const int kMiddle[] = {1, 2, 2, 0, 0, 1};
            Vector3f input = angles;
            input[kMiddle[order]] = std::fmod(input[kMiddle[order]], 1.4f);
            Quaternionf q = EulerToQuaternion(input, RotationOrder(order));
            EXPECT_TRUE(CompareApproximately(QuaternionToEuler(q, RotationOrder(order)), input, 1e-5f));
            Vector4f vectorized = QuaternionToEulerVectorized(q, RotationOrder(order));
            EXPECT_TRUE(CompareApproximately(ToVector3(vectorized), input, 2e-5f));
            EXPECT_EQ(vectorized.w, 0.0f);
        }
}

TEST(Rotation, GimbalLockZeroesDifferentAngles)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0.3f, kPi / 2.0f, -0.4f), kOrderXYZ);
    Vector3f scalar = QuaternionToEuler(q, kOrderXYZ);
    EXPECT_EQ(scalar.x, 0.0f);
    EXPECT_NEAR(scalar.y, kPi / 2.0f, 1e-3f);
    EXPECT_NEAR(scalar.z, -0.7f, 1e-5f);

    Vector4f vectorized = QuaternionToEulerVectorized(q, kOrderXYZ);
    EXPECT_NEAR(vectorized.x, 0.7f, 1e-5f);
    EXPECT_NEAR(vectorized.y, kPi / 2.0f, 1e-3f);
    EXPECT_EQ(vectorized.z, 0.0f);

    // Both describe the input rotation.
    ExpectSameRotation(EulerToQuaternion(scalar, kOrderXYZ), q, 2e-3f);
    ExpectSameRotation(EulerToQuaternion(ToVector3(vectorized), kOrderXYZ), q, 2e-3f);

    Quaternionf exact(0.0f, std::sin(kPi / 4.0f), 0.0f, std::cos(kPi / 4.0f));
    // asin near 1 magnifies the rounding of the input, hence the loose middle angle.
    for (Vector3f angles : {QuaternionToEuler(exact, kOrderXYZ), ToVector3(QuaternionToEulerVectorized(exact, kOrderXYZ))})
    {
        EXPECT_EQ(angles.x, 0.0f);
        EXPECT_NEAR(angles.y, kPi / 2.0f, 1e-3f);
        EXPECT_EQ(angles.z, 0.0f);
    }
}

TEST(Rotation, GimbalLockInEveryOrderKeepsTheRotation)
{
    static const int kMiddle[] = {1, 2, 2, 0, 0, 1};
    for (int order = 0; order < kRotationOrderCount; ++order)
    {
        SCOPED_TRACE(order);
        Vector3f angles(0.25f, -0.5f, 0.75f);
        angles[kMiddle[order]] = -kPi / 2.0f;
        Quaternionf q = EulerToQuaternion(angles, RotationOrder(order));
        ExpectSameRotation(EulerToQuaternion(QuaternionToEuler(q, RotationOrder(order)), RotationOrder(order)), q, 2e-3f);
        ExpectSameRotation(EulerToQuaternion(ToVector3(QuaternionToEulerVectorized(q, RotationOrder(order))), RotationOrder(order)), q, 2e-3f);
    }
}

TEST(Rotation, UnknownOrders)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(QuaternionToEulerVectorized(q, RotationOrder(6)), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(QuaternionToEuler(q, RotationOrder(-1)), Vector3f(0, 0, 0));
    EXPECT_EQ(EulerToQuaternion(Vector3f(1, 2, 3), RotationOrder(9)), Quaternionf::identity());
}

TEST(Rotation, MatrixQuaternionRoundTrip)
{
    // Trace exactly 0: a cyclic permutation takes the largest-diagonal branch.
    Matrix3x3f cyclic(0, 0, 1, 1, 0, 0, 0, 1, 0);
    Matrix3x3f back;
    QuaternionToMatrix(MatrixToQuaternion(cyclic), back);
    EXPECT_TRUE(CompareApproximately(back, cyclic, 1e-6f));

    // A half turn about y (trace -1) and a general rotation (trace > 0).
    Matrix3x3f halfTurn(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    Quaternionf q = MatrixToQuaternion(halfTurn);
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-6f);
    Quaternionf general = EulerToQuaternion(Vector3f(0.2f, 0.4f, -0.9f));
    Matrix3x3f m;
    QuaternionToMatrix(general, m);
    EXPECT_TRUE(CompareApproximately(MatrixToQuaternion(m), general, 1e-6f));
}

TEST(Rotation, FromToRotation)
{
    Matrix3x3f m;
    FromToRotationMatrix(Vector3f(0, 1, 0), Vector3f(0, 1, 0), m);
    EXPECT_EQ(m, Matrix3x3f());

    FromToRotationMatrix(Vector3f(1, 0, 0), Vector3f(-1, 0, 0), m);
    EXPECT_EQ(m, Matrix3x3f(-1, 0, 0, 0, 1, 0, 0, 0, -1));

    Vector3f from = Normalize(Vector3f(1, 2, 3));
    Vector3f to = Normalize(Vector3f(-2, 0.5f, 1));
    FromToRotationMatrix(from, to, m);
    EXPECT_TRUE(CompareApproximately(m.MultiplyVector3(from), to, 1e-6f));
    EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-5f);
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(FromToQuaternion(Vector3f(2, 4, 6), Vector3f(-4, 1, 2)), from), to, 1e-5f));

    EXPECT_EQ(FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf::identity());
    EXPECT_EQ(FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1e-6f, 0)), Quaternionf::identity());
}

TEST(Rotation, LookRotation)
{
    Matrix3x3f m(2, 2, 2, 2, 2, 2, 2, 2, 2);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 3, 0), Vector3f(0, 1, 0), m));
    EXPECT_EQ(m, Matrix3x3f());
    m = Matrix3x3f(2, 2, 2, 2, 2, 2, 2, 2, 2);
    EXPECT_FALSE(LookRotationToMatrix(Vector3f(0, 0, 0), Vector3f(0, 1, 0), m));
    EXPECT_EQ(m, Matrix3x3f());

    Quaternionf q(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, -1, 0), Vector3f(0, 1, 0), q));
    EXPECT_EQ(q, Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));

    // Looking along +x with y up: x axis becomes -z (left-handed, x = up × forward).
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(5, 0, 0), Vector3f(0, 1, 0), q));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f(0, 0, 1)), Vector3f(1, 0, 0), 1e-6f));
    EXPECT_TRUE(CompareApproximately(RotateVectorByQuat(q, Vector3f(1, 0, 0)), Vector3f(0, 0, -1), 1e-6f));
}
} // namespace
