// Bone matrices of one skinned renderer for the device's skinning paths. A job fills them; the
// device upload that takes the record drops one reference, and the last reference frees it.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/memory/MemLabel.h"

struct alignas(64) SkinPoseData
{
    MemLabelId label = kMemTempJobAlloc;
    std::atomic<int32_t> referenceCount{1};
    Matrix4x4f* matrices = nullptr;   // on the next 64-byte boundary behind the header
    int32_t boneCount = 0;
    JobFence fence;                   // of the job that fills the matrices

    // One 64-aligned block: header, then count identity matrices.
    static SkinPoseData* Create(int32_t count);
    static void AddRef(SkinPoseData* poses);
    // Waits for the job before the memory goes.
    static void Release(SkinPoseData* poses);
};
