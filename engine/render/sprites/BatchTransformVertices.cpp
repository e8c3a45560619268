#include "engine/render/sprites/BatchTransformVertices.h"
#include <cstring>
#include "engine/core/kernels/VertexTransformKernels.h"

namespace
{
constexpr uint32_t kConstantBits = kBatchWriteConstantNormal | kBatchWriteColor | kBatchWriteZeros | kBatchWriteConstantTangent;

// Row-major 3x3: n[r][c].
struct Basis
{
    float n[3][3];
    void Apply(const float* v, float* out) const
    {
        for (int r = 0; r < 3; ++r)
            out[r] = n[r][0] * v[0] + n[r][1] * v[1] + n[r][2] * v[2];
    }
};

Basis BasisOf(const Matrix4x4f& m)
{
    Basis b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            b.n[r][c] = m.Get(r, c);
    return b;
}

// The inverse transpose is the cofactor matrix over the determinant; a singular basis keeps the basis.
Basis InverseTranspose(const Basis& a)
{
    Basis cof;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof.n[r][c] = a.n[r1][c1] * a.n[r2][c2] - a.n[r1][c2] * a.n[r2][c1];
        }
    const float det = a.n[0][0] * cof.n[0][0] + a.n[0][1] * cof.n[0][1] + a.n[0][2] * cof.n[0][2];
    if (det == 0.0f)
        return a;
    for (auto& row : cof.n)
        for (float& v : row)
            v /= det;
    return cof;
}

void Write(uint32_t*& out, const float* values, int count)
{
    std::memcpy(out, values, size_t(count) * 4);
    out += count;
}

constexpr size_t kSpriteVertexStride = 20;
constexpr size_t kSpriteUVOffset = 12;

// Sprites (position, uv; the uv is the extra data) go through the core's sprite kernels. The
// kernels take the constant tangent from the mirrored matrix, so a mirrored-x sprite with a
// tangent stays on the general path, where mirroring moves positions only.
bool TransformSpritesFast(uint32_t* destination, const Matrix4x4f& positionMatrix, size_t count, const void* source, size_t sourceStride,
                          const void* extra, size_t extraStride, size_t extraSize, uint32_t flags, uint32_t color)
{
    const uint32_t required = kBatchNegateConstants | kBatchWriteColor;
    if ((flags & required) != required || (flags & (kBatchWriteSourceNormal | kBatchWriteSourceTangent | kBatchWriteZeros)) != 0)
        return false;
    const bool uvInterleaved = extra == static_cast<const uint8_t*>(source) + kSpriteUVOffset && extraStride == sourceStride;
    if (sourceStride != kSpriteVertexStride || extraSize < 8 || extraSize > 11 || !uvInterleaved)
        return false;
    const bool normal = (flags & kBatchWriteConstantNormal) != 0;
    const bool tangent = (flags & kBatchWriteConstantTangent) != 0;
    if (tangent && (!normal || (flags & kBatchMirrorX) != 0))
        return false;
    const void* end = static_cast<const uint8_t*>(source) + count * sourceStride;
    if (tangent)
        TransformSpriteVerticesNormalsTangents(source, end, &positionMatrix, destination, color);
    else if (normal)
        TransformSpriteVerticesNormals(source, end, &positionMatrix, destination, color);
    else
        TransformSpriteVertices(source, end, &positionMatrix, destination, color);
    return true;
}

// The kernel row for the source fields written: 0 positions, 1 with normals, 2 with normals and
// tangents (the tangent after the normal); -1 for anything else.
int StridedKernelRow(uint32_t flags)
{
    const uint32_t written = flags & ~uint32_t(kBatchSourceHasNormals);
    if (written == 0)
        return 0;
    if (written == kBatchWriteSourceNormal)
        return 1;
    if (written == (kBatchWriteSourceNormal | kBatchWriteSourceTangent) && (flags & kBatchSourceHasNormals) != 0)
        return 2;
    return -1;
}

// Positions, and source normals and tangents through the same matrix, plus up to five extra
// words, the extra data at the source's stride or absent. Mirroring and inverse-transposed normals
// need the general path, which transforms directions apart from positions.
bool TransformStridedFast(uint32_t* destination, const Matrix4x4f& positionMatrix, size_t count, const void* source, size_t sourceStride,
                          const void* extra, size_t extraStride, size_t extraSize, uint32_t flags)
{
    const int row = StridedKernelRow(flags);
    if (row < 0 || extraSize >= 24 || (extra != nullptr && extraStride != sourceStride))
        return false;
    const size_t column = extra != nullptr ? extraSize / 4 : 0;
    const void* end = static_cast<const uint8_t*>(source) + count * sourceStride;
    StridedTransformKernels[size_t(row) * kStridedTransformColumns + column](source, end, extra, &positionMatrix, destination, sourceStride);
    return true;
}
} // namespace

