#include "engine/core/outline/EarClipTessellator.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
double Cross(const Vector2f& o, const Vector2f& a, const Vector2f& b)
{
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

double SignedArea(const Vector2f* v, size_t n)
{
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2f& a = v[i];
        const Vector2f& b = v[(i + 1) % n];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum * 0.5;
}

bool ContainsPoint(const Vector2f* v, size_t n, const Vector2f& p)
{
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (double(v[j].x) - v[i].x) * (double(p.y) - v[i].y) / (double(v[j].y) - v[i].y) + v[i].x)
            inside = !inside;
    return inside;
}

// Proper crossing of segments ab and cd; touching at an end point does not count.
bool SegmentsCross(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d)
{
    const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool InTriangle(const Vector2f& p, const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
}

EarClipTessellator::EarClipTessellator(MemLabelId label) : m_Vertices(label), m_Contours(label), m_Elements(label) {}

void EarClipTessellator::AddContour(int32_t coordinatesPerVertex, const void* vertices, int32_t stride, int32_t count)
{
    if (coordinatesPerVertex != 2 || count <= 0)
        return;
    const size_t first = m_Vertices.size();
    const char* bytes = static_cast<const char*>(vertices);
    for (int32_t i = 0; i < count; ++i)
    {
        Vector2f v;
        std::memcpy(&v, bytes + size_t(i) * size_t(stride), sizeof(v));
        if (m_Vertices.size() > first && m_Vertices.back() == v)
            continue; // repeated points add nothing
        m_Vertices.push_back(v);
    }
    while (m_Vertices.size() - first > 1 && m_Vertices.back() == m_Vertices[first])
        m_Vertices.pop_back();
    m_Contours.push_back({first, m_Vertices.size() - first});
}

bool EarClipTessellator::Tessellate(int32_t windingRule, int32_t elementKind, int32_t verticesPerElement, int32_t coordinatesPerVertex)
{
    m_Elements.clear();
    if ((windingRule != kTessWindingOdd && windingRule != kTessWindingNonZero) || elementKind != 0 || verticesPerElement != 3 || coordinatesPerVertex != 2)
        return false;

    // Which contours bound filled regions: the winding just inside and just outside each one.
    const size_t n = m_Contours.size();
    std::vector<int> orientation(n, 0), windingOutside(n, 0), depth(n, 0);
    for (size_t i = 0; i < n; ++i)
    {
        const Contour& c = m_Contours[i];
        if (c.count >= 3)
        {
            const double area = SignedArea(&m_Vertices[c.first], c.count);
            orientation[i] = area > 0 ? 1 : area < 0 ? -1 : 0;
        }
    }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && orientation[i] != 0 && orientation[j] != 0 &&
                ContainsPoint(&m_Vertices[m_Contours[j].first], m_Contours[j].count, m_Vertices[m_Contours[i].first]))
            {
                windingOutside[i] += orientation[j];
                ++depth[i];
            }
    auto filled = [windingRule](int winding, int nesting) { return windingRule == kTessWindingOdd ? (nesting & 1) != 0 : winding != 0; };
    std::vector<int> role(n, 0); // 1 outline, -1 hole, 0 no boundary
    for (size_t i = 0; i < n; ++i)
    {
        if (orientation[i] == 0)
            continue;
        const bool outside = filled(windingOutside[i], depth[i]);
        const bool inside = filled(windingOutside[i] + orientation[i], depth[i] + 1);
        role[i] = inside && !outside ? 1 : !inside && outside ? -1 : 0;
    }

    for (size_t i = 0; i < n; ++i)
    {
        if (role[i] != 1)
            continue;
        const Contour& outline = m_Contours[i];
        dynamic_array<int32_t> polygon(m_Elements.get_memory_label());
        for (size_t k = 0; k < outline.count; ++k)
            polygon.push_back(int32_t(outline.first + k));
        if (orientation[i] < 0)
            std::reverse(polygon.begin(), polygon.end());

        // Its holes: hole contours whose innermost enclosing outline it is.
        dynamic_array<Contour> holes(m_Elements.get_memory_label());
        for (size_t h = 0; h < n; ++h)
        {
            if (role[h] != -1 || !ContainsPoint(&m_Vertices[outline.first], outline.count, m_Vertices[m_Contours[h].first]))
                continue;
            bool innermost = true;
            for (size_t o = 0; o < n && innermost; ++o)
                innermost = !(o != i && role[o] == 1 && depth[o] > depth[i] &&
                              ContainsPoint(&m_Vertices[m_Contours[o].first], m_Contours[o].count, m_Vertices[m_Contours[h].first]));
            if (innermost)
                holes.push_back(m_Contours[h]);
        }
        // Rightmost holes first, so that bridges do not cross holes still to come.
        auto rightmost = [this](const Contour& c) {
            float x = -INFINITY;
            for (size_t k = 0; k < c.count; ++k)
                x = std::max(x, m_Vertices[c.first + k].x);
            return x;
        };
        std::sort(holes.begin(), holes.end(), [&](const Contour& a, const Contour& b) { return rightmost(a) > rightmost(b); });
        for (size_t h = 0; h < holes.size(); ++h)
        {
            dynamic_array<Contour> later(m_Elements.get_memory_label());
            later.assign(holes.begin() + h + 1, holes.end());
            Bridge(polygon, holes[h], later);
        }
        Triangulate(polygon);
    }
    return true;
}

