#include "game/presentation/meshes/TileGridMesh.h"

#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "game/levels/mechanics/tiles/TileColliderBuilder.h"

void TileGridMesh::Resize(Ref<GridPoint> newSize)
{
    size = New<GridPoint>(newSize);
    cells = System::Array<int32_t>::New(size->Area());
    for (int32_t i = 0; i < cells->get_Length(); ++i)
        (*cells)[i] = kEmpty;
}

Ref<RederEngine::Transform> TileGridMesh::get_CachedTransform()
{
    if (!RederEngine::Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void TileGridMesh::ClearColliders()
{
    if (colliders)
        for (int32_t i = 0; i < colliders->get_Count(); ++i)
            if (Ref<RederEngine::BoxCollider> collider = (*colliders)[i]; RederEngine::Object::OperatorBool(collider))
                RederEngine::Object::Destroy(collider->get_gameObject());
    colliders = New<System::Collections::Generic::List<RederEngine::BoxCollider>>();
}

void TileGridMesh::BuildColliders(bool extendToBorder)
{
    if (!colliders)
        colliders = New<System::Collections::Generic::List<RederEngine::BoxCollider>>();
    TileColliderBuilder::BuildColliders(this, colliders, extendToBorder);
}

REDER_CLASS_BEGIN(TileGridMesh, "", "TileGridMesh")
    REDER_FIELD(size);
    REDER_FIELD(cells);
    REDER_FIELD(tileSetId);
    REDER_FIELD(flags);
    REDER_FIELD_ACCESS(colliders, kFieldPrivate);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_METHOD(Resize);
    REDER_METHOD_SIGNATURE(GetCell, int32_t(int32_t, int32_t));
    REDER_METHOD_SIGNATURE(GetCell, int32_t(Ref<GridPoint>));
    REDER_METHOD_SIGNATURE(SetCell, void(int32_t, int32_t, int32_t));
    REDER_METHOD_SIGNATURE(SetCell, void(Ref<GridPoint>, int32_t));
    REDER_METHOD(get_CachedTransform);
    REDER_METHOD(ClearColliders);
    REDER_METHOD(BuildColliders);
REDER_CLASS_END()
