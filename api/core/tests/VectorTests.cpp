// The vector types' thresholds, tolerant == against exact Equals, stepping, angles, hashes and
// index checks.
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector4.h"
#include "api/core/tests/MathTestSupport.h"

using namespace RederEngine;
using namespace MathTests;

TEST(Vectors, NormalisationStopsAtItsThreshold)
{
    struct Case { Vector2 value; Vector2 unit; };
    const Case cases[] = {{{1e-5f, 0.0f}, {0.0f, 0.0f}}, {{1.1e-5f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, -3.0f}, {0.0f, -1.0f}}, {{3.0f, 4.0f}, {0.6f, 0.8f}}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(Same(c.unit, c.value.get_unitCopy()));
        Vector2 inPlace = c.value;
        inPlace.MakeUnit();
        EXPECT_TRUE(Same(c.unit, inPlace));
    }
    EXPECT_TRUE(Same(Vector3{0, 0, 0}, Vector3::UnitOf({1e-5f, 0, 0})));
    EXPECT_TRUE(Same(Vector3{0, 0, 1}, Vector3::UnitOf({0, 0, 1.1e-5f})));
    EXPECT_TRUE(Same(Vector4{0, 0, 0, 0}, Vector4::UnitOf({0, 0, 0, 1e-5f})));
    EXPECT_TRUE(Same(Vector4{0, 0, 0, 1}, Vector4{0, 0, 0, 2}.get_unitCopy()));
}

TEST(Vectors, EqualityOperatorIsTolerantAndEqualsIsExact)
{
    EXPECT_FALSE((Vector3::OperatorEquals({0, 0, 0}, {1e-5f, 0, 0})));
    EXPECT_TRUE((Vector3::OperatorEquals({0, 0, 0}, {9e-6f, 0, 0})));
    EXPECT_TRUE((Vector3::OperatorNotEquals({0, 0, 0}, {1e-5f, 0, 0})));
    EXPECT_FALSE((Vector3{0, 0, 0}.Equals(Vector3{9e-6f, 0, 0})));
    EXPECT_TRUE((Vector2::OperatorEquals({1, 1}, {1, 1.000005f})));
    EXPECT_TRUE((Vector4::OperatorEquals({1, 1, 1, 1}, {1, 1, 1, 1.000005f})));

    const Vector3 nan{kNaN, 0, 0};
    EXPECT_FALSE(Vector3::OperatorEquals(nan, nan));
    EXPECT_TRUE(nan.Equals(nan));
    EXPECT_TRUE((Vector3{-0.0f, 0, 0}.Equals(Vector3{0, 0, 0})));

    // Equals(object) takes only a boxed value of the same type.
    EXPECT_TRUE((Vector3{1, 2, 3}.Equals(Ref<System::Object>(Box(Vector3{1, 2, 3})))));
    EXPECT_FALSE((Vector3{1, 2, 3}.Equals(Ref<System::Object>(Box(Vector4{1, 2, 3, 0})))));
    EXPECT_FALSE((Vector2{1, 2}.Equals(Ref<System::Object>(nullptr))));
}

TEST(Vectors, HashesReadTheFloatBits)
{
    EXPECT_EQ(0, (Vector2{-0.0f, 0.0f}.GetHashCode()));
    EXPECT_EQ(0, (Vector2{0.0f, 0.0f}.GetHashCode()));
    const int32_t one = std::bit_cast<int32_t>(1.0f);
    const int32_t minusTwo = std::bit_cast<int32_t>(-2.0f);
    EXPECT_EQ((one ^ static_cast<int32_t>(static_cast<uint32_t>(one) << 2)), (Vector2{1, 1}.GetHashCode()));
    // Right shifts keep the sign of a negative component's bits.
    EXPECT_EQ(minusTwo >> 2, (Vector3{0, 0, -2}.GetHashCode()));
    EXPECT_EQ(minusTwo >> 1, (Vector4{0, 0, 0, -2}.GetHashCode()));
    // The boxed value hashes the same way.
    EXPECT_EQ((Vector3{1, 2, 3}.GetHashCode()), (Box(Vector3{1, 2, 3})->GetHashCode()));
}

