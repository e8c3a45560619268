// Matrix indexing, products and transforms; colour conversions, HSV and equality; bounds from
// corners and their intersection.
#include <gtest/gtest.h>
#include "api/core/math/Bounds.h"
#include "api/core/math/Color.h"
#include "api/core/math/Matrix4x4.h"
#include "api/core/tests/MathTestSupport.h"

using namespace RederEngine;
using namespace MathTests;

namespace
{
// Rows 0 to 3 given as the literal reads; stored column by column.
Matrix4x4 FromRows(const float (&rows)[4][4])
{
    Matrix4x4 m{};
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            m.set_Item(r, c, rows[r][c]);
    return m;
}

const Matrix4x4 kAffine = FromRows({{2, 0, 1, 5}, {0, 3, 0, -1}, {1, 0, 4, 2}, {0, 0, 0, 1}});
} // namespace

TEST(Matrix4x4, ElementsAreStoredColumnByColumn)
{
    Matrix4x4 m{};
    m.set_Item(1, 3, 7.0f);
    EXPECT_EQ(7.0f, m.e13);
    EXPECT_EQ(7.0f, m.get_Item(13));
    EXPECT_TRUE(Same(Vector4{0, 7, 0, 0}, m.GetColumn(3)));
    EXPECT_TRUE(Same(Vector4{0, 0, 0, 7}, m.GetRow(1)));
    m.SetColumn(0, {1, 2, 3, 4});
    EXPECT_EQ(3.0f, m.e20);

    Matrix4x4 columns{};
    columns.ctor({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
    EXPECT_EQ(14.0f, columns.e13);
}

TEST(Matrix4x4, IndicesOutsideTheMatrixAreRefused)
{
    const Matrix4x4 m = Matrix4x4::get_identity();
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([&] { m.get_Item(16); }));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([&] { m.get_Item(-1); }));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([] { Matrix4x4 copy{}; copy.set_Item(0, 4, 1.0f); }));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([&] { m.GetColumn(4); }));
    EXPECT_NE("", MessageOf<System::IndexOutOfRangeException>([&] { m.GetRow(-1); }));
    EXPECT_TRUE(m.Equals(StaticsOf<Matrix4x4>().IdentityMatrix));
}

TEST(Matrix4x4, ProductsAndTransforms)
{
    const Matrix4x4 identity = Matrix4x4::get_identity();
    EXPECT_TRUE(kAffine.Equals(identity * kAffine));
    EXPECT_TRUE(kAffine.Equals(kAffine * identity));
    const Matrix4x4 scaled = Matrix4x4::ScaleMatrix({2, 3, 4}) * kAffine;
    EXPECT_TRUE(Same(Vector4{4, 0, 2, 10}, scaled.GetRow(0)));
    EXPECT_TRUE(Same(Vector4{4, 0, 16, 8}, scaled.GetRow(2)));

    // With a bottom row of (0, 0, 0, 1) the projective transform is the affine one.
    const Vector3 p{1.5f, -2.0f, 0.25f};
    EXPECT_TRUE(Same(kAffine.TransformPointAffine(p), kAffine.TransformPointProjective(p)));
    EXPECT_TRUE(Same(Vector3{8.25f, -7.0f, 4.5f}, kAffine.TransformPointAffine(p)));
    // w = 2 halves the point; w = 0 divides without a guard.
    Matrix4x4 projective = identity;
    projective.e33 = 2.0f;
    EXPECT_TRUE(Same(Vector3{0.75f, -1.0f, 0.125f}, projective.TransformPointProjective(p)));
    projective.e33 = 0.0f;
    EXPECT_TRUE(std::isinf(projective.TransformPointProjective(p).x));
}

TEST(Matrix4x4, EqualityAndHashFollowTheColumns)
{
    Matrix4x4 a = kAffine, b = kAffine;
    a.e21 = b.e21 = kNaN;
    EXPECT_TRUE(a.Equals(b));
    EXPECT_TRUE(a.Equals(Ref<System::Object>(Box(b))));
    EXPECT_FALSE(a.Equals(Ref<System::Object>(Box(Vector4{}))));
    EXPECT_FALSE(a.Equals(Ref<System::Object>(nullptr)));
    b.e30 = 1.0f;
    EXPECT_FALSE(a.Equals(b));
    int32_t h[4];
    for (int32_t c = 0; c < 4; ++c)
        h[c] = kAffine.GetColumn(c).GetHashCode();
    EXPECT_EQ(h[0] ^ static_cast<int32_t>(static_cast<uint32_t>(h[1]) << 2) ^ (h[2] >> 2) ^ (h[3] >> 1), kAffine.GetHashCode());
}

