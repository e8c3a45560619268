#include "engine/core/kernels/VertexTransformKernels.h"
#include <cstring>
#include "engine/core/kernels/MatrixColumns.h"

using namespace simd4;

namespace
{
Float4 Point(const MatrixColumns& m, const float* v)
{
    return ((m.c3 + m.c0 * Splat(v[0])) + m.c1 * Splat(v[1])) + m.c2 * Splat(v[2]);
}

// kRow 0: P, 1: PN, 2: PNT; kExtra extra 32-bit words. Before the last vertex the 16-byte stores
// run into the next field or vertex, which is written afterwards; the last vertex is exact.
template<int kRow, int kExtra, bool kLast>
void TransformOne(const MatrixColumns& m, const float* src, const void* extra, float* dst)
{
    const bool exact = kLast && kExtra == 0;
    if (exact && kRow == 0)
        Store3(dst, Point(m, src));
    else
        Store4(dst, Point(m, src));
    if constexpr (kRow >= 1)
    {
        if (exact && kRow == 1)
            Store3(dst + 3, TransformDirection(m, src + 3));
        else
            Store4(dst + 3, TransformDirection(m, src + 3));
    }
    if constexpr (kRow == 2)
    {
        Store4(dst + 6, TransformDirection(m, src + 6));
        dst[9] = src[9];
    }
    if constexpr (kExtra > 0)
        std::memcpy(dst + (kRow == 0 ? 3 : kRow == 1 ? 6 : 10), extra, 4 * kExtra);
}

template<int kRow, int kExtra>
void TransformStrided(const void* begin, const void* end, const void* extra, const Matrix4x4f* matrix, void* destination, size_t stride)
{
    constexpr int kOutFloats = (kRow == 0 ? 3 : kRow == 1 ? 6 : 10) + kExtra;
    const MatrixColumns m = LoadColumns(*matrix);
    const char* src = static_cast<const char*>(begin);
    const char* last = static_cast<const char*>(end) - stride;
    const char* ex = static_cast<const char*>(extra);
    float* dst = static_cast<float*>(destination);
    for (; src != last; src += stride, dst += kOutFloats)
    {
        TransformOne<kRow, kExtra, false>(m, reinterpret_cast<const float*>(src), ex, dst);
        if constexpr (kExtra > 0)
            ex += stride;
    }
    TransformOne<kRow, kExtra, true>(m, reinterpret_cast<const float*>(src), ex, dst);
}

// kRow as above: 0 plain, 1 with normals, 2 with normals and tangents. The colour and uv follow
// every vector field, so the 16-byte stores never leave the vertex.
template<int kRow>
void TransformSprites(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color)
{
    constexpr int kSourceFloats = 5;
    constexpr int kVectorFloats = kRow == 0 ? 3 : kRow == 1 ? 6 : 10;
    constexpr size_t kOutBytes = 4 * kVectorFloats + 4 + 8;
    const MatrixColumns m = LoadColumns(*matrix);
    const Float4 normal = Negate(m.c2);
    const float tangent[4] = {matrix->m_Data[0], matrix->m_Data[1], matrix->m_Data[2], -1.0f};
    const float* src = static_cast<const float*>(begin);
    const float* stop = static_cast<const float*>(end);
    char* out = static_cast<char*>(destination);
    for (; src != stop; src += kSourceFloats, out += kOutBytes)
    {
        float* dst = reinterpret_cast<float*>(out);
        Store4(dst, Point(m, src));
        if constexpr (kRow >= 1)
            Store4(dst + 3, normal);
        if constexpr (kRow == 2)
            std::memcpy(dst + 6, tangent, sizeof(tangent));
        std::memcpy(dst + kVectorFloats, &color, 4);
        std::memcpy(dst + kVectorFloats + 1, src + 3, 8);
    }
}

// The table's rows: positions; positions and normals; positions, normals and tangents.
template<int kExtra>
void TransformStridedP(const void* begin, const void* end, const void* extra, const Matrix4x4f* matrix, void* destination, size_t stride)
{
    TransformStrided<0, kExtra>(begin, end, extra, matrix, destination, stride);
}
template<int kExtra>
void TransformStridedPN(const void* begin, const void* end, const void* extra, const Matrix4x4f* matrix, void* destination, size_t stride)
{
    TransformStrided<1, kExtra>(begin, end, extra, matrix, destination, stride);
}
template<int kExtra>
void TransformStridedPNT(const void* begin, const void* end, const void* extra, const Matrix4x4f* matrix, void* destination, size_t stride)
{
    TransformStrided<2, kExtra>(begin, end, extra, matrix, destination, stride);
}
}

const StridedTransformKernel StridedTransformKernels[3 * kStridedTransformColumns] = {
    &TransformStridedP<0>, &TransformStridedP<1>, &TransformStridedP<2>, &TransformStridedP<3>, &TransformStridedP<4>, &TransformStridedP<5>,
    &TransformStridedPN<0>, &TransformStridedPN<1>, &TransformStridedPN<2>, &TransformStridedPN<3>, &TransformStridedPN<4>, &TransformStridedPN<5>,
    &TransformStridedPNT<0>, &TransformStridedPNT<1>, &TransformStridedPNT<2>, &TransformStridedPNT<3>, &TransformStridedPNT<4>, &TransformStridedPNT<5>,
};

void TransformSpriteVertices(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color)
{
    TransformSprites<0>(begin, end, matrix, destination, color);
}

void TransformSpriteVerticesNormals(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color)
{
    TransformSprites<1>(begin, end, matrix, destination, color);
}

void TransformSpriteVerticesNormalsTangents(const void* begin, const void* end, const Matrix4x4f* matrix, void* destination, uint32_t color)
{
    TransformSprites<2>(begin, end, matrix, destination, color);
}