// Joins the hole into the polygon through the nearest polygon vertex that its rightmost vertex
// sees without crossing an edge: polygon ... V, M, hole ..., M, V ...
void EarClipTessellator::Bridge(dynamic_array<int32_t>& polygon, const Contour& hole, const dynamic_array<Contour>& otherHoles)
{
    size_t m = 0;
    for (size_t k = 1; k < hole.count; ++k)
        if (m_Vertices[hole.first + k].x > m_Vertices[hole.first + m].x)
            m = k;
    const int32_t holeStart = int32_t(hole.first + m);
    const Vector2f& M = m_Vertices[size_t(holeStart)];

    auto crossesAny = [&](const Vector2f& a, const Vector2f& b) {
        for (size_t k = 0; k < polygon.size(); ++k)
            if (SegmentsCross(a, b, m_Vertices[size_t(polygon[k])], m_Vertices[size_t(polygon[(k + 1) % polygon.size()])]))
                return true;
        auto crossesContour = [&](const Contour& c) {
            for (size_t k = 0; k < c.count; ++k)
                if (SegmentsCross(a, b, m_Vertices[c.first + k], m_Vertices[c.first + (k + 1) % c.count]))
                    return true;
            return false;
        };
        if (crossesContour(hole))
            return true;
        for (const Contour& c : otherHoles)
            if (crossesContour(c))
                return true;
        return false;
    };

    std::vector<size_t> order(polygon.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return SqrMagnitude(m_Vertices[size_t(polygon[a])] - M) < SqrMagnitude(m_Vertices[size_t(polygon[b])] - M);
    });
    size_t at = order.empty() ? 0 : order[0];
    for (size_t k : order)
        if (!crossesAny(M, m_Vertices[size_t(polygon[k])]))
        {
            at = k;
            break;
        }

    // The hole runs the other way round from its outline.
    const bool clockwise = SignedArea(&m_Vertices[hole.first], hole.count) < 0;
    dynamic_array<int32_t> inserted(m_Elements.get_memory_label());
    for (size_t k = 0; k <= hole.count; ++k)
    {
        const size_t step = clockwise ? (m + k) % hole.count : (m + hole.count - k % hole.count) % hole.count;
        inserted.push_back(int32_t(hole.first + step));
    }
    inserted.push_back(polygon[at]);
    polygon.insert(polygon.begin() + at + 1, inserted.begin(), inserted.end());
}

void EarClipTessellator::Triangulate(dynamic_array<int32_t>& polygon)
{
    auto at = [this, &polygon](size_t k) -> const Vector2f& { return m_Vertices[size_t(polygon[k])]; };
    while (polygon.size() >= 3)
    {
        const size_t n = polygon.size();
        size_t ear = n;
        for (size_t i = 0; i < n && ear == n; ++i)
        {
            const size_t p = (i + n - 1) % n, q = (i + 1) % n;
            const double turn = Cross(at(p), at(i), at(q));
            if (turn < 0)
                continue;
            if (turn == 0)
            {
                ear = i; // a straight or doubled-back vertex: dropped without a triangle
                break;
            }
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k)
            {
                if (k == p || k == i || k == q)
                    continue;
                const Vector2f& v = at(k);
                if (v == at(p) || v == at(i) || v == at(q))
                    continue; // a bridge's copy of a corner
                empty = !InTriangle(v, at(p), at(i), at(q));
            }
            if (empty)
                ear = i;
        }
        if (ear == n)
            ear = 0; // nothing clean is left (rounding): cut anyway so that the loop ends
        const size_t p = (ear + n - 1) % n, q = (ear + 1) % n;
        if (Cross(at(p), at(ear), at(q)) > 0)
        {
            m_Elements.push_back(polygon[p]);
            m_Elements.push_back(polygon[ear]);
            m_Elements.push_back(polygon[q]);
        }
        polygon.erase(polygon.begin() + ear);
    }
}
