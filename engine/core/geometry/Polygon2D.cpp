#include "engine/core/geometry/Polygon2D.h"
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"

void Polygon2D::Resize(size_t n)
{
    // New paths are copies of an empty template under the list's label.
    m_Paths.resize_initialized(n, Path(m_Paths.get_memory_label()));
}

void Polygon2D::AssignPath(Path& target, const Vector2f* points, size_t count)
{
    if (target.data() == points && target.size() == count)
        return;
    if (target.get_memory_label() != m_Paths.get_memory_label())
    {
        Path relabelled(m_Paths.get_memory_label());
        relabelled.assign(points, points + count);
        target.swap(relabelled);
        return;
    }
    target.assign(points, points + count);
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    // The points may lie in one of our own paths: copy them out before the list changes.
    Path copy(m_Paths.get_memory_label());
    copy.assign(points, points + count);
    Resize(1);
    m_Paths[0].swap(copy);
}

void Polygon2D::SetPathCount(int32_t n)
{
    if (n < 0)
    {
        ErrorString("Failed setting path count. The count cannot be negative.");
        return;
    }
    Resize(size_t(n));
}

bool Polygon2D::SetPath(int32_t index, const Vector2f* points, size_t count)
{
    if (index == 0 && m_Paths.empty())
        Resize(1);
    if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return false;
    }
    AssignPath(m_Paths[size_t(index)], points, count);
    return true;
}

void Polygon2D::GenerateFromSprite(ISpriteShapeSource& sprite, const Vector2f& offset, uint8_t alphaThreshold, bool detectHoles, float detail)
{
    m_Paths.clear();
    const Paths& shape = sprite.GetPhysicsShape();
    if (shape.empty())
    {
        Paths outline(m_Paths.get_memory_label());
        sprite.GeneratePhysicsShape(alphaThreshold, detectHoles, outline, 0, detail);
        Resize(outline.size());
        for (size_t i = 0; i < outline.size(); ++i)
            AssignPath(m_Paths[i], outline[i].data(), outline[i].size());
    }
    else
    {
        Resize(shape.size());
        for (size_t i = 0; i < shape.size(); ++i)
            AssignPath(m_Paths[i], shape[i].data(), shape[i].size());
    }
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
            p += offset;
}

void Polygon2D::GenerateEllipse(int32_t n, const Vector2f& radii, const Vector2f& center)
{
    if (n < 0)
    {
        ErrorString("Failed generating the ellipse. The point count cannot be negative.");
        return;
    }
    Resize(1);
    Path& path = m_Paths[0];
    path.resize_uninitialized(size_t(n));
    const float step = 6.2831855f / float(n);
    float angle = 0.0f;
    for (int32_t i = 0; i < n; ++i, angle += step)
        path[size_t(i)] = Vector2f(center.x - radii.x * std::sin(angle), center.y + radii.y * std::cos(angle));
}

void Polygon2D::ZeroNonFinitePoints()
{
    for (Path& path : m_Paths)
        for (Vector2f& p : path)
            if (!IsFinite(p.x) || !IsFinite(p.y))
                p = Vector2f(0.0f, 0.0f);
}

void Polygon2D::Reset()
{
    Resize(1);
    Path& path = m_Paths[0];
    path.clear();
    path.reserve(4);
    path.push_back(Vector2f(-1, -1));
    path.push_back(Vector2f(1, -1));
    path.push_back(Vector2f(1, 1));
    path.push_back(Vector2f(-1, 1));
}
