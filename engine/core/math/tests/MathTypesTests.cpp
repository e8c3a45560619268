#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rotation.h"
#include "engine/core/math/UNorm.h"
#include "engine/core/math/Vector3.h"

namespace
{
// Records what a Transfer walks through.
struct RecordingTransfer
{
    std::vector<std::string> names;
    std::vector<float> values;
    void Transfer(float& value, const char* name)
    {
        names.push_back(name);
        values.push_back(value);
    }
};

TEST(MathTypes, MirroredTRSReportsNegativeLossyScaleOnX)
{
    Quaternionf rotation = EulerToQuaternion(Vector3f(0.3f, -0.2f, 1.1f));
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, 2, 3), rotation, Vector3f(2.0f, -3.0f, 4.0f));
    Vector3f scale = m.GetLossyScale();
    EXPECT_NEAR(scale.x, -2.0f, 1e-5f);
    EXPECT_NEAR(scale.y, 3.0f, 1e-5f);
    EXPECT_NEAR(scale.z, 4.0f, 1e-5f);
    EXPECT_EQ(m.GetPosition(), Vector3f(1, 2, 3));
}

TEST(MathTypes, SetTRInverseUndoesSetTR)
{
    Quaternionf rotation = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
    Vector3f position(4.0f, -5.0f, 6.0f);
    Matrix4x4f forward, inverse;
    forward.SetTR(position, rotation);
    inverse.SetTRInverse(position, rotation);
    EXPECT_TRUE(CompareApproximately(forward * inverse, Matrix4x4f::identity, 1e-5f));
    Vector3f p(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(CompareApproximately(inverse.MultiplyPoint3(forward.MultiplyPoint3(p)), p, 1e-5f));
}

TEST(MathTypes, ScaleAndTranslatePostMultiply)
{
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(1, 1, 1), EulerToQuaternion(Vector3f(0.4f, 0.5f, 0.6f)));
    Matrix4x4f expected, translate, scale;
    expected = rotation * translate.SetTranslate(Vector3f(2, 3, 4)) * scale.SetScale(Vector3f(5, 6, 7));
    Matrix4x4f m = rotation;
    m.Translate(Vector3f(2, 3, 4)).Scale(Vector3f(5, 6, 7));
    EXPECT_TRUE(CompareApproximately(m, expected, 1e-5f));
}

TEST(MathTypes, MultiplyMatrices3x4IgnoresRow3)
{
    Matrix4x4f a, b;
    a.SetTR(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f)));
    b.SetTRS(Vector3f(-1, 0, 5), EulerToQuaternion(Vector3f(1.0f, 0.0f, -0.5f)), Vector3f(2, 2, 2));
    Matrix4x4f full = a * b;
    a.Get(3, 0) = 7.0f; // not affine: must be ignored
    b.Get(3, 2) = -3.0f;
    Matrix4x4f r;
    MultiplyMatrices3x4(a, b, r);
    EXPECT_TRUE(CompareApproximately(r, full, 1e-5f));
}

TEST(MathTypes, ClassifyScale)
{
    Matrix4x4f rotation;
    rotation.SetTR(Vector3f(5, 5, 5), EulerToQuaternion(Vector3f(0.3f, 1.2f, -2.0f)));
    EXPECT_EQ(rotation.ClassifyScale(1e-5f), kNoScale);

    Matrix4x4f uniform = rotation;
    uniform.Scale(Vector3f(3, 3, 3));
    EXPECT_EQ(uniform.ClassifyScale(1e-5f), kUniformScale);

    Matrix4x4f nonUniform = rotation;
    nonUniform.Scale(Vector3f(1, 2, 1));
    EXPECT_EQ(nonUniform.ClassifyScale(1e-5f), kNonUniformScale);

    Matrix4x4f flat = rotation;
    flat.Scale(Vector3f(0, 1, 1));
    EXPECT_EQ(flat.ClassifyScale(1e-5f), kNonUniformScale);
}

