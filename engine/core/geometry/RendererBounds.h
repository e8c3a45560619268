// The box of a renderer in the space of its transform or in world space, for sizing a new
// collider to the visible object.
#pragma once
#include "engine/core/math/AABB.h"

class Matrix4x4f;

// What the bounds helpers need of a renderer (meshes and renderers implement it).
class IRendererBoundsSource
{
public:
    virtual ~IRendererBoundsSource() = default;
    // Brings the renderer's transform information up to date: its world matrix and local bounds.
    virtual void GetRenderData(Matrix4x4f& outWorldMatrix, AABB& outLocalBounds) = 0;
    // World-to-local matrix of the object's own transform, the space a collider on it lives in.
    virtual void GetTransformWorldToLocalMatrix(Matrix4x4f& outMatrix) = 0;
    virtual const AABB& GetWorldAABB() = 0;
};

// False and the empty box (zero centre and extent) for a null renderer or one whose local bounds
// have a zero extent.
bool GetRendererBoundsInTransformSpace(IRendererBoundsSource* renderer, AABB& outBounds);
AABB GetRendererWorldBoundsOrZero(IRendererBoundsSource* renderer);
