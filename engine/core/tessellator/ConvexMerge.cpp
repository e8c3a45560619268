#include "engine/core/tessellator/ConvexMerge.h"
#include <algorithm>

namespace
{
constexpr int32_t kMaxPolySize = 8;

struct Polygon
{
    int32_t v[kMaxPolySize];
    int32_t count;
    int32_t parent; // the polygon it was merged into, or itself
};

struct SharedEdge
{
    uint64_t key; // the two indices, smaller first
    int32_t triangle;
};

int32_t Find(dynamic_array<Polygon>& polygons, int32_t p)
{
    while (polygons[size_t(p)].parent != p)
    {
        polygons[size_t(p)].parent = polygons[size_t(polygons[size_t(p)].parent)].parent;
        p = polygons[size_t(p)].parent;
    }
    return p;
}

int32_t IndexOfEdge(const Polygon& p, int32_t from, int32_t to)
{
    for (int32_t i = 0; i < p.count; ++i)
        if (p.v[i] == from && p.v[(i + 1) % p.count] == to)
            return i;
    return -1;
}

// Joins q into p across p's edge x -> y (q's y -> x) when the result is convex and small enough.
bool TryJoin(const dynamic_array<TessPoint>& points, Polygon& p, const Polygon& q, int32_t x, int32_t y, int32_t polySize)
{
    const int32_t i = IndexOfEdge(p, x, y);
    const int32_t j = IndexOfEdge(q, y, x);
    if (i < 0 || j < 0 || p.count + q.count - 2 > polySize)
        return false;
    const int32_t beforeX = p.v[(i + p.count - 1) % p.count];
    const int32_t afterY = p.v[(i + 2) % p.count];
    const int32_t afterX = q.v[(j + 2) % q.count];
    const int32_t beforeY = q.v[(j + q.count - 1) % q.count];
    if (OrientationSign(points[size_t(beforeX)], points[size_t(x)], points[size_t(afterX)]) <= 0 ||
        OrientationSign(points[size_t(beforeY)], points[size_t(y)], points[size_t(afterY)]) <= 0)
        return false;
    int32_t merged[kMaxPolySize];
    int32_t count = 0;
    for (int32_t k = 1; k <= q.count; ++k) // x, then q round to y
        merged[count++] = q.v[(j + k) % q.count];
    for (int32_t k = 2; k < p.count; ++k) // after y, p round to before x
        merged[count++] = p.v[(i + k) % p.count];
    std::copy(merged, merged + count, p.v);
    p.count = count;
    return true;
}
}

void MergeConvex(const dynamic_array<TessPoint>& points, const dynamic_array<int32_t>& triangles, int32_t polySize, dynamic_array<int32_t>& elements,
                 MemLabelId label)
{
    const size_t triangleCount = triangles.size() / 3;
    dynamic_array<Polygon> polygons(label);
    polygons.resize_uninitialized(triangleCount);
    dynamic_array<SharedEdge> edges(label);
    edges.reserve(triangleCount * 3);
    for (size_t t = 0; t < triangleCount; ++t)
    {
        Polygon& p = polygons[t];
        p.count = 3;
        p.parent = int32_t(t);
        for (int32_t k = 0; k < 3; ++k)
        {
            p.v[k] = triangles[t * 3 + size_t(k)];
            const uint32_t a = uint32_t(triangles[t * 3 + size_t(k)]);
            const uint32_t b = uint32_t(triangles[t * 3 + size_t((k + 1) % 3)]);
            edges.push_back({(uint64_t(std::min(a, b)) << 32) | std::max(a, b), int32_t(t)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const SharedEdge& a, const SharedEdge& b) { return a.key < b.key || (a.key == b.key && a.triangle < b.triangle); });

    for (size_t e = 0, run = 1; e < edges.size(); e += run)
    {
        for (run = 1; e + run < edges.size() && edges[e + run].key == edges[e].key;)
            ++run;
        if (run != 2)
            continue; // an outline edge, or one that more than two triangles touch at a pinch
        const int32_t a = Find(polygons, edges[e].triangle);
        const int32_t b = Find(polygons, edges[e + 1].triangle);
        if (a == b)
            continue;
        const int32_t lo = int32_t(edges[e].key >> 32), hi = int32_t(edges[e].key & 0xffffffffu);
        Polygon& p = polygons[size_t(a)];
        const int32_t x = IndexOfEdge(p, lo, hi) >= 0 ? lo : hi;
        const int32_t y = x == lo ? hi : lo;
        if (TryJoin(points, p, polygons[size_t(b)], x, y, polySize))
        {
            polygons[size_t(b)].count = 0;
            polygons[size_t(b)].parent = a;
        }
    }

    for (const Polygon& p : polygons)
    {
        if (p.count == 0)
            continue;
        for (int32_t k = 0; k < polySize; ++k)
            elements.push_back(k < p.count ? p.v[k] : -1);
    }
}