TEST(MathTypes, CompareApproximatelyWithZeroEpsilonIsExact)
{
    Matrix4x4f a, b;
    a.Get(0, 1) = 0.0f;
    b.Get(0, 1) = -0.0f;
    EXPECT_TRUE(CompareApproximately(a, b, 0.0f));
    b.Get(2, 3) = std::nextafter(0.0f, 1.0f);
    EXPECT_FALSE(CompareApproximately(a, b, 0.0f));
}

TEST(MathTypes, TransformPoints3x3InPlaceWithStride)
{
    struct Vertex
    {
        Vector3f position;
        float tag;
    };
    Vertex vertices[2] = {{Vector3f(1, 0, 0), 7.0f}, {Vector3f(0, 2, 0), 8.0f}};
    Matrix4x4f m;
    m.SetTRS(Vector3f(100, 100, 100), Quaternionf::identity(), Vector3f(2, 3, 4));
    TransformPoints3x3(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 2);
    EXPECT_EQ(vertices[0].position, Vector3f(2, 0, 0));
    EXPECT_EQ(vertices[1].position, Vector3f(0, 6, 0));
    EXPECT_EQ(vertices[1].tag, 8.0f);
}

TEST(MathTypes, Matrix4x4TransfersRowByRow)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(i);
    RecordingTransfer transfer;
    m.Transfer(transfer);
    ASSERT_EQ(transfer.names.size(), 16u);
    EXPECT_EQ(transfer.names[1], "e01");
    EXPECT_EQ(transfer.values[1], m.Get(0, 1));
    EXPECT_EQ(transfer.values[1], 4.0f);
    EXPECT_EQ(transfer.names[4], "e10");
    EXPECT_EQ(transfer.values[4], 1.0f);
    EXPECT_EQ(transfer.names[15], "e33");
}

TEST(MathTypes, SlerpBlendsAndExtrapolates)
{
    Quaternionf a = Quaternionf::identity();
    Quaternionf b = EulerToQuaternion(Vector3f(0.0f, 1.2f, 0.0f));
    Quaternionf half = Slerp(a, b, 0.5f);
    EXPECT_TRUE(CompareApproximately(half, EulerToQuaternion(Vector3f(0.0f, 0.6f, 0.0f)), 1e-6f));
    Quaternionf beyond = Slerp(a, b, 1.5f);
    EXPECT_TRUE(CompareApproximately(beyond, EulerToQuaternion(Vector3f(0.0f, 1.8f, 0.0f)), 1e-6f));
    // The shorter arc: a negated target gives the same rotation.
    EXPECT_TRUE(CompareApproximately(Slerp(a, -b, 0.5f), half, 1e-6f));
}

TEST(MathTypes, SlerpAtDot095UsesNormalisedLinearBlend)
{
    Quaternionf a = Quaternionf::identity();
    Quaternionf b(std::sqrt(1.0f - 0.95f * 0.95f), 0.0f, 0.0f, 0.95f);
    ASSERT_EQ(Dot(a, b), 0.95f);
    EXPECT_EQ(Slerp(a, b, 0.3f), Normalize(a + (b - a) * 0.3f));
}

TEST(MathTypes, OrthoNormalize)
{
    Vector3f normal(0, 0, 0), tangent(0, 1, 0);
    OrthoNormalize(&normal, &tangent);
    EXPECT_EQ(normal, Vector3f(1, 0, 0));
    EXPECT_EQ(tangent, Vector3f(0, 1, 0));

    normal = Vector3f(0, 0, 5);
    tangent = Vector3f(0, 0, -2); // parallel: falls back to the fast orthonormal vector
    OrthoNormalize(&normal, &tangent);
    EXPECT_EQ(normal, Vector3f(0, 0, 1));
    EXPECT_EQ(tangent, OrthoNormalVectorFast(Vector3f(0, 0, 1)));
    EXPECT_NEAR(Magnitude(tangent), 1.0f, 1e-6f);
    EXPECT_EQ(Dot(normal, tangent), 0.0f);

    normal = Vector3f(2, 0, 0);
    tangent = Vector3f(3, 4, 0);
    OrthoNormalize(&normal, &tangent);
    EXPECT_EQ(tangent, Vector3f(0, 1, 0));
}

