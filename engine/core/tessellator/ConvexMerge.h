// Joins counter-clockwise triangles that share an edge into convex polygons of a bounded size.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/tessellator/SweepTriangulation.h"

// Appends polygons of at most polySize (3 to 8) indices each to elements, -1 in unused slots.
// Each polygon stays strictly convex and counter-clockwise; shared edges are dropped greedily in a
// fixed order, so the same triangles always give the same polygons.
void MergeConvex(const dynamic_array<TessPoint>& points, const dynamic_array<int32_t>& triangles, int32_t polySize, dynamic_array<int32_t>& elements,
                 MemLabelId label);
