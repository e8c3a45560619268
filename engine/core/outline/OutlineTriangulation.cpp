#include "engine/core/outline/OutlineTriangulation.h"
#include <cmath>
#include "engine/core/containers/HashMap.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/tessellator/Tessellator.h"

namespace
{
float DistanceToSegment(const OutlineVertex& p, const OutlineVertex& a, const OutlineVertex& b)
{
    const Vector2f ab(b.x - a.x, b.y - a.y), ap(p.x - a.x, p.y - a.y);
    const float lengthSquared = Dot(ab, ab);
    const float t = lengthSquared > 0.0f ? Clamp(Dot(ap, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Magnitude(ap - ab * t);
}

constexpr float kCollinear = 1e-4f;
constexpr float kWeldDistance = 1e-5f;

// Welding looks a corner up among the output vertices with a tolerance on both coordinates. The
// output vertices are kept in a grid of cells as wide as the tolerance: any vertex within it lies
// in one of the nine cells around the corner's, and no cell holds two (they would have welded).
struct WeldGrid
{
    core::hash_map<uint64_t, uint32_t> cells{kMemTempAlloc};

    static int64_t Cell(float c) { return int64_t(std::floor(double(c) / double(kWeldDistance))); }
    static uint64_t Key(int64_t x, int64_t y) { return (uint64_t(x) << 32) ^ (uint64_t(y) & 0xFFFFFFFFu); }

    // The first output vertex within the tolerance, or -1.
    int64_t Find(const Vector2f& v, const dynamic_array<Vector2f>& output) const
    {
        int64_t best = -1;
        const int64_t cx = Cell(v.x), cy = Cell(v.y);
        for (int64_t x = cx - 1; x <= cx + 1; ++x)
            for (int64_t y = cy - 1; y <= cy + 1; ++y)
            {
                const auto found = cells.find(Key(x, y));
                if (found == cells.end())
                    continue;
                const Vector2f& w = output[found->second];
                if (std::fabs(w.x - v.x) <= kWeldDistance && std::fabs(w.y - v.y) <= kWeldDistance && (best < 0 || found->second < best))
                    best = found->second;
            }
        return best;
    }
    void Add(const Vector2f& v, uint32_t index) { cells.insert(Key(Cell(v.x), Cell(v.y)), index); }
};
}

void CopyCleanOutline(const dynamic_array<OutlinePath>& paths, size_t index, dynamic_array<OutlineVertex>& out)
{
    out.clear();
    if (index >= paths.size())
        return;
    out = paths[index].vertices;
    for (size_t i = 1; i + 1 < out.size();)
    {
        if (DistanceToSegment(out[i], out[i - 1], out[i + 1]) <= kCollinear)
            out.erase(out.begin() + i);
        else
            ++i;
    }
    if (out.size() >= 3 && DistanceToSegment(out[0], out.back(), out[1]) <= kCollinear)
        out.erase(out.begin());
    if (out.size() >= 3 && DistanceToSegment(out.back(), out[out.size() - 2], out[0]) <= kCollinear)
        out.pop_back();
}

bool TriangulateOutlines(const dynamic_array<OutlinePath>& paths, dynamic_array<Vector2f>& outVertices, dynamic_array<uint16_t>& outIndices, bool round)
{
    outVertices.clear();
    outIndices.clear();
    Tessellator tessellator;
    dynamic_array<OutlineVertex> clean(kMemTempAlloc);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        CopyCleanOutline(paths, i, clean);
        if (!clean.empty())
            tessellator.AddContour(2, &clean[0].x, int32_t(sizeof(OutlineVertex)), int32_t(clean.size()));
    }
    if (!tessellator.Tessellate(kTessWindingNonZero, 0, 3, 2))
        return false;

    const int32_t* elements = tessellator.GetElements();
    const float* vertices = tessellator.GetVertices();
    WeldGrid welded;
    for (int32_t e = 0; e < tessellator.GetElementCount() * 3; ++e)
    {
        const Vector2f v(vertices[2 * elements[e]], vertices[2 * elements[e] + 1]);
        int64_t found = welded.Find(v, outVertices);
        if (found < 0)
        {
            found = int64_t(outVertices.size());
            if (found > 0xFFFF)
            {
                ErrorString("Sprite mesh has too many vertices for 16-bit indices; the outline mesh was not generated.");
                outVertices.clear();
                outIndices.clear();
                return false;
            }
            welded.Add(v, uint32_t(found));
            outVertices.push_back(v);
        }
        outIndices.push_back(uint16_t(found));
    }
    if (round)
        for (Vector2f& v : outVertices)
            v = Vector2f(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    return true;
}
