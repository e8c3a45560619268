// Quaternion's own arithmetic, the dot-product equality, the Euler wrap and the conversions that
// go through the engine (its side stood in for by recording doubles).
#include <gtest/gtest.h>
#include <bit>
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector4.h"
#include "api/core/tests/MathTestSupport.h"

using namespace RederEngine;
using namespace MathTests;

namespace
{
class QuaternionMath : public testing::Test
{
protected:
    void SetUp() override { MathEngineSide::Install(); }

    static Vector3 MakePositive(Vector3 euler)
    {
        return CallMember<Vector3>(Quaternion::ClassOf(), "Internal_MakePositive", {&euler});
    }
};

TEST_F(QuaternionMath, ProductsAndRotationFollowTheFormulasAsGiven)
{
    const Quaternion q{0.1f, -0.7f, 0.3f, 0.6f};
    EXPECT_TRUE(Same(q, Quaternion::Multiply(Quaternion::get_identity(), q)));
    EXPECT_TRUE(Same(q, Quaternion::Multiply(q, Quaternion::get_identity())));
    // 90 degrees about z after 90 degrees about x.
    const float h = 0.70710677f;
    const Quaternion product = Quaternion{0, 0, h, h} * Quaternion{h, 0, 0, h};
    EXPECT_TRUE(Same(Quaternion{0.49999997f, 0.49999997f, 0.49999997f, 0.49999997f}, product));

    // Not normalised first: (1, 0, 0, 1) scales as well as turns.
    EXPECT_TRUE(Same(Vector3{0, -1, 2}, Quaternion::RotateVector({1, 0, 0, 1}, {0, 1, 0})));
    const Quaternion unit{0.0f, h, 0.0f, h};
    const Quaternion negated{-unit.x, -unit.y, -unit.z, -unit.w};
    EXPECT_TRUE(Same(unit * Vector3{1, 0, 0}, negated * Vector3{1, 0, 0}));
    EXPECT_EQ(30.0f, Quaternion::Dot({1, 2, 3, 4}, {1, 2, 3, 4}));
}

TEST_F(QuaternionMath, EqualityByDotProductAgainstExactEquals)
{
    struct Case { Quaternion a; Quaternion b; bool operatorEquals; bool equals; };
    const float h = 0.70710677f;
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false, true},
        {{2, 0, 0, 0}, {2, 0, 0, 0}, true, true},
        {{0, h, 0, h}, {0, -h, 0, -h}, false, false},
        {{0, 0, 0, 1}, {0, 0, 0.001f, 0.9999995f}, true, false},
        {{kNaN, kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN, kNaN}, false, true},
        {{-0.0f, 0, 0, 1}, {0, 0, 0, 1}, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.operatorEquals, Quaternion::OperatorEquals(c.a, c.b)) << testing::PrintToString(c.a);
        EXPECT_EQ(!c.operatorEquals, Quaternion::OperatorNotEquals(c.a, c.b)) << testing::PrintToString(c.a);
        EXPECT_EQ(c.equals, c.a.Equals(c.b)) << testing::PrintToString(c.a);
    }
    const Quaternion q{1, 2, 3, 4};
    EXPECT_TRUE(q.Equals(Ref<System::Object>(Box(q))));
    EXPECT_FALSE(q.Equals(Ref<System::Object>(Box(Vector4{1, 2, 3, 4}))));
    EXPECT_FALSE(q.Equals(Ref<System::Object>(nullptr)));
}

TEST_F(QuaternionMath, EulerWrapTurnsEachComponentAtMostOnce)
{
    // The flip points are -0.005729578 and 359.99426: 359.99 stays, while 359.999 lies past the
    // upper one and comes back as the same angle just below 0.
    struct Case { float degrees; float wrapped; };
    const Case cases[] = {{-90.0f, 270.0f}, {-0.001f, -0.001f}, {-0.0057f, -0.0057f}, {-0.006f, 359.994f}, {359.99f, 359.99f},
                          {359.999f, 359.999f - 360.0f}, {360.0f, 0.0f}, {-400.0f, -40.0f}, {720.0f, 360.0f}, {45.0f, 45.0f}};
    for (const Case& c : cases)
    {
        const Vector3 wrapped = MakePositive({c.degrees, 0.0f, c.degrees});
        EXPECT_EQ(c.wrapped, wrapped.x) << c.degrees;
        EXPECT_EQ(c.wrapped, wrapped.z) << c.degrees;
    }
}

TEST_F(QuaternionMath, EulerAnglesCrossInRadians)
{
    MathEngineSide::eulerAnswer = {-1.0f, 0.0f, 2.0f};
    const Vector3 degrees = Quaternion{1, 2, 3, 4}.get_eulerAngles();
    EXPECT_TRUE(Same(Quaternion{1, 2, 3, 4}, MathEngineSide::lastRotation));
    EXPECT_EQ(-1.0f * 57.29578f + 360.0f, degrees.x);
    EXPECT_EQ(2.0f * 57.29578f, degrees.z);

    MathEngineSide::rotationAnswer = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_TRUE(Same(Quaternion{0.25f, 0.5f, 0.75f, 1.0f}, Quaternion::Euler(90.0f, 0.0f, -180.0f)));
    EXPECT_TRUE(Same(Vector3{90.0f * 0.017453292f, 0.0f, -180.0f * 0.017453292f}, MathEngineSide::lastVector));
    Quaternion::Euler(Vector3{10.0f, 20.0f, 30.0f});
    EXPECT_TRUE(Same(Vector3{10.0f * 0.017453292f, 20.0f * 0.017453292f, 30.0f * 0.017453292f}, MathEngineSide::lastVector));
}

TEST_F(QuaternionMath, HashesAndText)
{
    EXPECT_EQ(std::bit_cast<int32_t>(1.0f) >> 1, (Quaternion{0, 0, 0, 1}.GetHashCode()));
    EXPECT_EQ(0, (Quaternion{-0.0f, 0, 0, 0}.GetHashCode()));
    EXPECT_EQ(Quaternion::get_identity().GetHashCode(), Box(Quaternion::get_identity())->GetHashCode());
    EXPECT_EQ("(0.00000, 0.00000, 0.00000, 1.00000)", Quaternion::get_identity().ToString()->ToUtf8());
}
} // namespace