TEST(Color, HSVConversion)
{
    struct Case { float h, s, v; bool hdr; Color rgb; };
    const Case cases[] = {
        {0.5f, 0.0f, 2.0f, false, {2, 2, 2, 1}},   // grey: not clamped
        {0.5f, 1.0f, 0.0f, false, {0, 0, 0, 1}},
        {1.0f, 1.0f, 1.0f, true, {1, 0, 0, 1}},    // sector 6 is sector 0
        {-0.1f, 1.0f, 1.0f, true, {1, 0, 0.6f, 1}}, // sector -1 is sector 5
        {1.0f / 3.0f, 1.0f, 1.0f, true, {0, 1, 0, 1}},
        {0.0f, 1.0f, 2.0f, true, {2, 0, 0, 1}},
        {0.0f, 1.0f, 2.0f, false, {1, 0, 0, 1}},
        {2.0f, 1.0f, 1.0f, true, {0, 0, 0, 1}},    // outside every sector
        {kNaN, 1.0f, 1.0f, true, {0, 0, 0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(c.rgb, Color::HSVToRGB(c.h, c.s, c.v, c.hdr))) << c.h << " " << c.s << " " << c.v;
    EXPECT_TRUE(Same(Color{2, 0, 0, 1}, Color::HSVToRGB(0.0f, 1.0f, 2.0f)));
}

TEST(Color, ByteColoursClampTruncateAndInterpolate)
{
    EXPECT_TRUE(SameColor32({255, 0, 254, 127}, Color32::FromColor({1.5f, -0.2f, 0.999f, 0.5f})));
    EXPECT_TRUE(SameColor32({0, 0, 0, 255}, Color32::FromColor({kNaN, 0, 0, 1})));
    EXPECT_TRUE(Same(Color{1, 0, 51.0f / 255.0f, 1}, Color32::ToColor({255, 0, 51, 255})));

    const Color32 from{0, 100, 200, 255}, to{200, 0, 100, 255};
    EXPECT_TRUE(SameColor32(to, Color32::Lerp(from, to, 2.0f)));
    EXPECT_TRUE(SameColor32(from, Color32::Lerp(from, to, -1.0f)));
    EXPECT_TRUE(SameColor32({100, 50, 150, 255}, Color32::Lerp(from, to, 0.5f)));
    EXPECT_TRUE(SameColor32({66, 66, 166, 255}, Color32::Lerp(from, to, 0.333f))); // truncated toward zero

    EXPECT_TRUE(Same(Color{1, 1, 0, 1}, Color::Lerp({0, 0, 0, 1}, {2, 2, 0, 1}, 0.5f)));
    EXPECT_TRUE(Same(Color{2, 2, 0, 1}, Color::Lerp({0, 0, 0, 1}, {2, 2, 0, 1}, 7.0f)));
    EXPECT_TRUE(Same(Color{4, 4, 0, 1}, Color::LerpUnclamped({0, 0, 0, 1}, {2, 2, 0, 1}, 2.0f)));
}

TEST(Color, EqualityIsTolerantEqualsIsExact)
{
    const Color a{0.5f, 0.5f, 0.5f, 1.0f};
    const Color b{0.5f, 0.5f + 1e-7f, 0.5f, 1.0f};
    EXPECT_TRUE(Color::OperatorEquals(a, b));
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(a.Equals(Ref<System::Object>(Box(Color::ToVector4(a)))));
    EXPECT_EQ(Color::ToVector4(a).GetHashCode(), a.GetHashCode());
    EXPECT_TRUE(Same(Color{1.0f, 0.921568632f, 0.0156862754f, 1.0f}, Color::get_yellow()));
    EXPECT_EQ("RGBA(1.000, 0.000, 0.500, 1.000)", (Color{1, 0, 0.5f, 1}.ToString()->ToUtf8()));
    EXPECT_EQ("RGBA(1, 2, 3, 4)", (Color32{1, 2, 3, 4}.ToString()->ToUtf8()));
}

TEST(Bounds, CornersAndSizes)
{
    Bounds box{};
    box.ctor({1, 2, 3}, {-2, 4, -6});
    EXPECT_TRUE(Same(Vector3{-2, 4, -6}, box.get_size()));
    EXPECT_TRUE(Same(Vector3{-1, 2, -3}, box.get_extents())); // negative extents are kept

    box.SetMinMax({0, 0, 0}, {4, 2, 6});
    EXPECT_TRUE(Same(Vector3{2, 1, 3}, box.get_center()));
    box.Encapsulate({1, 1, 1});
    EXPECT_TRUE(Same(Vector3{2, 1, 3}, box.get_center()));
    box.Encapsulate({-4, 1, 1});
    EXPECT_TRUE(Same(Vector3{-4, 0, 0}, box.get_min()));
    EXPECT_TRUE(Same(Vector3{4, 2, 6}, box.get_max()));
}

TEST(Bounds, IntersectionIncludesTouchingAndExcludesNaN)
{
    struct Case { Vector3 center; bool intersects; };
    const Case cases[] = {{{2, 0, 0}, true}, {{2.001f, 0, 0}, false}, {{0, -2, 0}, true}, {{1, 1, 1}, true}, {{kNaN, 0, 0}, false}, {{0, 0, 3}, false}};
    Bounds unit{};
    unit.ctor({0, 0, 0}, {2, 2, 2});
    for (const Case& c : cases)
    {
        Bounds other{};
        other.ctor(c.center, {2, 2, 2});
        EXPECT_EQ(c.intersects, unit.Intersects(other)) << testing::PrintToString(c.center);
        EXPECT_EQ(c.intersects, other.Intersects(unit)) << testing::PrintToString(c.center);
    }
}

TEST(Bounds, EqualityAndHash)
{
    const Bounds a{{1, 2, 3}, {1, 1, 1}};
    const Bounds b{{1, 2, 3.000001f}, {1, 1, 1}};
    EXPECT_TRUE(Bounds::OperatorEquals(a, b));
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a.Equals(Ref<System::Object>(Box(a))));
    EXPECT_EQ(a.m_Center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(a.m_Extents.GetHashCode()) << 2), a.GetHashCode());
    EXPECT_EQ("Center: (1.00, 2.00, 3.00), Extents: (1.00, 1.00, 1.00)", a.ToString()->ToUtf8());
}
