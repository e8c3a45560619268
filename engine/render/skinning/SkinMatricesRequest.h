#pragma once
#include <cstdint>
#include "engine/core/math/Matrix4x4.h"

class SharedGfxData;

// A request for the bound bones' matrices, filled by the animation module inside a job.
struct SkinMatricesRequest
{
    void* animator = nullptr;
    const uint16_t* boneIndices = nullptr;   // skeleton index of each bone
    uint16_t ownIndex = 0;                   // skeleton index of the renderer's own transform
    int32_t count = 0;
    const Matrix4x4f* bindPoses = nullptr;   // set: skin matrices; null: bone world matrices
    int32_t outputKind = 0;                  // 0 skin matrices, 1 bone world matrices
    Matrix4x4f* out = nullptr;               // 16-byte aligned
    SharedGfxData* sharedMesh = nullptr;     // holds the bind poses until the job is done
};
