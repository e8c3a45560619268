#include "engine/gfx/SkinPoseData.h"
#include <new>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"

namespace
{
constexpr size_t kPoseHeaderBytes = (sizeof(SkinPoseData) + 63) & ~size_t(63);
}

SkinPoseData* SkinPoseData::Create(int32_t count)
{
    count = count > 0 ? count : 0;
    uint8_t* bytes = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTempJobAlloc, kPoseHeaderBytes + sizeof(Matrix4x4f) * size_t(count), 64));
    SkinPoseData* poses = new (bytes) SkinPoseData();
    poses->matrices = reinterpret_cast<Matrix4x4f*>(bytes + kPoseHeaderBytes);
    for (int32_t i = 0; i < count; ++i)
        new (poses->matrices + i) Matrix4x4f();
    poses->boneCount = count;
    return poses;
}

void SkinPoseData::AddRef(SkinPoseData* poses)
{
    if (poses != nullptr)
        poses->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void SkinPoseData::Release(SkinPoseData* poses)
{
    if (poses == nullptr || poses->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    SyncFence(poses->fence);
    const MemLabelId label = poses->label;
    poses->~SkinPoseData();
    REDER_FREE(label, poses);
}
