// Triangle strips to triangle lists. Windows with a repeated index are degenerate and skipped;
// odd windows swap their first two indices so every triangle keeps the strip's winding. The
// parity is the window's position in the strip, not the count of triangles written.
// The 32-bit CountStripTriangles and AppendStripAsTriangles live with the mesh's index code.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

size_t CountStripTriangles(const uint16_t* indices, size_t indexCount);
size_t CountStripTriangles(const uint32_t* indices, size_t indexCount);
// Writes 3 × CountStripTriangles indices; returns the number of triangles written.
size_t StripToTriangles(const uint16_t* indices, size_t indexCount, uint32_t* output);
size_t StripToTriangles(const uint32_t* indices, size_t indexCount, uint32_t* output);
void AppendStripAsTriangles(const uint16_t* indices, size_t indexCount, dynamic_array<uint32_t>& triangles);
void AppendStripAsTriangles(const uint32_t* indices, size_t indexCount, dynamic_array<uint32_t>& triangles);
