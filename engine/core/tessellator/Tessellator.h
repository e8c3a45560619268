// The engine's polygon tessellator. Contours accumulate; Tessellate covers the region whose
// winding number passes the rule (odd, or non-zero) with counter-clockwise triangles, or with
// convex polygons of up to 8 vertices, over the points that bound the region and the points
// where edges cross. The elements cover the region exactly: no overlap, no gap, no element of
// zero area. The same input always gives the same output, byte for byte.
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

class Tessellator
{
public:
    explicit Tessellator(MemLabelId label = kMemTempAlloc);

    // Copies count points of coordinatesPerVertex floats (only 2 is supported), strideBytes apart.
    // A contour that cannot be read is refused with an error.
    void AddContour(int32_t coordinatesPerVertex, const void* vertices, int32_t strideBytes, int32_t count);
    // elementKind 0 (polygons) with polySize 3 to 8 vertices per element and 2 coordinates per
    // vertex. False, with an error and no output, for other requests and for contours holding a
    // NaN or an infinity. Coordinates are resolved to 24 bits of the largest one, as floats hold
    // them; smaller details than that are rounded away.
    bool Tessellate(int32_t windingRule, int32_t elementKind, int32_t polySize, int32_t coordinatesPerVertex);

    // polySize vertex indices per element, -1 in unused slots.
    int32_t GetElementCount() const { return m_PolySize == 0 ? 0 : int32_t(m_Elements.size() / size_t(m_PolySize)); }
    const int32_t* GetElements() const { return m_Elements.data(); }
    int32_t GetVertexCount() const { return int32_t(m_Vertices.size()); }
    const float* GetVertices() const { return m_Vertices.empty() ? nullptr : &m_Vertices[0].x; }

private:
    dynamic_array<Vector2f> m_Input;
    dynamic_array<uint32_t> m_ContourEnds; // one past each contour's last point in m_Input
    bool m_InputInvalid = false;

    int32_t m_PolySize = 0;
    dynamic_array<Vector2f> m_Vertices;
    dynamic_array<int32_t> m_Elements;
};
