#include "engine/core/tessellator/Tessellator.h"
#include <polyclipping/clipper.hpp>
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/text/StringFormat.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/tessellator/ConvexMerge.h"
#include "engine/core/tessellator/SweepTriangulation.h"

namespace
{
// The first union, then one more over its own rings when the sweep finds them crossing, then one
// asking for rings that touch nowhere; then the same on grids 16 and 256 times coarser.
constexpr int32_t kUnionPasses = 3;
constexpr int32_t kGridCoarsenings = 3;
constexpr int32_t kGridCoarseningBits = 4;

// The union and the sweep run on integers: a grid whose step is the float spacing at the largest
// coordinate, so every grid point, crossings included, is exactly a float. The elements' corners
// then turn the same way in the stored floats as in the exact integer tests.
int32_t GridExponent(const dynamic_array<Vector2f>& input)
{
    float largest = 0;
    for (const Vector2f& v : input)
        largest = std::max(largest, std::max(std::fabs(v.x), std::fabs(v.y)));
    // No finer than the smallest float step, so that the grid stays exact in floats.
    return largest > 0 ? std::min(23 - std::ilogb(largest), 149) : 0;
}

// Drops repeated points, points on a straight line between their neighbours and spikes, which
// add no area; a ring left with fewer than 3 points goes.
void AppendCleanRing(const ClipperLib::Path& path, dynamic_array<TessPoint>& points, dynamic_array<uint32_t>& ringEnds)
{
    const size_t first = points.size();
    auto count = [&] { return points.size() - first; };
    for (const ClipperLib::IntPoint& ip : path)
    {
        const TessPoint q{int64_t(ip.X), int64_t(ip.Y)};
        while (count() >= 1 && points.back() == q)
            points.pop_back();
        while (count() >= 2 && OrientationSign(points[points.size() - 2], points.back(), q) == 0)
            points.pop_back();
        points.push_back(q);
    }
    // Round the closing corner, from both ends.
    size_t start = first;
    bool changed = true;
    while (changed && points.size() - start >= 3)
    {
        changed = false;
        if (points.back() == points[start] || OrientationSign(points[points.size() - 2], points.back(), points[start]) == 0)
        {
            points.pop_back();
            changed = true;
        }
        else if (OrientationSign(points.back(), points[start], points[start + 1]) == 0)
        {
            ++start;
            changed = true;
        }
    }
    if (points.size() - start < 3)
    {
        points.resize_uninitialized(first);
        return;
    }
    if (start != first)
        points.erase(points.begin() + first, points.begin() + start);
    ringEnds.push_back(uint32_t(points.size()));
}
}

Tessellator::Tessellator(MemLabelId label) : m_Input(label), m_ContourEnds(label), m_Vertices(label), m_Elements(label) {}

void Tessellator::AddContour(int32_t coordinatesPerVertex, const void* vertices, int32_t strideBytes, int32_t count)
{
    if (count == 0)
        return;
    if (coordinatesPerVertex != 2 || count < 0 || vertices == nullptr || strideBytes < int32_t(2 * sizeof(float)))
    {
        ErrorString(FormatString("Tessellator: a contour of %d points with %d coordinates each and a stride of %d bytes cannot be read", count,
                                 coordinatesPerVertex, strideBytes)
                        .c_str());
        return;
    }
    const char* bytes = static_cast<const char*>(vertices);
    for (int32_t i = 0; i < count; ++i)
    {
        Vector2f v;
        std::memcpy(&v, bytes + size_t(i) * size_t(strideBytes), sizeof(v));
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            m_InputInvalid = true;
        m_Input.push_back(v);
    }
    m_ContourEnds.push_back(uint32_t(m_Input.size()));
}

