// One CPU deform of a skinned mesh for one frame: a 64-byte aligned header followed by the skin
// matrices (each on a 64-byte boundary) and the blend-shape weights, in one allocation.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/gfx/GfxDeviceTypes.h"

struct BlendShapeData;
class SharedGfxData;

struct alignas(64) SkinDeformInfo
{
    // First, so the device's buffer-write jobs hand this record to the job: the mapped
    // destination arrives in output.vertexWrite and replaces the destination at job start.
    BufferWriteOutput output;
    const void* source = nullptr;
    void* destination = nullptr;
    int32_t vertexStride = 0;
    const void* influences = nullptr;   // int32, BoneWeights2 or BoneWeights4 per vertex
    int32_t bonesPerVertex = 0;
    int32_t boneCount = 0;
    int32_t vertexCount = 0;
    uint8_t skinNormals = 0;
    uint8_t skinTangents = 0;
    Matrix4x4f* matrices = nullptr;     // boneCount matrices, or room for one when there are no bones
    int32_t blendShapeCount = 0;
    float* blendShapeWeights = nullptr;
    const BlendShapeData* blendShapes = nullptr;
    float blendWeightMin = 0.0f;
    float blendWeightMax = 1.0f;
    JobFence fence;
    SharedGfxData* sharedMesh = nullptr;   // the mesh geometry the deform reads, held until the last release
    uint8_t owned = 0;
    std::atomic<int32_t> referenceCount{1};

    // Zeroed header, one reference, owned; matrices right behind the header with the first one
    // identity; weights behind the matrices. boneCount and blendShapeCount are stored.
    static SkinDeformInfo* Create(int32_t boneCount, int32_t blendShapeCount);
    // Drops one reference; the last waits for the fence, drops the mesh geometry and frees the record.
    static void Release(SkinDeformInfo* info);
};

// Frees a record; null is ignored.
void ReleaseSkinDeformInfo(SkinDeformInfo* info);
