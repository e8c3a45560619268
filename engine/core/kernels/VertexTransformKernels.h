// Vertex transforms for dynamic batching: strided source vertices by one matrix into packed
// output, and 20-byte sprite vertices (position, uv) into render vertices. Points are
// ((col3 + col0·x) + col1·y) + col2·z; directions (col0·x + col1·y) + col2·z, not normalised;
// the fourth row of the matrix is never used. The kernels check nothing: the batch holds at
// least one vertex and end - begin is a whole number of strides.
#pragma once
#include <cstddef>
#include <cstdint>

class Matrix4x4f;

// Reads the position at 0, the normal at 12 and the tangent (xyzw, w copied) at 24 of each source
// vertex as its row asks, writes them packed followed by the column's 4·c extra bytes, read from
// extra at the source stride. Nothing past the last output vertex is written.
using StridedTransformKernel = void (*)(const void* begin, const void* end, const void* extra, const Matrix4x4f* matrix, void* destination, size_t stride);

constexpr int kStridedTransformColumns = 6; // 0 to 20 extra bytes
// Row 0 positions, row 1 with normals, row 2 with normals and tangents; index row * 6 + extraBytes / 4.
extern const StridedTransformKernel StridedTransformKernels[3 * kStridedTransformColumns];

// Output per vertex: position; normal = -(col2.xyz) (normals kernels); tangent = (col0.xyz, -1)
// (tangents kernel); the colour as passed; the uv copied. 24, 36 or 52 bytes.
void TransformSpriteVertices(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color);
void TransformSpriteVerticesNormals(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color);
void TransformSpriteVerticesNormalsTangents(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color);
