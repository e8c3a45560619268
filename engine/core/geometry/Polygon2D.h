// The closed 2D paths behind a polygon collider's points and a sprite's physics shape. Each
// path is implicitly closed; every path carries the memory label of the path list.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"

class ISpriteShapeSource;

class Polygon2D
{
public:
    using Path = dynamic_array<Vector2f>;
    using Paths = dynamic_array<Path>;

    explicit Polygon2D(MemLabelId label = kMemPhysics2D) : m_Paths(label) {}

    // The list becomes one path holding a copy of the points.
    void SetPoints(const Vector2f* points, size_t count);
    // New paths are empty, paths beyond n are freed; a negative count is refused with an error.
    void SetPathCount(int32_t n);
    // Replaces path index; index 0 of an empty list makes the first path. Any other index outside
    // the list logs "Failed setting path. Index is out of bounds.", changes nothing and answers false.
    bool SetPath(int32_t index, const Vector2f* points, size_t count);
    // Rebuilds the paths from the sprite's physics shape, or from its generated outline when it
    // has none, then moves every point by offset.
    void GenerateFromSprite(ISpriteShapeSource& sprite, const Vector2f& offset, uint8_t alphaThreshold, bool detectHoles, float detail);
    // One path of n points on the ellipse, from its top, counter-clockwise.
    void GenerateEllipse(int32_t n, const Vector2f& radii, const Vector2f& center);
    // Points with an infinite or NaN coordinate become (0, 0).
    void ZeroNonFinitePoints();
    // One path: the square (-1, -1), (1, -1), (1, 1), (-1, 1).
    void Reset();
    void Clear() { m_Paths.clear(); }

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    // For a stored read into a path in place; the path keeps the list's label.
    Path& GetWritablePath(size_t index) { return m_Paths[index]; }
    const Paths& GetPaths() const { return m_Paths; }
    size_t GetTotalPointCount() const;

private:
    void Resize(size_t n);
    void AssignPath(Path& target, const Vector2f* points, size_t count);

    Paths m_Paths;
};

// What a polygon needs of a sprite: its physics shape and the outline traced from its pixels.
class ISpriteShapeSource
{
public:
    virtual ~ISpriteShapeSource() = default;
    // May be empty.
    virtual const Polygon2D::Paths& GetPhysicsShape() const = 0;
    // The outline in the sprite's local units; extrude < 0 means the sprite's own setting.
    virtual void GeneratePhysicsShape(uint8_t alphaThreshold, bool detectHoles, Polygon2D::Paths& outPaths, int32_t extrude, float detail) = 0;
};
