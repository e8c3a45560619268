#include "engine/render/loops/MotionVectorRenderLoop.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/render/loops/RenderLoopContext.h"

bool WantsMotionVectors(int depthTextureMode, bool supported, int shaderPassCount)
{
    const int wanted = kDepthTextureModeDepth | kDepthTextureModeMotionVectors;
    return (depthTextureMode & wanted) == wanted && supported && shaderPassCount >= kMotionVectorMinimumPasses;
}

bool MotionVectorsNeedOwnDepth(bool cameraHasTarget, int targetAntiAliasing)
{
    return !cameraHasTarget || targetAntiAliasing >= 2;
}

bool MatricesDiffer(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-5f)
            return true;
    return false;
}

bool NeedsMotionVectorRecord(const MotionVectorObjectState& object)
{
    if (object.mode == 0)
        return false;
    if (object.hasLastPositionData)
        return true;
    if (object.transformChangedThisFrame && MatricesDiffer(object.localToWorld, object.previousLocalToWorld))
        return true;
    return object.shaderHasMotionVectorPass || object.mode == 2;
}

MotionVectorDrawValues GetMotionVectorDrawValues(const MotionVectorObjectState& object, bool dynamicBatching)
{
    return {object.hasLastPositionData ? 1.0f : 0.0f, object.mode == 2 ? 1.0f : 0.0f, dynamicBatching ? -0.001f : 0.0f};
}

bool MotionVectorRecordLess(const RenderObjectEntry& a, uint32_t aTieBreak, int32_t aIndex, const RenderObjectEntry& b, uint32_t bTieBreak,
                            int32_t bIndex)
{
    if (a.layeringKey != b.layeringKey)
        return a.layeringKey < b.layeringKey;
    if (a.renderQueue != b.renderQueue)
        return a.renderQueue < b.renderQueue;
    uint32_t aBits, bBits;
    std::memcpy(&aBits, &a.sortDistance, 4);
    std::memcpy(&bBits, &b.sortDistance, 4);
    if ((aBits >> 24) != (bBits >> 24))
        return (aBits >> 24) < (bBits >> 24);
    if (a.instancingKey != b.instancingKey)
        return a.instancingKey > b.instancingKey;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (aTieBreak != bTieBreak)
        return aTieBreak > bTieBreak;
    return aIndex < bIndex;
}

int MotionVectorRecordsPerJob(int recordCount, int workerCount)
{
    const int jobs = std::max(1, workerCount);
    return std::max(recordCount / jobs + 1, kMotionVectorRecordsPerJob);
}