TEST(Vectors, StepTowardsStopsExactlyOnTheTarget)
{
    EXPECT_TRUE(Same(Vector3{3, 0, 0}, Vector3::StepTowards({0, 0, 0}, {10, 0, 0}, 3.0f)));
    EXPECT_TRUE(Same(Vector3{10, 0, 0}, Vector3::StepTowards({0, 0, 0}, {10, 0, 0}, 20.0f)));
    EXPECT_TRUE(Same(Vector3{1, 2, 3}, Vector3::StepTowards({1, 2, 3}, {1, 2, 3}, -5.0f)));
    EXPECT_TRUE(Same(Vector3{-3, 0, 0}, Vector3::StepTowards({0, 0, 0}, {10, 0, 0}, -3.0f)));
}

TEST(Vectors, AnglesAndLengthClamps)
{
    EXPECT_EQ(90.0f, Vector2::AngleBetween({1, 0}, {0, 1}));
    EXPECT_EQ(0.0f, Vector2::AngleBetween({0, 0}, {1, 0}));
    EXPECT_NEAR(180.0f, Vector2::AngleBetween({1, 0}, {-1, 0}), 1e-4f);
    EXPECT_TRUE(Same(Vector2{1.2f, 1.6f}, Vector2::ClampLength({3, 4}, 2.0f)));
    EXPECT_TRUE(Same(Vector2{3, 4}, Vector2::ClampLength({3, 4}, 5.0f)));
}

TEST(Vectors, InterpolationAndComponentWiseHelpers)
{
    const Vector3 a{1, 2, 3}, b{5, 6, 7};
    EXPECT_TRUE(Same(b, Vector3::LerpClamped(a, b, 1.5f)));
    EXPECT_TRUE(Same(a, Vector3::LerpClamped(a, b, -1.0f)));
    EXPECT_TRUE(Same(Vector3{9, 10, 11}, Vector3::LerpFree(a, b, 2.0f)));
    EXPECT_TRUE(Same(Vector2{5, 6}, Vector2::LerpClamped({1, 2}, {5, 6}, 3.0f)));
    EXPECT_TRUE(Same(Vector3{0, 0, 1}, Vector3::CrossProduct({1, 0, 0}, {0, 1, 0})));
    EXPECT_EQ(5.0f, Vector3::DistanceBetween({0, 0, 0}, {3, 4, 0}));
    EXPECT_TRUE(Same(Vector3{1, 2, 0}, Vector3::ComponentMin({1, 5, 0}, {4, 2, 9})));
    EXPECT_TRUE(Same(Vector3{4, 5, 9}, Vector3::ComponentMax({1, 5, 0}, {4, 2, 9})));
    EXPECT_TRUE(Same(Vector2{0.5f, 2}, Vector2{1, 4} / Vector2{2, 2}));
    EXPECT_TRUE(Same(Vector4{1, 2, 3, 0}, Vector4::FromVector3({1, 2, 3})));
    EXPECT_TRUE(Same(Vector3{1, 2, 0}, Vector2::ToVector3({1, 2})));
}

TEST(Vectors, ComponentIndicesAreChecked)
{
    Vector4 v{1, 2, 3, 4};
    EXPECT_EQ(4.0f, v.GetComponentAt(3));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([] { Vector3{1, 2, 3}.GetComponentAt(3); }));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([] { Vector2{}.GetComponentAt(-1); }));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([&] { v.SetComponentAt(-1, 9.0f); }));
    EXPECT_TRUE(Same(Vector4{1, 2, 3, 4}, v));
}

TEST(Vectors, ConstantsComeFromTheClassStatics)
{
    EXPECT_TRUE(Same(Vector3{0, 0, -1}, Vector3::get_back()));
    EXPECT_TRUE(Same(Vector3{-1, 0, 0}, Vector3::get_left()));
    EXPECT_TRUE(Same(Vector2{0, 1}, Vector2::get_up()));
    EXPECT_TRUE(std::isinf(StaticsOf<Vector4>().minusInfinityValue.w));
    // Constructors and members as a script reaches them through the runtime.
    Vector3 v{};
    float x = 1, y = 2;
    CallMember<void>(Vector3::ClassOf(), ".ctor", {&x, &y}, &v);
    EXPECT_TRUE(Same(Vector3{1, 2, 0}, v));
}

TEST(Vectors, TextShowsTheComponents)
{
    EXPECT_EQ("(1.00, 2.50)", (Vector2{1, 2.5f}.ToString()->ToUtf8()));
    EXPECT_EQ("(1.00, -2.00, 0.50)", (Box(Vector3{1, -2, 0.5f})->ToString()->ToUtf8()));
    EXPECT_EQ("(0.00, 0.00, 0.00, 1.00)", (Vector4{0, 0, 0, 1}.ToString()->ToUtf8()));
}
