// Triangulates a region bounded by rings on an integer grid (coordinates below 2^30): one sweep from the top down cuts it
// into y-monotone pieces, each cut into triangles. The rings must neither cross nor overlap one
// another and keep the region on the left of every edge (outer rings counter-clockwise, holes
// clockwise, y up), as a polygon union returns them. Rings may touch at points, and a point may
// lie on another ring's edge.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

struct TessPoint
{
    int64_t x;
    int64_t y;
    friend bool operator==(const TessPoint& a, const TessPoint& b) { return a.x == b.x && a.y == b.y; }
};

// Sign of the turn a -> b -> c: positive counter-clockwise. Exact for coordinates below 2^30.
int OrientationSign(const TessPoint& a, const TessPoint& b, const TessPoint& c);

// Appends counter-clockwise triangles of nonzero area (3 indices into points each) to triangles.
// ringEnds holds one past each ring's last point. Points of equal coordinates share one index.
// False when the rings broke the promise above (the triangles' area differs from theirs, or the
// sweep found the region's sides out of order): the triangles are then not to be trusted.
bool TriangulateRings(const dynamic_array<TessPoint>& points, const dynamic_array<uint32_t>& ringEnds, dynamic_array<int32_t>& triangles,
                      MemLabelId label);
