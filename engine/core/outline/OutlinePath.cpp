#include "engine/core/outline/OutlinePath.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <vector>
#include "engine/core/math/FloatMath.h"
#include "engine/core/math/Vector2.h"

namespace
{
// Direction codes of steps between neighbouring corners: adjacent directions have adjacent codes.
const int32_t kOctantForDirection[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};

int32_t DirectionCode(int32_t dx, int32_t dy)
{
    return kOctantForDirection[(dx > 0 ? 7 : dx < 0 ? 1 : 4) - SignOf(dy)];
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

Vector2f Position(const OutlineVertex& v)
{
    return Vector2f(v.x, v.y);
}

Vector2f Perp(const Vector2f& v)
{
    return Vector2f(-v.y, v.x);
}

Vector2f NormalizeOrZero(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector2f(0.0f, 0.0f);
}

// Distance of two floats in units in the last place, with -0 and +0 equal.
int64_t UlpDistance(float a, float b)
{
    auto ordered = [](float f) {
        const int32_t bits = int32_t(FloatBits(f));
        return bits < 0 ? int64_t(INT32_MIN) - bits : int64_t(bits);
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

OutlineVertex MakeVertex(float x, float y)
{
    OutlineVertex v;
    std::memset(&v, 0, sizeof(v));
    v.x = x;
    v.y = y;
    return v;
}

// The points of path[first .. last] (wrapping) kept by splitting at the point farthest from the
// chord while it lies more than about half a pixel off it. Marks keep[] of the interior points.
void KeepFarPoints(const OutlineCorner* points, size_t n, size_t first, size_t last, std::vector<uint8_t>& keep)
{
    std::vector<size_t> indices; // positions of the segment, in walking order
    for (size_t i = first;; i = (i + 1) % n)
    {
        indices.push_back(i);
        if (i == last && indices.size() > 1)
            break;
    }
    std::vector<std::pair<size_t, size_t>> ranges = {{0, indices.size() - 1}};
    while (!ranges.empty())
    {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        const OutlineCorner& a = points[indices[lo]];
        const OutlineCorner& b = points[indices[hi]];
        const float threshold = 0.5f * float(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
        float farthest = -1.0f;
        size_t at = lo;
        for (size_t k = lo + 1; k < hi; ++k)
        {
            const OutlineCorner& p = points[indices[k]];
            const float measure = std::fabs(float(p.x - a.x) * float(a.y - b.y) + float(p.y - a.y) * float(b.x - a.x));
            if (measure > farthest)
            {
                farthest = measure;
                at = k;
            }
        }
        if (at == lo || !(farthest > threshold))
            continue;
        keep[indices[at]] = 1;
        ranges.push_back({lo, at});
        ranges.push_back({at, hi});
    }
}

float PointSegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float lengthSquared = Dot(ab, ab);
    float t = lengthSquared > 0.0f ? Dot(p - a, ab) / lengthSquared : 0.0f;
    t = Clamp(t, 0.0f, 1.0f);
    return Magnitude(p - (a + ab * t));
}
}

void OutlinePath::Build(const OutlineCorner* points, size_t n, int32_t imageWidth, int32_t imageHeight, char pathSign, float tracedArea, float normalOffset)
{
    width = imageWidth;
    height = imageHeight;
    sign = pathSign;
    area = tracedArea;
    vertices.clear();
    if (n < 3)
    {
        for (size_t i = 0; i < n; ++i)
            vertices.push_back(MakeVertex(float(points[i].x), float(points[i].y)));
        ComputeBounds();
        saved = vertices;
        return;
    }

    // Split where the direction leaves a run of at most two neighbouring direction codes.
    std::vector<uint8_t> keep(n, 0);
    keep[0] = 1;
    bool started = false;
    int32_t runCode = 0, codeA = 0, codeB = -1;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineCorner& a = points[i];
        const OutlineCorner& b = points[(i + 1) % n];
        if (a == b)
            continue;
        const int32_t code = DirectionCode(a.x - b.x, a.y - b.y);
        if (!started)
        {
            started = true;
            runCode = codeA = code;
            continue;
        }
        const bool neighbour = code == runCode || code == ((runCode + 1) & 7) || code == ((runCode + 7) & 7);
        const bool known = code == codeA || code == codeB;
        if (!neighbour || (!known && codeB >= 0))
        {
            keep[i] = 1;
            runCode = codeA = code;
            codeB = -1;
        }
        else if (!known)
            codeB = code;
    }
    std::vector<size_t> splits;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            splits.push_back(i);
    for (size_t k = 0; k < splits.size(); ++k)
        KeepFarPoints(points, n, splits[k], splits[(k + 1) % splits.size()], keep);

    // Each segment contributes its kept points and its end: the path ends with the first split.
    for (size_t k = 1; k <= n; ++k)
    {
        const size_t i = k % n;
        if (keep[i])
            vertices.push_back(MakeVertex(float(points[i].x), float(points[i].y)));
    }
    for (int32_t i = 0; i < int32_t(vertices.size()); ++i)
        UpdateNormal(i);
    for (OutlineVertex& v : vertices)
    {
        v.x += v.normalX * normalOffset;
        v.y += v.normalY * normalOffset;
    }
    ComputeBounds();
    saved = vertices;
}

void OutlinePath::SetSizeAndComputeBounds(int32_t imageWidth, int32_t imageHeight)
{
    width = imageWidth;
    height = imageHeight;
    ComputeBounds();
    saved = vertices;
}

void OutlinePath::ComputeBounds()
{
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
    for (const OutlineVertex& v : vertices)
    {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    if (vertices.empty())
        x0 = y0 = x1 = y1 = 0.0f;
    minX = Clamp(x0, 0.0f, float(width));
    maxX = Clamp(x1, 0.0f, float(width));
    minY = Clamp(y0, 0.0f, float(height));
    maxY = Clamp(y1, 0.0f, float(height));
}

void OutlinePath::UpdateNormal(int32_t i)
{
    const int32_t n = int32_t(vertices.size());
    const Vector2f prev = Position(vertices[(i + n - 1) % n]);
    const Vector2f cur = Position(vertices[i]);
    const Vector2f next = Position(vertices[(i + 1) % n]);
    const Vector2f normal = NormalizeOrZero(NormalizeOrZero(Perp(prev - cur)) + NormalizeOrZero(Perp(cur - next)));
    OutlineVertex& v = vertices[i];
    v.normalX = normal.x;
    v.normalY = normal.y;
    const float s = Cross(next - prev, cur - prev);
    const float dy = prev.y - next.y;
    const bool notch = s > 0.0f || (s == 0.0f && (dy == 0.0f ? next.x - prev.x < 0.0f : dy < 0.0f));
    v.convexity = notch ? 1 : -1;
}

void OutlinePath::UpdateCost(int32_t i)
{
    const int32_t n = int32_t(vertices.size());
    OutlineVertex& v = vertices[i];
    const OutlineVertex& p = vertices[(i + n - 1) % n];
    const OutlineVertex& q = vertices[(i + 1) % n];
    const Vector2f prev = Position(p), cur = Position(v), next = Position(q);
    v.cost = -1.0f;
    v.offset = 0.0f;
    if (v.convexity == 1)
    {
        // A notch is cut off: its cost is the area the cut adds.
        const float c = Cross(next - prev, cur - prev);
        if (c >= 0.0f)
            v.cost = c + 0.0f;
        return;
    }
    if (n <= 4)
        return;

    // A corner is removed by pushing both neighbours along their normals by J until they and the
    // corner lie on one line: F·J² − G·J + H = 0.
    const Vector2f np(p.normalX, p.normalY), nn(q.normalX, q.normalY);
    const float d = Dot(np, nn);
    if (d < 0.0f || UlpDistance(d, 0.0f) <= 10 || UlpDistance(d, 1.0f) <= 10)
        return;
    const float F = np.y * nn.x - nn.y * np.x;
    const float G = np.y * (prev.x - next.x) + np.x * (next.y - prev.y) + (nn.x - np.x) * (cur.y - prev.y) - (nn.y - np.y) * (cur.x - prev.x);
    const float H = (prev.x - next.x) * (cur.y - prev.y) - (prev.y - next.y) * (cur.x - prev.x);
    float J;
    if (std::fabs(F) < 1e-5f)
    {
        if (std::fabs(G) <= 1e-5f)
            return;
        J = H / G;
    }
    else
    {
        const float D = G * G - 4.0f * F * H;
        if (D < 0.0f)
            return;
        const float r1 = (G + std::sqrt(D)) / (2.0f * F);
        const float r2 = (G - std::sqrt(D)) / (2.0f * F);
        J = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (!(J >= 0.0f))
        return;
    const Vector2f p2 = Position(vertices[(i + n - 2) % n]);
    const Vector2f n2 = Position(vertices[(i + 2) % n]);
    const Vector2f prevMoved = prev + np * J, nextMoved = next + nn * J;
    v.cost = -Cross(next - cur, nextMoved - cur) + Cross(cur - prevMoved, prev - prevMoved) + Cross(prevMoved - p2, prev - p2) +
             Cross(n2 - nextMoved, next - nextMoved);
    v.offset = J;
}

bool OutlinePath::SegmentCrossesPath(float ax, float ay, float bx, float by) const
{
    const size_t n = vertices.size();
    const double dx = double(bx) - ax, dy = double(by) - ay;
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineVertex& r = vertices[i];
        const OutlineVertex& s = vertices[(i + 1) % n];
        if ((r.x == ax && r.y == ay) || (r.x == bx && r.y == by) || (s.x == ax && s.y == ay) || (s.x == bx && s.y == by))
            continue;
        const double ex = double(s.x) - r.x, ey = double(s.y) - r.y;
        const double denominator = dx * ey - dy * ex;
        if (std::fabs(denominator) < 1e-5)
            continue;
        const double wx = double(r.x) - ax, wy = double(r.y) - ay;
        const double t = (wx * ey - wy * ex) / denominator; // along the segment
        const double u = (wx * dy - wy * dx) / denominator; // along the edge
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0)
            return true;
    }
    return false;
}

bool OutlinePath::KeepsBounds(int32_t removed, int32_t prev, float prevX, float prevY, int32_t next, float nextX, float nextY) const
{
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
    for (int32_t i = 0; i < int32_t(vertices.size()); ++i)
    {
        if (i == removed)
            continue;
        const float x = i == prev ? prevX : i == next ? nextX : vertices[i].x;
        const float y = i == prev ? prevY : i == next ? nextY : vertices[i].y;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return !(x0 > minX || y0 > minY || x1 < maxX || y1 < maxY);
}

// One removal step; false when no vertex could be removed.
bool OutlinePath::RemoveOneVertex()
{
    const int32_t n = int32_t(vertices.size());
    for (int32_t attempt = 0; attempt < n; ++attempt)
    {
        int32_t best = -1;
        float bestScore = 0.0f;
        for (int32_t i = 0; i < n; ++i)
        {
            const float score = vertices[i].cost + vertices[i].error;
            if (vertices[i].cost >= 0.0f && (best < 0 || score < bestScore))
            {
                best = i;
                bestScore = score;
            }
        }
        if (best < 0)
            return false;

        OutlineVertex& v = vertices[best];
        const int32_t prev = (best + n - 1) % n, next = (best + 1) % n;
        const int32_t prev2 = (best + n - 2) % n, next2 = (best + 2) % n;
        float prevX = vertices[prev].x, prevY = vertices[prev].y;
        float nextX = vertices[next].x, nextY = vertices[next].y;
        if (v.convexity == -1)
        {
            prevX += vertices[prev].normalX * v.offset;
            prevY += vertices[prev].normalY * v.offset;
            nextX += vertices[next].normalX * v.offset;
            nextY += vertices[next].normalY * v.offset;
            if (SegmentCrossesPath(vertices[prev2].x, vertices[prev2].y, prevX, prevY) || SegmentCrossesPath(prevX, prevY, nextX, nextY) ||
                SegmentCrossesPath(nextX, nextY, vertices[next2].x, vertices[next2].y))
            {
                v.cost = -1.0f;
                continue;
            }
        }
        else if (SegmentCrossesPath(prevX, prevY, nextX, nextY))
        {
            v.cost = -1.0f;
            continue;
        }

        // Checked before anything moves, so that a refused step leaves the path as it was.
        if (!KeepsBounds(best, prev, prevX, prevY, next, nextX, nextY))
            return false;
        vertices[prev].x = prevX;
        vertices[prev].y = prevY;
        vertices[next].x = nextX;
        vertices[next].y = nextY;
        vertices[prev].error += v.cost;
        vertices[next].error += v.cost;
        dirty.push_back(prev);
        dirty.push_back(next);
        if (v.convexity == -1)
        {
            dirty.push_back(prev2);
            dirty.push_back(next2);
        }
        vertices.erase(vertices.begin() + best);
        for (int32_t& index : dirty)
            if (index > best)
                --index;
        return true;
    }
    return false;
}

void OutlinePath::ClipToBounds()
{
    struct Side
    {
        int axis;      // 0: x, 1: y
        bool keepAbove; // keep coordinates >= limit
        float limit;
    };
    const Side sides[4] = {{0, true, minX}, {0, false, maxX}, {1, true, minY}, {1, false, maxY}};
    dynamic_array<OutlineVertex> out(vertices.get_memory_label());
    for (const Side& side : sides)
    {
        out.clear();
        const size_t n = vertices.size();
        auto inside = [&side](const OutlineVertex& v) {
            const float c = side.axis == 0 ? v.x : v.y;
            return side.keepAbove ? c >= side.limit : c <= side.limit;
        };
        for (size_t i = 0; i < n; ++i)
        {
            const OutlineVertex& s = vertices[(i + n - 1) % n];
            const OutlineVertex& e = vertices[i];
            if (inside(e) != inside(s))
            {
                const double slope = (double(e.y) - s.y) / (double(e.x) - s.x);
                if (side.axis == 0)
                    out.push_back(MakeVertex(side.limit, float(s.y + slope * (side.limit - s.x))));
                else
                    out.push_back(MakeVertex(std::isfinite(slope) ? float(s.x + (side.limit - s.y) / slope) : s.x, side.limit));
            }
            if (inside(e))
                out.push_back(e);
        }
        vertices.swap(out);
    }
}

void OutlinePath::SelectVertices(int32_t target)
{
    const int32_t n = int32_t(vertices.size());
    auto farthestFrom = [this, n](int32_t from) {
        int32_t best = 0;
        float bestDistance = -1.0f;
        for (int32_t i = 0; i < n; ++i)
        {
            const float d = SqrMagnitude(Position(vertices[i]) - Position(vertices[from]));
            if (d >= bestDistance)
            {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    };
    struct Span
    {
        int32_t first, last, count, farthest;
        bool operator<(const Span& o) const { return count < o.count; }
    };
    auto makeSpan = [this, n](int32_t first, int32_t last) {
        Span span{first, last, 0, -1};
        float bestDistance = -1.0f;
        for (int32_t i = (first + 1) % n; i != last; i = (i + 1) % n)
        {
            ++span.count;
            const float d = PointSegmentDistance(Position(vertices[i]), Position(vertices[first]), Position(vertices[last]));
            if (d >= bestDistance)
            {
                bestDistance = d;
                span.farthest = i;
            }
        }
        return span;
    };

    const int32_t a = farthestFrom(0);
    const int32_t b = farthestFrom(a);
    if (a == b)
        return;
    std::vector<uint8_t> selected(size_t(n), 0);
    selected[size_t(a)] = selected[size_t(b)] = 1;
    std::priority_queue<Span> spans;
    for (const Span& s : {makeSpan(a, b), makeSpan(b, a)})
        if (s.count > 0)
            spans.push(s);
    for (int32_t round = 0; round < std::max(2, target - 2) && !spans.empty(); ++round)
    {
        const Span top = spans.top();
        spans.pop();
        selected[size_t(top.farthest)] = 1;
        for (const Span& s : {makeSpan(top.first, top.farthest), makeSpan(top.farthest, top.last)})
            if (s.count > 0)
                spans.push(s);
    }
    dynamic_array<OutlineVertex> kept(vertices.get_memory_label());
    for (int32_t i = 0; i < n; ++i)
        if (selected[size_t(i)])
            kept.push_back(vertices[i]);
    vertices.swap(kept);
}

void OutlinePath::Simplify(int32_t mode, float detailFactor)
{
    vertices = saved;
    const int32_t n = int32_t(vertices.size());
    const float factor = detailFactor < 0.0f ? 1.0f : 1.0f - std::min(detailFactor, 1.0f);
    const int32_t scaled = FloatToIntSaturated(factor * float(n));
    if (mode != 1)
    {
        if (n > 4)
            SelectVertices(scaled);
        return;
    }
    if (n > 4)
    {
        const int32_t target = std::max(5, scaled);
        dirty.clear();
        for (int32_t i = 0; i < n; ++i)
            dirty.push_back(i);
        // The count is taken before each step: a run that succeeds throughout ends one below the target.
        int32_t counted;
        bool removed;
        do
        {
            counted = int32_t(vertices.size());
            for (int32_t i : dirty)
                UpdateNormal(i);
            for (int32_t i : dirty)
                UpdateCost(i);
            dirty.clear();
            removed = RemoveOneVertex();
        } while (counted > target && removed);
    }
    if (sign == kOutlineOuter)
        ClipToBounds();
}

void OutlinePath::RoundToPixels()
{
    for (OutlineVertex& v : vertices)
    {
        v.x = std::floor(v.x + 0.5f);
        v.y = std::floor(v.y + 0.5f);
    }
}

bool GetOutlinesBounds(const dynamic_array<OutlinePath>& paths, Rectf& outBounds)
{
    if (paths.empty())
        return false;
    float x0 = kInfinity, y0 = kInfinity, x1 = -kInfinity, y1 = -kInfinity;
    for (const OutlinePath& p : paths)
    {
        x0 = std::min(x0, p.minX);
        y0 = std::min(y0, p.minY);
        x1 = std::max(x1, p.maxX);
        y1 = std::max(y1, p.maxY);
    }
    outBounds = Rectf(x0, y0, x1 - x0, y1 - y0);
    return true;
}
