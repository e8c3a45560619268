#include "game/world/elements/PolygonSurfaceElement.h"

#include "api/core/GameObject.h"
#include "api/physics2d/Physics2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/elements/GroundSurface.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Object;

namespace
{
Ref<RederEngine::Collider2D> LiveCollider(const Ref<RederEngine::Component>& member)
{
    if (!Object::OperatorBool(member))
        return nullptr;
    Ref<RederEngine::Collider2D> collider = member->GetComponent<RederEngine::Collider2D>();
    return Object::OperatorBool(collider) ? collider : nullptr;
}

} // namespace

void IgnoreCollisionElement::Start()
{
    if (!groups)
        return;
    for (int32_t i = 1; i < groups->get_Length(); ++i)
        for (int32_t j = 0; j < i; ++j)
        {
            Ref<System::Array<RederEngine::Component>> a = (*groups)[i]->members;
            Ref<System::Array<RederEngine::Component>> b = (*groups)[j]->members;
            if (!a || !b)
                continue;
            for (int32_t m = 0; m < a->get_Length(); ++m)
                for (int32_t n = 0; n < b->get_Length(); ++n)
                {
                    Ref<RederEngine::Collider2D> first = LiveCollider((*a)[m]);
                    Ref<RederEngine::Collider2D> second = LiveCollider((*b)[n]);
                    if (first && second)
                        RederEngine::Physics2D::IgnoreCollision(first, second, true);
                }
        }
}

Ref<System::String> IgnoreCollisionElement::get_ClassText()
{
    return Str("ignore collision");
}

Ref<System::Object> PolygonSurfaceElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    collider->set_enabled(inputId == 0);
    return nullptr;
}

void PolygonSurfaceElement::StartInSpace(Ref<LevelSpace> space)
{
    PolygonElement::StartInSpace(space);
    // Without a target, flag bit 0 puts the surface under the level's root, else in its content.
    Ref<ObjectOperationsElement> attached = get_Target();
    Ref<RederEngine::Transform> parent = Object::OperatorBool(attached) ? attached->get_TargetTransform() : (HasFlag(1) ? space->get_SpaceRoot() : LevelRuntime::ContentRootOf(space));
    collider = CreatePolygonCollider(parent, layer, false);
    collider->get_gameObject()->AddComponent<GroundSurface>()->surface = surface;
}

Ref<System::String> PolygonSurfaceElement::get_ClassText()
{
    return Str("polygon surface");
}

REDER_CLASS_BEGIN(ColliderGroup, "", "ColliderGroup")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(members);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IgnoreCollisionElement, "", "IgnoreCollisionElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(groups);
    REDER_METHOD(Start);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PolygonSurfaceElement, "", "PolygonSurfaceElement")
    REDER_FIELD(layer);
    REDER_FIELD(flags);
    REDER_FIELD(surface);
    REDER_FIELD_ACCESS(collider, kFieldPrivate);
    REDER_METHOD(HasFlag);
    REDER_METHOD(OnInput);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
