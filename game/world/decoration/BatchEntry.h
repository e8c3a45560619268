// The base of what a decoration batch's mesh is built from.
#pragma once
#include "api/core/Material.h"
#include "api/core/math/Bounds.h"
#include "api/core/math/Matrix4x4.h"
#include "game/world/decoration/BatchColorRange.h"

class BatchMeshBuilder;

class BatchEntry : public System::Object
{
    REDER_CLASS(BatchEntry, System::Object);
    virtual void AppendTo(Ref<BatchMeshBuilder> builder) = 0;
    // The z of the bounds' centre placed by the matrix.
    float DepthKey() const;
    void BeginAppend(Ref<BatchMeshBuilder> builder);

    Ref<BatchColorRange> handle;
    RederEngine::Bounds bounds;
    Ref<RederEngine::Material> material;
    RederEngine::Matrix4x4 matrix;
};
