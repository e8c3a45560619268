#include "engine/core/outline/OutlineGenerator.h"
#include <algorithm>
#include <utility>
#include <vector>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"

namespace
{
// First octant to try, indexed by the direction to the previous corner; the previous corner is
// thus tried last.
const int32_t kFirstOctant[9] = {0, 1, 2, 7, -1, 3, 6, 5, 4};
const int32_t kOctantX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
const int32_t kOctantY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
}

OutlineGenerator::OutlineGenerator(MemLabelId label) : m_Label(label), m_Reference(label), m_Working(label), m_Paths(label) {}

bool OutlineGenerator::PrepareGrids(const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, int32_t extrude)
{
    m_Width = m_Height = 0;
    m_SearchFrom = 0;
    if (pixels == nullptr || width <= 0 || height <= 0 || !BitGrid::IsValidSize(width + 1, height + 1))
    {
        m_Reference.Reset(0, 0);
        m_Working.Reset(0, 0);
        ErrorString("Outline generation refused: the image size is empty or too large.");
        return false;
    }
    m_Width = width;
    m_Height = height;

    // Distance in 4-neighbour steps to the nearest opaque pixel, in two passes.
    const size_t count = size_t(width) * size_t(height);
    const int32_t far = width + height;
    std::vector<int32_t> distance(count);
    for (size_t i = 0; i < count; ++i)
        distance[i] = pixels[4 * i + 3] > alphaThreshold ? 0 : far;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            int32_t& d = distance[size_t(y) * size_t(width) + size_t(x)];
            if (y > 0)
                d = std::min(d, distance[size_t(y - 1) * size_t(width) + size_t(x)] + 1);
            if (x > 0)
                d = std::min(d, distance[size_t(y) * size_t(width) + size_t(x - 1)] + 1);
        }
    for (int32_t y = height - 1; y >= 0; --y)
        for (int32_t x = width - 1; x >= 0; --x)
        {
            int32_t& d = distance[size_t(y) * size_t(width) + size_t(x)];
            if (y + 1 < height)
                d = std::min(d, distance[size_t(y + 1) * size_t(width) + size_t(x)] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[size_t(y) * size_t(width) + size_t(x + 1)] + 1);
        }

    m_Reference.Reset(width + 1, height + 1);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (distance[size_t(y) * size_t(width) + size_t(x)] <= extrude)
            {
                m_Reference.Set(x, y);
                m_Reference.Set(x + 1, y);
                m_Reference.Set(x, y + 1);
                m_Reference.Set(x + 1, y + 1);
            }
    m_Working = m_Reference;
    return true;
}

bool OutlineGenerator::TraceOneContour(dynamic_array<OutlineCorner>& points, char& sign, int64_t& doubleArea)
{
    points.clear();
    doubleArea = 0;
    const int32_t first = m_Working.FindFirstSet(m_SearchFrom);
    if (first < 0)
        return false;
    // Nothing before a start is ever set again: inverting a contour only touches rows below its top.
    m_SearchFrom = first;
    const int32_t gridWidth = m_Working.GetWidth();
    const OutlineCorner start{first % gridWidth, first / gridWidth};
    sign = m_Reference.Test(start.x, start.y) ? kOutlineOuter : kOutlineHole;

    OutlineCorner current = start, previous{start.x - 1, start.y};
    // A walk never needs more steps than the grid has corners; the limit only guards the loop.
    const int64_t maxSteps = 4 * int64_t(gridWidth) * m_Working.GetHeight() + 8;
    for (int64_t step = 0; step < maxSteps; ++step)
    {
        points.push_back(current);
        const int32_t dx = previous.x - current.x, dy = previous.y - current.y;
        const int32_t octant = kFirstOctant[(dx > 0 ? 7 : dx < 0 ? 1 : 4) - SignOf(dy)];
        bool found = false;
        OutlineCorner next{};
        for (int32_t k = 0; k < 8 && !found; ++k)
        {
            const int32_t o = (octant + k) & 7;
            next = OutlineCorner{current.x + kOctantX[o], current.y + kOctantY[o]};
            found = m_Working.Test(next.x, next.y);
        }
        if (!found)
            break;
        doubleArea += int64_t(current.x) * next.y - int64_t(current.y) * next.x;
        previous = current;
        current = next;
        if (current == start)
            break;
    }
    RemoveContour(points);
    return true;
}

// Inverts the corners strictly inside the contour (even-odd rule, row by row) and clears the
// contour's own corners, so that holes become set regions of their own.
void OutlineGenerator::RemoveContour(const dynamic_array<OutlineCorner>& points)
{
    const size_t n = points.size();
    std::vector<std::pair<int32_t, double>> crossings; // (row, x where the contour crosses it)
    for (size_t i = 0; i < n; ++i)
    {
        const OutlineCorner& a = points[i];
        const OutlineCorner& b = points[(i + 1) % n];
        if (a.y == b.y)
            continue;
        const int32_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        for (int32_t y = y0; y < y1; ++y)
            crossings.emplace_back(y, a.x + double(y - a.y) * double(b.x - a.x) / double(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2)
    {
        const int32_t y = crossings[k].first;
        for (int32_t x = int32_t(std::ceil(crossings[k].second)); double(x) < crossings[k + 1].second; ++x)
            m_Working.Toggle(x, y);
    }
    for (const OutlineCorner& p : points)
        m_Working.Clear(p.x, p.y);
}

bool OutlineGenerator::TraceNextContour(dynamic_array<OutlineCorner>& points, char& sign, float& area)
{
    int64_t doubleArea = 0;
    while (TraceOneContour(points, sign, doubleArea))
    {
        if (doubleArea > -8 && doubleArea < 8)
            continue; // smaller than 4
        if ((doubleArea < 0) == (sign == kOutlineOuter))
            std::reverse(points.begin(), points.end());
        area = float(doubleArea < 0 ? -doubleArea : doubleArea) * 0.5f;
        return true;
    }
    return false;
}

bool OutlineGenerator::Generate(const uint8_t* pixels, int32_t width, int32_t height, uint8_t alphaThreshold, bool keepHoles, int32_t extrude,
                                int32_t mode, float detailFactor, float normalOffset)
{
    m_Paths.clear();
    if (!PrepareGrids(pixels, width, height, alphaThreshold, extrude))
        return false;

    const bool automaticDetail = detailFactor < 0.0f;
    const double smallHole = 0.25 * double(int64_t(width) * height);
    dynamic_array<OutlineCorner> points(kMemTempAlloc);
    char sign = kOutlineOuter;
    float area = 0.0f;
    float totalArea = 0.0f;
    while (TraceNextContour(points, sign, area))
    {
        if (sign == kOutlineHole && (!keepHoles || (automaticDetail && double(area) < smallHole)))
            continue;
        OutlinePath& path = m_Paths.emplace_back(m_Label);
        path.Build(points.data(), points.size(), width, height, sign, area, normalOffset);
        totalArea += sign == kOutlineOuter ? area : -area;
    }

    if (automaticDetail)
    {
        float sum = 0.0f;
        for (const OutlinePath& p : m_Paths)
            sum += p.sign == kOutlineHole ? 2.0f : float(p.vertices.size()) - 2.0f;
        detailFactor = sum > 0.0f ? Clamp01(1.0f - 0.00040690103f * totalArea / sum) : 0.0f;
    }
    for (OutlinePath& p : m_Paths)
    {
        p.Simplify(mode, detailFactor);
        p.RoundToPixels();
    }
    return true;
}
