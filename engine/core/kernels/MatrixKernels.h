// Bulk 4x4 matrix kernels (column-major Matrix4x4f). They check nothing: counts are at least 1.
// Every kernel reads all of an element's inputs before it writes, so outputs may alias inputs
// where stated.
#pragma once
#include <cstddef>

class Matrix4x4f;

// The two may overlap.
void CopyMatrix4x4f(const Matrix4x4f* source, Matrix4x4f* destination);
// destination may be source.
void TransposeMatrix4x4f(const Matrix4x4f* source, Matrix4x4f* destination);
// out = a x b, each column one multiply and three fused multiply-adds; out may be a or b.
void MultiplyMatrices4x4f(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = a[i] x b[i].
void MultiplyMatrixArrays4x4f(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = (base x a[i]) x b[i]; out may be the array a.
void MultiplyMatrixArrayWithBase4x4f(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