bool Tessellator::Tessellate(int32_t windingRule, int32_t elementKind, int32_t polySize, int32_t coordinatesPerVertex)
{
    m_Vertices.clear();
    m_Elements.clear();
    m_PolySize = 0;
    if ((windingRule != kTessWindingOdd && windingRule != kTessWindingNonZero) || elementKind != 0 || polySize < 3 || polySize > 8 ||
        coordinatesPerVertex != 2)
    {
        ErrorString(FormatString("Tessellator: winding rule %d, element kind %d, %d vertices per element and %d coordinates per vertex are not supported",
                                 windingRule, elementKind, polySize, coordinatesPerVertex)
                        .c_str());
        return false;
    }
    if (m_InputInvalid)
    {
        ErrorString("Tessellator: a contour holds a coordinate that is not a number or infinite");
        return false;
    }

    // The union of the contours under the rule gives rings that should neither cross nor
    // overlap: outer rings counter-clockwise, holes clockwise. Rounding its crossings to the grid
    // can leave tiny crossings where edges run almost parallel; the sweep notices. Another union
    // of the rings themselves resolves most; failing that, the work starts again on a coarser
    // grid, where nearly parallel edges meet or part more clearly.
    const MemLabelId label = m_Elements.get_memory_label();
    dynamic_array<TessPoint> points(label);
    dynamic_array<uint32_t> ringEnds(label);
    dynamic_array<int32_t> triangles(label);
    int32_t exponent = GridExponent(m_Input);
    bool exact = false;
    for (int32_t grid = 0; grid < kGridCoarsenings && !exact; ++grid, exponent -= kGridCoarseningBits)
    {
        ClipperLib::Paths rings(m_ContourEnds.size());
        size_t first = 0;
        for (size_t c = 0; c < m_ContourEnds.size(); ++c)
        {
            rings[c].reserve(m_ContourEnds[c] - first);
            for (size_t i = first; i < m_ContourEnds[c]; ++i)
                rings[c].push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(std::ldexp(double(m_Input[i].x), exponent))),
                                                        ClipperLib::cInt(std::llround(std::ldexp(double(m_Input[i].y), exponent)))));
            first = m_ContourEnds[c];
        }
        ClipperLib::PolyFillType fill = windingRule == kTessWindingOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
        for (int32_t pass = 0; pass < kUnionPasses && !exact; ++pass)
        {
            try
            {
                ClipperLib::Clipper clipper;
                // A ring may touch itself along an edge, which the sweep cannot order; the last
                // pass asks for rings that touch nowhere. Not always: those rings fail more often.
                clipper.StrictlySimple(pass == kUnionPasses - 1);
                clipper.AddPaths(rings, ClipperLib::ptSubject, true);
                ClipperLib::Paths resolved;
                if (!clipper.Execute(ClipperLib::ctUnion, resolved, fill, fill))
                    resolved.clear();
                rings.swap(resolved);
            }
            catch (const std::exception& e)
            {
                ErrorString(FormatString("Tessellator: the contours could not be resolved: %s", e.what()).c_str());
                return false;
            }
            fill = ClipperLib::pftNonZero; // the rings' own orientation marks the region from now on
            points.clear();
            ringEnds.clear();
            triangles.clear();
            for (const ClipperLib::Path& ring : rings)
                AppendCleanRing(ring, points, ringEnds);
            exact = TriangulateRings(points, ringEnds, triangles, label);
        }
    }
    exponent += kGridCoarseningBits; // the grid of the last round
    if (!exact)
    {
        ErrorString("Tessellator: the contours run too close to parallel to be resolved exactly; no elements");
        return false;
    }
    if (polySize == 3)
        m_Elements.swap(triangles);
    else
        MergeConvex(points, triangles, polySize, m_Elements, label);

    // Only the points the elements use, in the order they first appear.
    dynamic_array<int32_t> remap(points.size(), -1, label);
    for (int32_t& index : m_Elements)
    {
        if (index < 0)
            continue;
        int32_t& to = remap[size_t(index)];
        if (to < 0)
        {
            to = int32_t(m_Vertices.size());
            const TessPoint& p = points[size_t(index)];
            m_Vertices.push_back(Vector2f(float(std::ldexp(double(p.x), -exponent)), float(std::ldexp(double(p.y), -exponent))));
        }
        index = to;
    }
    m_PolySize = polySize;
    return true;
}
