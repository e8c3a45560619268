#include "engine/core/tessellator/SweepTriangulation.h"
#include <algorithm>
#include <cstdlib>

int OrientationSign(const TessPoint& a, const TessPoint& b, const TessPoint& c)
{
    const int64_t cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

namespace
{
// The sweep runs from the top down; on one row, from left to right.
bool SweepsBefore(const TessPoint& a, const TessPoint& b)
{
    return a.y > b.y || (a.y == b.y && a.x < b.x);
}

// The union rounds its crossings to the grid, so a point that touched an edge exactly may land
// a grid step beside it, even on its far side, and the edge then crosses the point's own edges
// just below it. Edges within two grid steps of a point, and edges nearby along the sweep line
// found on the wrong side of it, are taken as running through the point and bent to it.
constexpr int kNearSquared = 4;
constexpr size_t kOrderWindow = 4;

enum Chain : uint8_t
{
    kChainTop,
    kChainLeft,
    kChainRight,
    kChainBottom,
};

struct Edge
{
    int32_t upper; // point indices, upper before lower in sweep order
    int32_t lower;
    bool regionOnRight; // the region lies to its right along the sweep line
};

// The pieces under construction between an edge with the region on its right and the next edge
// of the sweep line. While a merge point waits for the next point below it, the region holds two
// pieces, one each side of it; that next point cuts between them.
struct Region
{
    int32_t piece = -1;
    int32_t rightPiece = -1;
};

struct PieceEntry
{
    int32_t point;
    Chain chain;
    int32_t next;
};

struct Piece
{
    int32_t head;
    int32_t tail;
};

class Sweep
{
public:
    Sweep(const dynamic_array<TessPoint>& points, MemLabelId label)
        : m_Points(points), m_Edges(label), m_Regions(label), m_Entries(label), m_Pieces(label), m_Status(label), m_Below(label)
    {
    }

    // False when the rings were not as promised (they crossed somewhere): the triangles may then
    // miss or double parts of the region.
    bool Run(const dynamic_array<uint32_t>& ringEnds, dynamic_array<int32_t>& triangles, MemLabelId label);
    __int128 GetSlack() const { return m_Slack; }

private:
    int32_t NewPiece(int32_t point);
    void Append(int32_t piece, int32_t point, Chain chain);
    void OnRightBoundary(Region& region, int32_t point);
    void OnLeftBoundary(Region& region, int32_t point);
    void End(const Region& region, int32_t point);
    Region Split(Region& region, int32_t point);
    // p is status-right of the edge (> 0), on it (0) or status-left of it (< 0).
    int Side(int32_t edge, const TessPoint& p) const
    {
        return OrientationSign(m_Points[size_t(m_Edges[size_t(edge)].upper)], m_Points[size_t(m_Edges[size_t(edge)].lower)], p);
    }
    // Within a grid step of the edge's line.
    bool Near(int32_t edge, const TessPoint& p) const
    {
        const TessPoint& a = m_Points[size_t(m_Edges[size_t(edge)].upper)];
        const TessPoint& b = m_Points[size_t(m_Edges[size_t(edge)].lower)];
        const __int128 cross = __int128((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x));
        const __int128 lengthSquared = __int128((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        return cross * cross <= kNearSquared * lengthSquared;
    }
    void TriangulatePiece(const Piece& piece, dynamic_array<PieceEntry>& scratch, dynamic_array<int32_t>& stack, dynamic_array<int32_t>& triangles) const;
    void Emit(int32_t a, int32_t b, int32_t c, dynamic_array<int32_t>& triangles) const;

    const dynamic_array<TessPoint>& m_Points;
    dynamic_array<Edge> m_Edges;
    dynamic_array<Region> m_Regions; // by edge
    dynamic_array<PieceEntry> m_Entries;
    dynamic_array<Piece> m_Pieces;
    dynamic_array<int32_t> m_Status; // edges crossing the sweep line, left to right
    dynamic_array<int32_t> m_Below;
    bool m_Consistent = true;
    __int128 m_Slack = 0; // twice the area the bent edges may have added or taken away
};

int32_t Sweep::NewPiece(int32_t point)
{
    m_Entries.push_back({point, kChainTop, -1});
    m_Pieces.push_back({int32_t(m_Entries.size() - 1), int32_t(m_Entries.size() - 1)});
    return int32_t(m_Pieces.size() - 1);
}

void Sweep::Append(int32_t piece, int32_t point, Chain chain)
{
    if (piece < 0)
    {
        m_Consistent = false;
        return;
    }
    m_Entries.push_back({point, chain, -1});
    Piece& p = m_Pieces[size_t(piece)];
    m_Entries[size_t(p.tail)].next = int32_t(m_Entries.size() - 1);
    p.tail = int32_t(m_Entries.size() - 1);
}

// The point ends the region's right boundary edge; a waiting merge point's right piece closes here.
void Sweep::OnRightBoundary(Region& region, int32_t point)
{
    if (region.rightPiece >= 0)
    {
        Append(region.rightPiece, point, kChainBottom);
        region.rightPiece = -1;
    }
    Append(region.piece, point, kChainRight);
}

void Sweep::OnLeftBoundary(Region& region, int32_t point)
{
    if (region.rightPiece >= 0)
    {
        Append(region.piece, point, kChainBottom);
        region.piece = region.rightPiece;
        region.rightPiece = -1;
    }
    Append(region.piece, point, kChainLeft);
}

void Sweep::End(const Region& region, int32_t point)
{
    Append(region.piece, point, kChainBottom);
    if (region.rightPiece >= 0)
        Append(region.rightPiece, point, kChainBottom);
}

// The point lies inside the region and opens a gap below it: it is joined to the region's lowest
// point so far, and the region becomes a left part (kept in region) and a right part (returned).
Region Sweep::Split(Region& region, int32_t point)
{
    Region right;
    if (region.rightPiece >= 0)
    {
        Append(region.piece, point, kChainRight);
        Append(region.rightPiece, point, kChainLeft);
        right.piece = region.rightPiece;
        region.rightPiece = -1;
        return right;
    }
    if (region.piece < 0)
    {
        m_Consistent = false;
        return right;
    }
    const PieceEntry lowest = m_Entries[size_t(m_Pieces[size_t(region.piece)].tail)];
    const int32_t fresh = NewPiece(lowest.point);
    if (lowest.chain == kChainRight)
    {
        // The old piece keeps the left part; the right part starts at the lowest point.
        Append(region.piece, point, kChainRight);
        Append(fresh, point, kChainLeft);
        right.piece = fresh;
    }
    else
    {
        Append(region.piece, point, kChainLeft);
        Append(fresh, point, kChainRight);
        right.piece = region.piece;
        region.piece = fresh;
    }
    return right;
}

bool Sweep::Run(const dynamic_array<uint32_t>& ringEnds, dynamic_array<int32_t>& triangles, MemLabelId label)
{
    const size_t n = m_Points.size();
    dynamic_array<int32_t> prev(label);
    prev.resize_uninitialized(n);
    m_Edges.resize_uninitialized(n);
    size_t first = 0;
    for (uint32_t end : ringEnds)
    {
        for (size_t i = first; i < end; ++i)
        {
            const size_t next = i + 1 == end ? first : i + 1;
            prev[next] = int32_t(i);
            const bool down = SweepsBefore(m_Points[i], m_Points[next]);
            // The region lies left of the ring's direction: right along the sweep line when the
            // edge runs downwards.
            m_Edges[i] = down ? Edge{int32_t(i), int32_t(next), true} : Edge{int32_t(next), int32_t(i), false};
        }
        first = end;
    }
    m_Regions.resize_initialized(n);

    dynamic_array<int32_t> order(label);
    order.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int32_t(i);
    std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
        const TessPoint& pa = m_Points[size_t(a)];
        const TessPoint& pb = m_Points[size_t(b)];
        return SweepsBefore(pa, pb) || (pa == pb && a < b);
    });

    // Every point of one place shares the index of the first, so pieces meet on shared indices.
    dynamic_array<int32_t> canonical(label);
    canonical.resize_uninitialized(n);
    for (size_t g = 0; g < n;)
    {
        const TessPoint p = m_Points[size_t(order[g])];
        const int32_t at = order[g];
        size_t groupEnd = g;
        while (groupEnd < n && m_Points[size_t(order[groupEnd])] == p)
            canonical[size_t(order[groupEnd++])] = at;

        // Edges through p: those ending here and those p lies on (or nearly), cut in two.
        size_t lo = size_t(std::partition_point(m_Status.begin(), m_Status.end(), [&](int32_t e) { return Side(e, p) > 0; }) - m_Status.begin());
        size_t hi = lo;
        while (hi < m_Status.size() && Near(m_Status[hi], p))
            ++hi;
        while (lo > 0 && Near(m_Status[lo - 1], p))
            --lo;
        for (size_t j = lo > kOrderWindow ? lo - kOrderWindow : 0; j < lo; ++j)
            if (Side(m_Status[j], p) <= 0)
            {
                lo = j;
                break;
            }
        for (size_t j = std::min(m_Status.size(), hi + kOrderWindow); j > hi; --j)
            if (Side(m_Status[j - 1], p) >= 0)
            {
                hi = j;
                break;
            }
        m_Below.clear();
        for (size_t j = lo; j < hi; ++j)
        {
            const Edge e = m_Edges[size_t(m_Status[j])];
            if (!(m_Points[size_t(e.lower)] == p))
            {
                // Cut at p, the edge bends by the sliver between it and p.
                const TessPoint& a = m_Points[size_t(e.upper)];
                const TessPoint& b = m_Points[size_t(e.lower)];
                const int64_t sliver = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                m_Slack += sliver < 0 ? -sliver : sliver;
                m_Edges.push_back({at, e.lower, e.regionOnRight});
                m_Regions.push_back(Region());
                m_Below.push_back(int32_t(m_Edges.size() - 1));
            }
        }
        for (size_t k = g; k < groupEnd; ++k)
        {
            const int32_t v = order[k];
            if (m_Edges[size_t(v)].upper == v)
                m_Below.push_back(v);
            if (m_Edges[size_t(prev[size_t(v)])].upper == v)
                m_Below.push_back(prev[size_t(v)]);
        }
        // Left to right below p: by angle from west through south to east. Of two edges that
        // overlap (two pieces of the region touching along a side), the one with the region on its
        // left goes first, so that nothing lies between them.
        std::sort(m_Below.begin(), m_Below.end(), [&](int32_t a, int32_t b) {
            const int side = OrientationSign(p, m_Points[size_t(m_Edges[size_t(a)].lower)], m_Points[size_t(m_Edges[size_t(b)].lower)]);
            if (side != 0)
                return side > 0;
            const bool rightA = m_Edges[size_t(a)].regionOnRight, rightB = m_Edges[size_t(b)].regionOnRight;
            return rightA != rightB ? rightB : a < b;
        });

        const size_t k = hi - lo, m = m_Below.size();
        const bool leftInside = lo > 0 && m_Edges[size_t(m_Status[lo - 1])].regionOnRight;
        for (size_t j = lo; j + 1 < hi; ++j)
            if (m_Edges[size_t(m_Status[j])].regionOnRight)
                End(m_Regions[size_t(m_Status[j])], at);

        bool rightTaken = false; // the region right of p keeps going below the last edge
        if (k == 0)
        {
            if (leftInside && m > 0)
            {
                m_Regions[size_t(m_Below[m - 1])] = Split(m_Regions[size_t(m_Status[lo - 1])], at);
                rightTaken = true;
            }
        }
        else
        {
            const bool rightInside = m_Edges[size_t(m_Status[hi - 1])].regionOnRight;
            Region* left = leftInside ? &m_Regions[size_t(m_Status[lo - 1])] : nullptr;
            Region* right = rightInside ? &m_Regions[size_t(m_Status[hi - 1])] : nullptr;
            if (left)
                OnRightBoundary(*left, at);
            if (right)
                OnLeftBoundary(*right, at);
            if (m == 0)
            {
                if (left && right)
                    left->rightPiece = right->piece; // a merge: both wait for the next point below
                else if (right)
                    End(*right, at);
            }
            else if (right)
            {
                m_Regions[size_t(m_Below[m - 1])] = *right;
                rightTaken = true;
            }
        }
        for (size_t j = 0; j < m; ++j)
            if (m_Edges[size_t(m_Below[j])].regionOnRight && !(rightTaken && j + 1 == m))
                m_Regions[size_t(m_Below[j])] = Region{NewPiece(at), -1};

        if (hi > lo)
            m_Status.erase(m_Status.begin() + lo, m_Status.begin() + hi);
        if (!m_Below.empty())
            m_Status.insert(m_Status.begin() + lo, m_Below.begin(), m_Below.end());
        g = groupEnd;
    }

    for (PieceEntry& entry : m_Entries)
        entry.point = canonical[size_t(entry.point)];
    dynamic_array<PieceEntry> scratch(label);
    dynamic_array<int32_t> stack(label);
    for (const Piece& piece : m_Pieces)
    {
        m_Consistent = m_Consistent && m_Entries[size_t(piece.tail)].chain == kChainBottom;
        TriangulatePiece(piece, scratch, stack, triangles);
    }
    return m_Consistent && m_Status.empty();
}

void Sweep::Emit(int32_t a, int32_t b, int32_t c, dynamic_array<int32_t>& triangles) const
{
    const int turn = OrientationSign(m_Points[size_t(a)], m_Points[size_t(b)], m_Points[size_t(c)]);
    if (turn == 0)
        return;
    triangles.push_back(a);
    triangles.push_back(turn > 0 ? b : c);
    triangles.push_back(turn > 0 ? c : b);
}

// A y-monotone piece, its points in sweep order, each on the left or the right chain: the usual
// stack of a reflex chain still waiting for triangles.
void Sweep::TriangulatePiece(const Piece& piece, dynamic_array<PieceEntry>& u, dynamic_array<int32_t>& stack, dynamic_array<int32_t>& triangles) const
{
    u.clear();
    for (int32_t e = piece.head; e >= 0; e = m_Entries[size_t(e)].next)
        u.push_back(m_Entries[size_t(e)]);
    const size_t n = u.size();
    if (n < 3)
        return;
    auto point = [&](size_t i) -> const TessPoint& { return m_Points[size_t(u[i].point)]; };
    stack.clear();
    stack.push_back(0);
    stack.push_back(1);
    for (size_t j = 2; j + 1 < n; ++j)
    {
        if (u[j].chain != u[size_t(stack.back())].chain)
        {
            while (stack.size() > 1)
            {
                const int32_t a = stack.back();
                stack.pop_back();
                Emit(u[j].point, u[size_t(a)].point, u[size_t(stack.back())].point, triangles);
            }
            stack.clear();
            stack.push_back(int32_t(j - 1));
            stack.push_back(int32_t(j));
        }
        else
        {
            int32_t last = stack.back();
            stack.pop_back();
            while (!stack.empty())
            {
                const int32_t t = stack.back();
                const int turn = OrientationSign(point(size_t(t)), point(size_t(last)), point(j));
                if (u[j].chain == kChainLeft ? turn <= 0 : turn >= 0)
                    break;
                Emit(u[j].point, u[size_t(last)].point, u[size_t(t)].point, triangles);
                last = t;
                stack.pop_back();
            }
            stack.push_back(last);
            stack.push_back(int32_t(j));
        }
    }
    for (size_t i = 0; i + 1 < stack.size(); ++i)
        Emit(u[n - 1].point, u[size_t(stack[i])].point, u[size_t(stack[i + 1])].point, triangles);
}
}

bool TriangulateRings(const dynamic_array<TessPoint>& points, const dynamic_array<uint32_t>& ringEnds, dynamic_array<int32_t>& triangles,
                      MemLabelId label)
{
    const size_t first = triangles.size();
    Sweep sweep(points, label);
    if (!sweep.Run(ringEnds, triangles, label))
        return false;
    // The triangles must cover the rings' area, up to the slivers of edges bent onto points and
    // a grid step along the outline for crossings the union rounded.
    auto twiceArea = [&](const TessPoint& a, const TessPoint& b) { return __int128(a.x) * b.y - __int128(b.x) * a.y; };
    __int128 rings = 0, covered = 0, slack = sweep.GetSlack();
    size_t start = 0;
    for (uint32_t end : ringEnds)
    {
        for (size_t i = start; i < end; ++i)
        {
            const TessPoint& a = points[i];
            const TessPoint& b = points[i + 1 == end ? start : i + 1];
            rings += twiceArea(a, b);
            slack += 2 * (std::abs(b.x - a.x) + std::abs(b.y - a.y));
        }
        start = end;
    }
    for (size_t t = first; t < triangles.size(); t += 3)
        for (size_t k = 0; k < 3; ++k)
            covered += twiceArea(points[size_t(triangles[t + k])], points[size_t(triangles[t + (k + 1) % 3])]);
    const __int128 difference = rings > covered ? rings - covered : covered - rings;
    return difference <= slack;
}
