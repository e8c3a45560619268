// ShapeMeshHook: a component on a shape's object that hears of every build of the shape, after its
// meshes and the outline analysis exist.
#pragma once
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"

class ShapeBuildResult;
class ShapeMesh;

class ShapeMeshHook : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShapeMeshHook, RederEngine::MonoBehaviour);
    // fillMesh is null for a shape without fill.
    virtual void OnShapeBuilt(Ref<ShapeMesh> shape, Ref<RederEngine::Mesh> edgeMesh, Ref<RederEngine::Mesh> fillMesh, Ref<ShapeBuildResult> result) = 0;
};