TEST(MathTypes, NormalizeRobust)
{
    float invLength = -1.0f;
    EXPECT_EQ(NormalizeRobust(Vector3f(0, 0, 0), invLength, 0.0f), Vector3f(0, 1, 0));
    EXPECT_EQ(invLength, 0.0f);

    // Squaring these would underflow in float.
    Vector3f tiny = NormalizeRobust(Vector3f(3e-30f, -4e-30f, 0.0f), invLength, 0.0f);
    EXPECT_NEAR(tiny.x, 0.6f, 1e-6f);
    EXPECT_NEAR(tiny.y, -0.8f, 1e-6f);
    EXPECT_NEAR(invLength * 5e-30f, 1.0f, 1e-6f);

    // Components within epsilon count as zero.
    Vector3f snapped = NormalizeRobust(Vector3f(1e-6f, 0.0f, -2.0f), invLength, 1e-5f);
    EXPECT_EQ(snapped, Vector3f(0, 0, -1));
    EXPECT_EQ(invLength, 0.5f);
}

TEST(MathTypes, ColorPackingRoundsAndClamps)
{
    ColorRGBA32 c(ColorRGBAf(0.5f, 1.5f, -1.0f, std::nanf("")));
    EXPECT_EQ(c, ColorRGBA32(128, 255, 0, 0));
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4).GetUInt32(), 0x04030201u);
    EXPECT_EQ(ColorRGBA32::FromUInt32(0x04030201u), ColorRGBA32(1, 2, 3, 4));
}

// Distance in representable floats between two finite floats of the same sign.
uint32_t UlpDistance(float a, float b)
{
    uint32_t x = FloatBits(a), y = FloatBits(b);
    return x > y ? x - y : y - x;
}

TEST(MathTypes, RefinedEstimatesAreWithinAFewUlp)
{
    for (float v : {1.0f, 3.0f, 0.1f, 1e-20f, 12345.678f, 6.02e23f, 0.75f})
    {
        EXPECT_LE(UlpDistance(ReciprocalEstimate(v), 1.0f / v), 2u) << v;
        EXPECT_LE(UlpDistance(ReciprocalSqrtEstimate(v), 1.0f / std::sqrt(v)), 2u) << v;
        EXPECT_LE(UlpDistance(-ReciprocalEstimate(-v), 1.0f / v), 2u) << v;
    }
    // Where a Newton step would make NaN, the estimate stands.
    EXPECT_EQ(ReciprocalEstimate(0.0f), kInfinity);
    EXPECT_EQ(ReciprocalEstimate(kInfinity), 0.0f);
    EXPECT_EQ(ReciprocalSqrtEstimate(0.0f), kInfinity);
}

TEST(MathTypes, FloatToIntConversionsSaturate)
{
    EXPECT_EQ(FloatToIntSaturated(std::nanf("")), 0);
    EXPECT_EQ(FloatToIntSaturated(3e9f), 2147483647);
    EXPECT_EQ(FloatToIntSaturated(-3e9f), -2147483647 - 1);
    EXPECT_EQ(FloatToIntSaturated(-2.7f), -2);
    EXPECT_EQ(FloorToIntSaturated(-2.2f), -3);
}
} // namespace

TEST(UNormConversion, NaNGivesZeroAndTheRestSaturates)
{
    const std::pair<float, int> cases[] = {{std::nanf(""), 0}, {-1.0f, 0}, {0.0f, 0},       {0.5f, 128},
                                           {1.0f, 255},        {HUGE_VALF, 255}, {1e30f, 255}, {-HUGE_VALF, 0}};
    for (const auto& [in, expected] : cases)
        EXPECT_EQ(expected, int(FloatToUNorm8(in))) << in;
}
