// Transforms a strided vertex source into a packed batch: positions by a matrix, optional source
// normals and tangents, per-object constants (normal, tangent, colour, zero words) and extra words
// copied unchanged. Dynamic batching of sprites and small meshes writes its vertices this way.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"

enum BatchTransformFlags : uint32_t
{
    kBatchWriteSourceNormal = 0x1,
    kBatchWriteSourceTangent = 0x2,
    kBatchSourceHasNormals = 0x4,
    kBatchWriteConstantNormal = 0x8,
    kBatchWriteColor = 0x10,
    kBatchWriteZeros = 0x20,
    kBatchWriteConstantTangent = 0x40,
    kBatchNormalsInverseTranspose = 0x80,
    kBatchNegateConstants = 0x100,
    kBatchMirrorX = 0x200,
    kBatchMirrorY = 0x400,
};

void BatchTransformVertices(uint32_t* destination, const Matrix4x4f& matrix, size_t count, const void* source, size_t sourceStride,
                            const void* extra, size_t extraStride, size_t extraSize, uint32_t flags, uint32_t color);

// The device's wrapper: description bits 48-55 source stride, 40-47 extra stride, 32-39 extra size,
// 0-31 the extra data's offset from the source base.
void BatchTransformVerticesFromStreams(uint32_t* destination, const Matrix4x4f& matrix, const uint8_t* base, size_t firstVertex, size_t count,
                                       uint64_t streams, uint32_t flags, uint32_t color);
