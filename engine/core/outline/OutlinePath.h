// One traced outline of a sprite's opaque pixels: an outer outline ('+') or a hole ('-'),
// reduced to straight runs, pushed outward along its normals and simplified to a target vertex
// count. Simplification only grows the enclosed opaque region and keeps the path free of self
// intersections and touching its bounding box.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Rect.h"

struct OutlineCorner
{
    int32_t x;
    int32_t y;
    friend bool operator==(const OutlineCorner& a, const OutlineCorner& b) { return a.x == b.x && a.y == b.y; }
};

struct OutlineVertex
{
    float x;
    float y;
    float normalX;
    float normalY;
    int32_t convexity; // +1 a notch, -1 a corner (on an outline of positive area)
    float error;       // accumulated cost of the removals next to it
    float cost;        // cost of removing it; -1 = may not be removed
    float offset;      // how far the neighbours move along their normals when this corner goes
};
static_assert(sizeof(OutlineVertex) == 32);

constexpr char kOutlineOuter = '+';
constexpr char kOutlineHole = '-';

class OutlinePath
{
public:
    explicit OutlinePath(MemLabelId label = kMemSprites) : vertices(label), saved(label), dirty(label) {}

    // From traced corners: straight runs, normals, pushed by normalOffset along them, bounds and
    // the saved copy. Fewer than 3 points are kept as traced.
    void Build(const OutlineCorner* points, size_t count, int32_t imageWidth, int32_t imageHeight, char pathSign, float tracedArea, float normalOffset);
    // For outlines given instead of traced: stores the size, computes the bounds and saves the vertices.
    void SetSizeAndComputeBounds(int32_t imageWidth, int32_t imageHeight);
    // Restores the saved vertices, then mode 1 removes vertices (and clips an outer outline to its
    // bounds); any other mode selects vertices. A negative detail factor keeps every vertex.
    void Simplify(int32_t mode, float detailFactor);
    // Every coordinate becomes floor(v + 0.5).
    void RoundToPixels();

    dynamic_array<OutlineVertex> vertices;
    int32_t width = 0;
    int32_t height = 0;
    char sign = kOutlineOuter;
    float area = 0.0f;
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    dynamic_array<OutlineVertex> saved;
    dynamic_array<int32_t> dirty; // vertices whose normal, convexity and cost are recomputed

private:
    void ComputeBounds();
    void UpdateNormal(int32_t i);
    void UpdateCost(int32_t i);
    bool RemoveOneVertex();
    bool SegmentCrossesPath(float ax, float ay, float bx, float by) const;
    bool KeepsBounds(int32_t removed, int32_t prev, float prevX, float prevY, int32_t next, float nextX, float nextY) const;
    void ClipToBounds();
    void SelectVertices(int32_t target);
};

// The union of the paths' bounding boxes; false when there are no paths.
bool GetOutlinesBounds(const dynamic_array<OutlinePath>& paths, Rectf& outBounds);
