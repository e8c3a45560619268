// Triangle meshes from traced outlines, for the tight mesh of a sprite.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/outline/OutlinePath.h"

// A copy of path index's vertices without the near-collinear ones (within 1e-4 of the segment
// between their neighbours). An index outside the list gives an empty copy.
void CopyCleanOutline(const dynamic_array<OutlinePath>& paths, size_t index, dynamic_array<OutlineVertex>& out);

// Triangles of the cleaned outlines (holes excluded), counter-clockwise, with vertices shared
// within 1e-5 and 16-bit indices; round gives whole-pixel vertices. False, with an error and
// empty outputs, when the mesh needs more vertices than 16-bit indices can address.
bool TriangulateOutlines(const dynamic_array<OutlinePath>& paths, dynamic_array<Vector2f>& outVertices, dynamic_array<uint16_t>& outIndices, bool round);
