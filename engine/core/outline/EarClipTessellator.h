// A small polygon tessellator with the operations the outline triangulation uses: contours go
// in, counter-clockwise triangles over the contours' vertices come out. Holes are joined to
// their outline by bridges and the result is cut by ear clipping. It stands in until the
// engine's general tessellator exists, which keeps these operations.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"

enum TessellationWindingRule : int32_t
{
    kTessWindingOdd = 0,
    kTessWindingNonZero = 1,
};

class EarClipTessellator
{
public:
    explicit EarClipTessellator(MemLabelId label = kMemTempAlloc);

    // Copies count points of coordinatesPerVertex floats (2), stride bytes apart.
    void AddContour(int32_t coordinatesPerVertex, const void* vertices, int32_t stride, int32_t count);
    // Triangles only: element kind 0 with 3 vertices per element and 2 coordinates per vertex;
    // other requests return false.
    bool Tessellate(int32_t windingRule, int32_t elementKind, int32_t verticesPerElement, int32_t coordinatesPerVertex);

    int32_t GetElementCount() const { return int32_t(m_Elements.size() / 3); }
    const int32_t* GetElements() const { return m_Elements.data(); }
    const float* GetVertices() const { return m_Vertices.empty() ? nullptr : &m_Vertices[0].x; }

private:
    struct Contour
    {
        size_t first; // into m_Vertices
        size_t count;
    };
    void Triangulate(dynamic_array<int32_t>& polygon);
    void Bridge(dynamic_array<int32_t>& polygon, const Contour& hole, const dynamic_array<Contour>& otherHoles);

    dynamic_array<Vector2f> m_Vertices;
    dynamic_array<Contour> m_Contours;
    dynamic_array<int32_t> m_Elements;
};
