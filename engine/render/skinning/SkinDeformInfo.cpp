#include "engine/render/skinning/SkinDeformInfo.h"
#include <new>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/SharedGfxData.h"

namespace
{
size_t AlignTo64(size_t bytes)
{
    return (bytes + 63) & ~size_t(63);
}
}

SkinDeformInfo* SkinDeformInfo::Create(int32_t boneCount, int32_t blendShapeCount)
{
    boneCount = boneCount > 0 ? boneCount : 0;
    blendShapeCount = blendShapeCount > 0 ? blendShapeCount : 0;
    const size_t matrixBytes = AlignTo64(sizeof(Matrix4x4f)) * size_t(boneCount > 0 ? boneCount : 1);
    const size_t headerBytes = AlignTo64(sizeof(SkinDeformInfo));
    const size_t bytes = headerBytes + matrixBytes + sizeof(float) * size_t(blendShapeCount);
    uint8_t* block = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 64));
    SkinDeformInfo* info = new (block) SkinDeformInfo();
    info->boneCount = boneCount;
    info->blendShapeCount = blendShapeCount;
    info->owned = 1;
    info->matrices = reinterpret_cast<Matrix4x4f*>(block + headerBytes);
    static_assert(sizeof(Matrix4x4f) == 64);
    for (int32_t i = 0; i < (boneCount > 0 ? boneCount : 1); ++i)
        new (info->matrices + i) Matrix4x4f();
    info->blendShapeWeights = reinterpret_cast<float*>(block + headerBytes + matrixBytes);
    for (int32_t i = 0; i < blendShapeCount; ++i)
        info->blendShapeWeights[i] = 0.0f;
    return info;
}

void SkinDeformInfo::Release(SkinDeformInfo* info)
{
    if (info == nullptr || info->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    SyncFence(info->fence);
    SharedGfxData::Release(info->sharedMesh);
    info->~SkinDeformInfo();
    REDER_FREE(kMemTempJobAlloc, info);
}

void ReleaseSkinDeformInfo(SkinDeformInfo* info)
{
    SkinDeformInfo::Release(info);
}
