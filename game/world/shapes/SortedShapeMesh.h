// SortedShapeMesh: a shape mesh whose renderers always draw at sorting order 0, whatever the
// style's materials say, and which builds itself at start when it has points but no mesh yet.
#pragma once
#include "game/world/shapes/ShapeMesh.h"

class SortedShapeMesh final : public ShapeMesh
{
    REDER_CLASS(SortedShapeMesh, ShapeMesh);
    static constexpr const char* kShapeName = "sorted shape";

    void Start();
    // The shape's build, then both renderers back to sorting order 0.
    void Rebuild() override;
    RederEngine::Vector3 get_MeshLocalPosition();
    void set_MeshLocalPosition(RederEngine::Vector3 value);
    Ref<System::String> get_ShapeName();
};
