#include "game/world/shapes/SortedShapeMesh.h"

#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Object;

void SortedShapeMesh::Start()
{
    if (get_PointCount() > 0 && !Object::OperatorBool(get_EdgeMesh()))
        Rebuild();
}

void SortedShapeMesh::Rebuild()
{
    ShapeMesh::Rebuild();
    if (Object::OperatorBool(edgeRenderer))
        edgeRenderer->set_sortingOrder(0);
    if (Object::OperatorBool(fillRenderer))
        fillRenderer->set_sortingOrder(0);
}

RederEngine::Vector3 SortedShapeMesh::get_MeshLocalPosition()
{
    if (!Object::OperatorBool(cachedTransform))
        CacheTransform();
    return cachedTransform->get_localPosition();
}

void SortedShapeMesh::set_MeshLocalPosition(RederEngine::Vector3 value)
{
    if (!Object::OperatorBool(cachedTransform))
        CacheTransform();
    cachedTransform->set_localPosition(value);
}

Ref<System::String> SortedShapeMesh::get_ShapeName()
{
    return Str(kShapeName);
}

REDER_CLASS_BEGIN(SortedShapeMesh, "", "SortedShapeMesh")
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(Rebuild);
    REDER_METHOD(get_MeshLocalPosition);
    REDER_METHOD(set_MeshLocalPosition);
    REDER_METHOD(get_ShapeName);
REDER_CLASS_END()