void BatchTransformVertices(uint32_t* destination, const Matrix4x4f& matrix, size_t count, const void* source, size_t sourceStride,
                            const void* extra, size_t extraStride, size_t extraSize, uint32_t flags, uint32_t color)
{
    Matrix4x4f positionMatrix = matrix;
    for (int r = 0; r < 4; ++r)
    {
        if (flags & kBatchMirrorX)
            positionMatrix.Get(r, 0) = -positionMatrix.Get(r, 0);
        if (flags & kBatchMirrorY)
            positionMatrix.Get(r, 1) = -positionMatrix.Get(r, 1);
    }
    // The kernels need at least one vertex.
    if (count == 0)
        return;
    if (TransformSpritesFast(destination, positionMatrix, count, source, sourceStride, extra, extraStride, extraSize, flags, color) ||
        TransformStridedFast(destination, positionMatrix, count, source, sourceStride, extra, extraStride, extraSize, flags))
        return;
    const Basis basis = BasisOf(matrix);
    const Basis normalBasis = (flags & kBatchNormalsInverseTranspose) ? InverseTranspose(basis) : basis;
    const float sign = (flags & kBatchNegateConstants) ? -1.0f : 1.0f;
    const float constantNormal[3] = {sign * normalBasis.n[0][2], sign * normalBasis.n[1][2], sign * normalBasis.n[2][2]};
    const float constantTangent[4] = {basis.n[0][0], basis.n[1][0], basis.n[2][0], sign};
    const bool constants = (flags & kConstantBits) != 0;
    const size_t tangentOffset = (flags & kBatchSourceHasNormals) ? 24 : 12;
    const size_t extraWords = extraSize / 4;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const uint8_t* extraIn = static_cast<const uint8_t*>(extra);
    uint32_t* out = destination;
    for (size_t i = 0; i < count; ++i, in += sourceStride)
    {
        float v[4];
        std::memcpy(v, in, 12);
        float p[3];
        for (int r = 0; r < 3; ++r)
            p[r] = positionMatrix.Get(r, 0) * v[0] + positionMatrix.Get(r, 1) * v[1] + positionMatrix.Get(r, 2) * v[2] + positionMatrix.Get(r, 3);
        Write(out, p, 3);
        if (flags & kBatchWriteSourceNormal)
        {
            float n[3];
            std::memcpy(v, in + 12, 12);
            normalBasis.Apply(v, n);
            Write(out, n, 3);
        }
        else if (constants && (flags & kBatchWriteConstantNormal))
            Write(out, constantNormal, 3);
        if (flags & kBatchWriteSourceTangent)
        {
            float t[4];
            std::memcpy(v, in + tangentOffset, 16);
            basis.Apply(v, t);
            t[3] = v[3];
            Write(out, t, 4);
        }
        else if (constants && (flags & kBatchWriteConstantTangent))
            Write(out, constantTangent, 4);
        if (constants && (flags & kBatchWriteColor))
            *out++ = color;
        if (extraIn != nullptr)
        {
            std::memcpy(out, extraIn, extraWords * 4);
            out += extraWords;
            extraIn += extraStride;
        }
        if (constants && (flags & kBatchWriteZeros))
        {
            *out++ = 0;
            *out++ = 0;
        }
    }
}

void BatchTransformVerticesFromStreams(uint32_t* destination, const Matrix4x4f& matrix, const uint8_t* base, size_t firstVertex, size_t count,
                                       uint64_t streams, uint32_t flags, uint32_t color)
{
    const size_t sourceStride = size_t((streams >> 48) & 0xFF);
    const size_t extraStride = size_t((streams >> 40) & 0xFF);
    const size_t extraSize = size_t((streams >> 32) & 0xFF);
    const size_t extraOffset = size_t(streams & 0xFFFFFFFFu);
    const uint8_t* extra = extraSize != 0 ? base + extraOffset + firstVertex * extraStride : nullptr;
    BatchTransformVertices(destination, matrix, count, base + firstVertex * sourceStride, sourceStride, extra, extraStride, extraSize, flags,
                           color);
}
