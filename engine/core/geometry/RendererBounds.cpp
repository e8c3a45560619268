#include "engine/core/geometry/RendererBounds.h"
#include "engine/core/geometry/AABBUtility.h"
#include "engine/core/kernels/MatrixKernels.h"
#include "engine/core/math/Matrix4x4.h"

bool GetRendererBoundsInTransformSpace(IRendererBoundsSource* renderer, AABB& outBounds)
{
    outBounds = AABB(Vector3f::zero, Vector3f::zero);
    if (renderer == nullptr)
        return false;
    Matrix4x4f world;
    AABB local;
    renderer->GetRenderData(world, local);
    if (local.m_Extent == Vector3f::zero)
        return false;
    Matrix4x4f worldToLocal, toTransformSpace;
    renderer->GetTransformWorldToLocalMatrix(worldToLocal);
    MultiplyMatrices4x4f(&worldToLocal, &world, &toTransformSpace);
    outBounds = TransformAABB(local, toTransformSpace);
    return true;
}

AABB GetRendererWorldBoundsOrZero(IRendererBoundsSource* renderer)
{
    return renderer != nullptr ? renderer->GetWorldAABB() : AABB(Vector3f::zero, Vector3f::zero);
}
