#include "game/world/elements/PolygonElement.h"

#include "api/core/GameObject.h"
#include "api/core/Gizmos.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

Ref<RederEngine::PolygonCollider2D> PolygonElement::CreatePolygonCollider(Ref<RederEngine::Transform> parent, int32_t layer, bool isTrigger)
{
    Ref<RederEngine::GameObject> object = New<RederEngine::GameObject>(Str("polygon collider"));
    object->set_layer(layer);
    Ref<RederEngine::PolygonCollider2D> collider = object->AddComponent<RederEngine::PolygonCollider2D>();
    collider->set_points(points);
    Ref<RederEngine::Transform> transform = object->get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition({pointX, pointY, 0.0f});
    transform->set_localRotation(localRotation);
    collider->set_isTrigger(isTrigger);
    return collider;
}

Ref<System::Array<RederEngine::Vector3>> PolygonElement::GetOutlineLines()
{
    if (!points || points->get_Length() < 3)
        return nullptr;
    const int32_t count = points->get_Length();
    Ref<System::Array<RederEngine::Vector3>> lines = System::Array<RederEngine::Vector3>::New(count * 2);
    RederEngine::Vector2 previous = (*points)[count - 1];
    for (int32_t i = 0; i < count; ++i)
    {
        const RederEngine::Vector2 corner = (*points)[i];
        (*lines)[i * 2] = {corner.x + pointX, corner.y + pointY, 0.0f};
        (*lines)[i * 2 + 1] = {previous.x + pointX, previous.y + pointY, 0.0f};
        previous = corner;
    }
    return lines;
}

void PolygonElement::DrawOutlineGizmo()
{
    Ref<System::Array<RederEngine::Vector3>> lines = GetOutlineLines();
    if (!lines)
        return;
    RederEngine::Gizmos::set_matrix(GetReferenceTransform(nullptr)->get_localToWorldMatrix());
    for (int32_t i = 0; i < lines->get_Length(); i += 2)
        RederEngine::Gizmos::DrawLine((*lines)[i], (*lines)[i + 1]);
    RederEngine::Gizmos::set_matrix(RederEngine::Matrix4x4::get_identity());
}

REDER_CLASS_BEGIN(PolygonElement, "", "PolygonElement")
    REDER_FIELD(points);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(CreatePolygonCollider);
    REDER_METHOD(GetOutlineLines);
    REDER_METHOD(DrawOutlineGizmo);
REDER_CLASS_END()
