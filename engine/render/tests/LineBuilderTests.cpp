#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/lines/LineBuilder.h"

namespace
{
struct BuiltLine
{
    std::vector<LineVertex> vertices;
    size_t written = 0;
};

BuiltLine BuildLine(const LineParameters& params, const std::vector<Vector3f>& points, bool loop = false, const float* widthScales = nullptr,
                    float depthBias = 0.0f, size_t capacity = SIZE_MAX)
{
    const size_t count = loop ? points.size() + 1 : points.size();
    BuiltLine line;
    const size_t needed = LineBuilder::CountVertices(count, loop, params.numCornerVertices, params.numCapVertices);
    line.vertices.resize(capacity == SIZE_MAX ? needed : capacity);
    line.written = LineBuilder::Build(line.vertices.data(), line.vertices.size(), params, Matrix4x4f::identity, Matrix4x4f::identity,
                                      points.data(), widthScales, count, loop, depthBias);
    return line;
}

LineParameters FlatLine(int corners = 0, int caps = 0)
{
    LineParameters params;
    params.alignment = 1;
    params.numCornerVertices = corners;
    params.numCapVertices = caps;
    return params;
}

float Distance(const Vector3f& a, const Vector3f& b)
{
    return Magnitude(a - b);
}

bool AllFinite(const BuiltLine& line)
{
    for (const LineVertex& v : line.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z) || !std::isfinite(v.uv.x))
            return false;
    return true;
}
}

TEST(LineBuilderTests, TwoPointsGiveFourVerticesWithUByTextureMode)
{
    LineParameters params = FlatLine();
    BuiltLine line = BuildLine(params, {{0, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(line.written, 4u);
    EXPECT_FLOAT_EQ(line.vertices[0].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(line.vertices[3].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(line.vertices[0].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(line.vertices[1].uv.y, 0.0f);
    EXPECT_NEAR(Distance(line.vertices[0].position, line.vertices[1].position), 1.0f, 1e-5f);

    params.textureMode = 1;
    line = BuildLine(params, {{0, 0, 0}, {2, 0, 0}});
    EXPECT_FLOAT_EQ(line.vertices[2].uv.x, 2.0f);
    params.textureMode = 3;
    line = BuildLine(params, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    EXPECT_FLOAT_EQ(line.vertices[4].uv.x, 2.0f);
}

TEST(LineBuilderTests, CornerAndCapVerticesFollowTheCount)
{
    const std::vector<Vector3f> straight = {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {9, 0, 0}, {12, 0, 0}};
    struct Case { int corners; int caps; size_t expected; };
    const Case cases[] = {{0, 0, 10}, {3, 0, 10 + 3 * 6}, {3, 2, 10 + 3 * 6 + 16}, {0, 2, 10 + 16}};
    for (const Case& c : cases)
    {
        BuiltLine line = BuildLine(FlatLine(c.corners, c.caps), straight);
        EXPECT_EQ(line.written, c.expected) << c.corners << " " << c.caps;
        EXPECT_EQ(LineBuilder::CountVertices(5, false, c.corners, c.caps), c.expected);
        EXPECT_TRUE(AllFinite(line));
    }
}

TEST(LineBuilderTests, ALoopedSquareWritesTheFirstJointOnceAndClosesOnIt)
{
    const std::vector<Vector3f> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    for (int corners : {0, 1, 3})
    {
        BuiltLine line = BuildLine(FlatLine(corners, 2), square, true);
        EXPECT_EQ(line.written, 2u + 8u * size_t(corners + 1)) << corners;
        EXPECT_TRUE(AllFinite(line));
        // The last vertex pair closes on the first one.
        EXPECT_NEAR(Distance(line.vertices[0].position, line.vertices[line.written - 2].position), 0.0f, 1e-4f);
    }
}

TEST(LineBuilderTests, DegenerateInputNeverProducesNaN)
{
    // Coincident points, a segment along the view ray, and a hairpin.
    LineParameters facing;
    const std::vector<std::vector<Vector3f>> lines = {
        {{0, 0, 5}, {0, 0, 5}, {1, 0, 5}},
        {{1, 1, 1}, {2, 2, 2}, {3, 2, 2}},
        {{1, 1, 1}, {2, 2, 2}},
        {{0, 0, 5}, {0, 0, 5}},
    };
    for (const auto& points : lines)
        EXPECT_TRUE(AllFinite(BuildLine(facing, points))) << points.size();
    LineParameters cornered = facing;
    cornered.numCornerVertices = 2;
    cornered.numCapVertices = 2;
    for (const auto& points : lines)
        EXPECT_TRUE(AllFinite(BuildLine(cornered, points)));
}

TEST(LineBuilderTests, AHairpinMiterStaysWithinThreeHalfWidths)
{
    BuiltLine line = BuildLine(FlatLine(), {{0, 0, 0}, {5, 0, 0}, {0, 0.01f, 0}});
    ASSERT_EQ(line.written, 6u);
    const Vector3f centre(5, 0, 0);
    EXPECT_LE(Distance(line.vertices[2].position, centre), 1.5f + 1e-4f);
    EXPECT_LE(Distance(line.vertices[3].position, centre), 1.5f + 1e-4f);
}

TEST(LineBuilderTests, WidthScalesAndDepthBiasApplyPerPoint)
{
    const float scales[] = {1.0f, 0.5f};
    BuiltLine line = BuildLine(FlatLine(), {{0, 0, 0}, {4, 0, 0}}, false, scales);
    EXPECT_NEAR(Distance(line.vertices[0].position, line.vertices[1].position), 1.0f, 1e-5f);
    EXPECT_NEAR(Distance(line.vertices[2].position, line.vertices[3].position), 0.5f, 1e-5f);

    LineParameters wide = FlatLine();
    wide.widthMultiplier = 2.0f;
    line = BuildLine(wide, {{0, 0, 0}, {4, 0, 0}}, false, nullptr, 0.5f);
    for (const LineVertex& v : line.vertices)
        EXPECT_FLOAT_EQ(v.position.z, 1.0f);
}

TEST(LineBuilderTests, ABufferTooSmallIsLeftUntouched)
{
    LogCapture log;
    BuiltLine line = BuildLine(FlatLine(0, 2), {{0, 0, 0}, {4, 0, 0}}, false, nullptr, 0.0f, 5);
    EXPECT_EQ(line.written, 0u);
    EXPECT_EQ(log.Count(), 1u);
    for (const LineVertex& v : line.vertices)
        EXPECT_EQ(v.position.x, 0.0f);
}

TEST(LineBuilderTests, LitVerticesCarryTheBuildSpaceNormalAndSideTangent)
{
    LineParameters params = FlatLine();
    params.generateLightingData = true;
    std::vector<LineLitVertex> vertices(4);
    const Vector3f points[] = {{0, 0, 0}, {2, 0, 0}};
    ASSERT_EQ(LineBuilder::Build(vertices.data(), 4, params, Matrix4x4f::identity, Matrix4x4f::identity, points, nullptr, 2, false, 0.0f), 4u);
    EXPECT_FLOAT_EQ(vertices[0].normal.z, 1.0f);
    EXPECT_FLOAT_EQ(vertices[0].tangent.w, 1.0f);
    EXPECT_NEAR(std::fabs(vertices[0].tangent.x), 1.0f, 1e-5f); // along the line
}
