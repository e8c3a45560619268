#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/outline/OutlineGenerator.h"
#include "engine/core/tessellator/Tessellator.h"

namespace
{
using Contour = std::vector<Vector2f>;
using Contours = std::vector<Contour>;

struct Output
{
    bool ok = false;
    std::vector<Vector2f> vertices;
    std::vector<std::vector<Vector2f>> elements;
    std::vector<int32_t> rawElements;
};

Output TessellateContours(const Contours& contours, int32_t rule, int32_t polySize = 3)
{
    Tessellator tess;
    for (const Contour& c : contours)
        tess.AddContour(2, c.data(), sizeof(Vector2f), int32_t(c.size()));
    Output out;
    out.ok = tess.Tessellate(rule, 0, polySize, 2);
    const float* v = tess.GetVertices();
    for (int32_t i = 0; i < tess.GetVertexCount(); ++i)
        out.vertices.push_back(Vector2f(v[i * 2], v[i * 2 + 1]));
    const int32_t* e = tess.GetElements();
    out.rawElements.assign(e, e + size_t(tess.GetElementCount()) * size_t(out.ok ? polySize : 0));
    for (int32_t i = 0; i < tess.GetElementCount(); ++i)
    {
        std::vector<Vector2f> element;
        for (int32_t k = 0; k < polySize && e[i * polySize + k] >= 0; ++k)
            element.push_back(out.vertices[size_t(e[i * polySize + k])]);
        out.elements.push_back(element);
    }
    return out;
}

double Cross(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

double Area(const std::vector<Vector2f>& polygon)
{
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
        sum += Cross(Vector2f(0, 0), polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum / 2;
}

// Every element: between 3 and polySize vertices, -1 only after the last one, strictly
// counter-clockwise at every corner (so convex) and of nonzero area. Returns the area sum.
double CheckElements(const Output& out, int32_t polySize)
{
    double total = 0;
    for (size_t i = 0; i < out.elements.size(); ++i)
    {
        const std::vector<Vector2f>& e = out.elements[i];
        EXPECT_GE(e.size(), 3u);
        EXPECT_LE(e.size(), size_t(polySize));
        for (size_t k = e.size(); k < size_t(polySize); ++k)
            EXPECT_EQ(out.rawElements[i * size_t(polySize) + k], -1);
        for (size_t k = 0; k < e.size(); ++k)
            EXPECT_GT(Cross(e[k], e[(k + 1) % e.size()], e[(k + 2) % e.size()]), 0.0) << "element " << i << " corner " << k;
        total += Area(e);
    }
    return total;
}

int Winding(const Contours& contours, double x, double y)
{
    int winding = 0;
    for (const Contour& c : contours)
        for (size_t i = 0; i < c.size(); ++i)
        {
            const Vector2f& a = c[i];
            const Vector2f& b = c[(i + 1) % c.size()];
            const double side = (double(b.x) - a.x) * (y - a.y) - (x - a.x) * (double(b.y) - a.y);
            if (a.y <= y && b.y > y && side > 0)
                ++winding;
            else if (a.y > y && b.y <= y && side < 0)
                --winding;
        }
    return winding;
}

bool Inside(int32_t rule, int winding)
{
    return rule == kTessWindingOdd ? (winding & 1) != 0 : winding != 0;
}

bool StrictlyInside(const std::vector<Vector2f>& element, double x, double y)
{
    for (size_t k = 0; k < element.size(); ++k)
    {
        const Vector2f& a = element[k];
        const Vector2f& b = element[(k + 1) % element.size()];
        if ((double(b.x) - a.x) * (y - a.y) - (x - a.x) * (double(b.y) - a.y) <= 0)
            return false;
    }
    return true;
}

double DistanceToContours(const Contours& contours, double x, double y)
{
    double best = std::numeric_limits<double>::max();
    for (const Contour& c : contours)
        for (size_t i = 0; i < c.size(); ++i)
        {
            const double ax = c[i].x, ay = c[i].y, bx = c[(i + 1) % c.size()].x, by = c[(i + 1) % c.size()].y;
            const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
            const double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
    return best;
}

// The filled area by the union itself, at the tessellator's scale.
double UnionArea(const Contours& contours, int32_t rule)
{
    ClipperLib::Paths paths;
    for (const Contour& c : contours)
    {
        ClipperLib::Path path;
        for (const Vector2f& v : c)
            path.push_back(ClipperLib::IntPoint(std::llround(double(v.x) * 1e7), std::llround(double(v.y) * 1e7)));
        paths.push_back(path);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    const ClipperLib::PolyFillType fill = rule == kTessWindingOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
    clipper.Execute(ClipperLib::ctUnion, solution, fill, fill);
    double area = 0;
    for (const ClipperLib::Path& p : solution)
        area += ClipperLib::Area(p);
    return area / 1e14;
}

Contour Square(float x0, float y0, float x1, float y1, bool counterClockwise = true)
{
    Contour c{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!counterClockwise)
        std::reverse(c.begin(), c.end());
    return c;
}

Contour Regular(int sides, float radius, float cx = 0, float cy = 0)
{
    Contour c;
    for (int i = 0; i < sides; ++i)
        c.push_back(Vector2f(cx + radius * std::cos(6.2831853f * float(i) / float(sides)), cy + radius * std::sin(6.2831853f * float(i) / float(sides))));
    return c;
}

struct AreaCase
{
    const char* name;
    Contours contours;
    double odd;
    double nonZero;
};

TEST(Tessellator, TableOfContoursGivesTheFilledAreaInCounterClockwiseConvexElements)
{
    const std::vector<AreaCase> cases = {
        {"unit square counter-clockwise", {Square(0, 0, 1, 1)}, 1, 1},
        {"unit square clockwise", {Square(0, 0, 1, 1, false)}, 1, 1},
        {"square with a reversed hole", {Square(0, 0, 4, 4), Square(1, 1, 3, 3, false)}, 12, 12},
        {"square with a hole the same way", {Square(0, 0, 4, 4), Square(1, 1, 3, 3)}, 12, 16},
        {"overlapping squares", {Square(0, 0, 2, 2), Square(1, 1, 3, 3)}, 6, 7},
        {"bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2, 2},
        {"squares touching at a corner", {Square(0, 0, 1, 1), Square(1, 1, 2, 2)}, 2, 2},
        {"squares sharing an edge", {Square(0, 0, 1, 1), Square(1, 0, 2, 1)}, 2, 2},
        {"coincident squares", {Square(0, 0, 1, 1), Square(0, 0, 1, 1)}, 0, 1},
        {"square with a hole touching its side", {Square(0, 0, 4, 4), {{2, 4}, {3, 3}, {2, 2}, {1, 3}}}, 14, 14},
        {"hole touching the outline at a corner", {Square(0, 0, 4, 4), Square(0, 0, 2, 2, false)}, 12, 12},
        {"collinear and repeated points", {{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}, {0, 0}}}, 4, 4},
        {"overlapping collinear edges", {Square(0, 0, 2, 1), Square(1, 0, 3, 1)}, 2, 3},
        {"comb", {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}}, 11, 11},
    };
    for (const AreaCase& c : cases)
        for (int32_t rule : {kTessWindingOdd, kTessWindingNonZero})
            for (int32_t polySize : {3, 8})
            {
                SCOPED_TRACE(std::string(c.name) + (rule == kTessWindingOdd ? " odd " : " non-zero ") + std::to_string(polySize));
                const Output out = TessellateContours(c.contours, rule, polySize);
                ASSERT_TRUE(out.ok);
                EXPECT_DOUBLE_EQ(CheckElements(out, polySize), rule == kTessWindingOdd ? c.odd : c.nonZero);
            }
}

TEST(Tessellator, CrossingEdgesAddTheirCrossingPoint)
{
    const Output out = TessellateContours({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, kTessWindingNonZero);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(out.elements.size(), 2u);
    EXPECT_NE(std::find(out.vertices.begin(), out.vertices.end(), Vector2f(1, 1)), out.vertices.end());
}

TEST(Tessellator, DegenerateInputGivesNoElements)
{
    const std::vector<Contours> cases = {
        {},
        {{{0, 0}, {1, 1}}},
        {{{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}},
        {{{0, 0}, {1, 1}, {2, 2}, {5, 5}}},
        {{{0, 0}, {2, 0}, {2, 1}, {2, 0}}},        // a spike out and back
        {Square(0, 0, 1, 1), Square(0, 0, 1, 1, false)}, // cancel out
    };
    for (size_t i = 0; i < cases.size(); ++i)
        for (int32_t rule : {kTessWindingOdd, kTessWindingNonZero})
        {
            SCOPED_TRACE(i);
            LogCapture log;
            const Output out = TessellateContours(cases[i], rule, 8);
            EXPECT_TRUE(out.ok);
            EXPECT_TRUE(out.elements.empty());
            EXPECT_TRUE(out.vertices.empty());
            EXPECT_EQ(log.Count(), 0u);
        }
}

TEST(Tessellator, NonFiniteCoordinatesAreRefusedWithAnError)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector2f bad : {Vector2f(nan, 0), Vector2f(0, inf), Vector2f(-inf, 1), Vector2f(-inf, -inf)})
    {
        Tessellator tess;
        const Contour good = Square(0, 0, 1, 1);
        tess.AddContour(2, good.data(), sizeof(Vector2f), 4);
        const Contour c{{0, 0}, {1, 0}, bad};
        tess.AddContour(2, c.data(), sizeof(Vector2f), 3);
        LogCapture log;
        EXPECT_FALSE(tess.Tessellate(kTessWindingNonZero, 0, 3, 2));
        EXPECT_EQ(tess.GetElementCount(), 0);
        EXPECT_EQ(tess.GetVertexCount(), 0);
        EXPECT_EQ(log.Count(), 1u);
    }
}

TEST(Tessellator, UnsupportedRequestsFailAndClearTheLastResult)
{
    Tessellator tess;
    const Contour square = Square(0, 0, 1, 1);
    tess.AddContour(2, square.data(), sizeof(Vector2f), 4);
    ASSERT_TRUE(tess.Tessellate(kTessWindingOdd, 0, 3, 2));
    ASSERT_EQ(tess.GetElementCount(), 2);
    struct Request
    {
        int32_t rule, kind, polySize, coordinates;
    };
    for (const Request& r : {Request{5, 0, 3, 2}, Request{-1, 0, 3, 2}, Request{0, 1, 3, 2}, Request{0, 0, 2, 2}, Request{0, 0, 9, 2}, Request{0, 0, 3, 3}})
    {
        LogCapture log;
        EXPECT_FALSE(tess.Tessellate(r.rule, r.kind, r.polySize, r.coordinates));
        EXPECT_EQ(tess.GetElementCount(), 0);
        EXPECT_EQ(log.Count(), 1u);
    }
    // The contours are kept: the same tessellator can run again.
    EXPECT_TRUE(tess.Tessellate(kTessWindingOdd, 0, 4, 2));
    EXPECT_EQ(tess.GetElementCount(), 1);
}

TEST(Tessellator, ContoursThatCannotBeReadAreRefusedAndStridesAreHonoured)
{
    Tessellator tess;
    const float square[] = {0, 0, 1, 2, 1, 0, 0, 2, 1, 1, 3, 4, 0, 1, 5, 6}; // x, y, then two unused floats
    LogCapture log;
    tess.AddContour(3, square, 16, 4);
    tess.AddContour(2, square, 4, 4);
    tess.AddContour(2, nullptr, 16, 4);
    tess.AddContour(2, square, 16, -1);
    EXPECT_EQ(log.Count(), 4u);
    tess.AddContour(2, square, 16, 4);
    ASSERT_TRUE(tess.Tessellate(kTessWindingNonZero, 0, 3, 2));
    EXPECT_EQ(tess.GetElementCount(), 2);
}

TEST(Tessellator, TinyAndHugeCoordinatesStayExactInFloats)
{
    for (const float scale : {1e-42f, 1e-20f, 1e20f, 3e37f})
    {
        SCOPED_TRACE(scale);
        // A bow-tie: its crossing point must land on a float the corners agree with.
        const Contour bowTie{{0, 0}, {2 * scale, 2 * scale}, {2 * scale, 0}, {0, 2 * scale}};
        const Output out = TessellateContours({bowTie, Square(3 * scale, 0, 4 * scale, scale)}, kTessWindingNonZero, 8);
        ASSERT_TRUE(out.ok);
        EXPECT_NEAR(CheckElements(out, 8), 3.0 * double(scale) * double(scale), 1e-6 * 3.0 * double(scale) * double(scale));
    }
}

TEST(Tessellator, LargerElementsStayConvexAndWithinTheirSize)
{
    const Output l = TessellateContours({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, kTessWindingOdd, 8);
    ASSERT_TRUE(l.ok);
    EXPECT_DOUBLE_EQ(CheckElements(l, 8), 3.0);
    EXPECT_LE(l.elements.size(), 3u);

    const Output octagon = TessellateContours({Regular(8, 10)}, kTessWindingOdd, 8);
    ASSERT_TRUE(octagon.ok);
    CheckElements(octagon, 8);
    EXPECT_EQ(octagon.elements.size(), 1u);

    const Output twelve = TessellateContours({Regular(12, 10)}, kTessWindingOdd, 8);
    ASSERT_TRUE(twelve.ok);
    CheckElements(twelve, 8);
    EXPECT_GE(twelve.elements.size(), 2u);

    const Output quads = TessellateContours({Regular(12, 10)}, kTessWindingOdd, 4);
    CheckElements(quads, 4);
    EXPECT_NEAR(CheckElements(quads, 4), CheckElements(twelve, 8), 1e-9);
}

std::string Describe(const Contours& contours)
{
    std::string text;
    for (const Contour& c : contours)
    {
        text += "\n{";
        for (const Vector2f& v : c)
            text += "{" + std::to_string(v.x) + ", " + std::to_string(v.y) + "}, ";
        text += "}";
    }
    return text;
}

// Random contours of three kinds, each checked against the rule at sample points and against the
// union's area.
Contours RandomContours(std::mt19937& rng, int kind)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Contours contours;
    const int count = 1 + int(rng() % 4);
    for (int c = 0; c < count; ++c)
    {
        Contour contour;
        if (kind == 0) // a self-crossing star
        {
            const int points = 5 + int(rng() % 9);
            int step = 2 + int(rng() % 3);
            while (std::gcd(points, step) != 1) // a proper star, not one outline run over several times
                ++step;
            const float cx = unit(rng) * 10, cy = unit(rng) * 10;
            for (int i = 0; i < points; ++i)
            {
                const float angle = 6.2831853f * float(i * step) / float(points);
                const float r = 3 + unit(rng) * 4;
                contour.push_back(Vector2f(cx + r * std::cos(angle), cy + r * std::sin(angle)));
            }
        }
        else if (kind == 1) // overlapping random polygons
        {
            const int points = 3 + int(rng() % 8);
            for (int i = 0; i < points; ++i)
            {
                // Drawn in separate statements: argument evaluation order differs between compilers.
                const float x = unit(rng) * 20;
                contour.push_back(Vector2f(x, unit(rng) * 20));
            }
        }
        else // traced outlines sit on the half-pixel grid: many shared and collinear points
        {
            const int points = 3 + int(rng() % 10);
            for (int i = 0; i < points; ++i)
            {
                const float x = float(rng() % 13) * 0.5f;
                contour.push_back(Vector2f(x, float(rng() % 13) * 0.5f));
            }
        }
        contours.push_back(contour);
    }
    return contours;
}

TEST(Tessellator, RandomContoursMatchTheRuleAtSamplePointsAndTheUnionArea)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> sample(-1.0, 21.0);
    for (int round = 0; round < 300; ++round)
    {
        const int kind = round % 3;
        const Contours contours = RandomContours(rng, kind);
        for (int32_t rule : {kTessWindingOdd, kTessWindingNonZero})
            for (int32_t polySize : {3, 8})
            {
                SCOPED_TRACE(testing::Message() << "round " << round << " rule " << rule << " size " << polySize);
                const Output out = TessellateContours(contours, rule, polySize);
                ASSERT_TRUE(out.ok) << Describe(contours);
                const double area = CheckElements(out, polySize);
                const double expected = UnionArea(contours, rule);
                // Crossings are rounded to float precision at the largest coordinate.
                EXPECT_NEAR(area, expected, 1e-5 * std::max(1.0, expected)) << Describe(contours);
                for (int s = 0; s < 200; ++s)
                {
                    const double x = sample(rng), y = sample(rng);
                    if (DistanceToContours(contours, x, y) < 1e-4)
                        continue;
                    int covering = 0;
                    for (const std::vector<Vector2f>& e : out.elements)
                        covering += StrictlyInside(e, x, y) ? 1 : 0;
                    ASSERT_EQ(covering, Inside(rule, Winding(contours, x, y)) ? 1 : 0) << "at " << x << ", " << y << Describe(contours);
                }
                const Output again = TessellateContours(contours, rule, polySize);
                EXPECT_EQ(again.rawElements, out.rawElements);
                ASSERT_EQ(again.vertices.size(), out.vertices.size());
                EXPECT_EQ(std::memcmp(again.vertices.data(), out.vertices.data(), out.vertices.size() * sizeof(Vector2f)), 0);
            }
    }
}

TEST(Tessellator, UnionRingTouchingItselfAlongAnEdgeIsStillTessellated)
{
    // The odd-rule union of these leaves one ring running out and back along the same edge.
    const Contours contours = {{{3, 0}, {5.5f, 6}, {1.5f, 5}}, {{1, 5.5f}, {6, 2.5f}, {5.5f, 6}, {3.5f, 5.5f}, {5, 2}, {4.5f, 4.5f}}};
    const Output out = TessellateContours(contours, kTessWindingOdd);
    ASSERT_TRUE(out.ok);
    EXPECT_NEAR(CheckElements(out, 3), UnionArea(contours, kTessWindingOdd), 1e-5);
}

TEST(Tessellator, TracedSpriteOutlineKeepsItsHole)
{
    // A 20 x 20 opaque square with a 12 x 12 hole, traced with hole detection.
    std::vector<uint8_t> pixels(24 * 24 * 4, 0);
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 22; ++x)
            if (!(x >= 6 && x < 18 && y >= 6 && y < 18))
                pixels[size_t(y * 24 + x) * 4 + 3] = 255;
    OutlineGenerator generator;
    ASSERT_TRUE(generator.Generate(pixels.data(), 24, 24, 0, true, 1, 1, 0.0f, 1.0f));
    ASSERT_EQ(generator.GetPaths().size(), 2u);
    Tessellator tess;
    Contours contours;
    for (const OutlinePath& path : generator.GetPaths())
    {
        tess.AddContour(2, path.vertices.data(), sizeof(OutlineVertex), int32_t(path.vertices.size()));
        Contour c;
        for (const OutlineVertex& v : path.vertices)
            c.push_back(Vector2f(v.x, v.y));
        contours.push_back(c);
    }
    ASSERT_TRUE(tess.Tessellate(kTessWindingNonZero, 0, 3, 2));
    double area = 0;
    for (int32_t i = 0; i < tess.GetElementCount(); ++i)
    {
        std::vector<Vector2f> triangle;
        for (int k = 0; k < 3; ++k)
        {
            const int32_t index = tess.GetElements()[i * 3 + k];
            triangle.push_back(Vector2f(tess.GetVertices()[index * 2], tess.GetVertices()[index * 2 + 1]));
        }
        EXPECT_GT(Area(triangle), 0.0);
        EXPECT_FALSE(StrictlyInside(triangle, 12, 12)) << "a triangle covers the hole";
        area += Area(triangle);
    }
    EXPECT_NEAR(area, UnionArea(contours, kTessWindingNonZero), 1e-6);
    EXPECT_LT(area, Area(contours[0]) + Area(contours[1]) + 1e-6); // the hole stays out
}
}
