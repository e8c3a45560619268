#include "game/world/bodies/ExplosionForce.h"

#include "api/physics3d/Collider.h"
#include "api/physics3d/Physics.h"
#include "engine/scripting/runtime/ManagedNew.h"

Ref<System::Collections::Generic::List<RederEngine::Rigidbody>> ExplosionForce::Explode(RederEngine::Vector3 centre, float radius, float force)
{
    auto pushed = New<System::Collections::Generic::List<RederEngine::Rigidbody>>();
    Ref<System::Array<RederEngine::Collider>> colliders = RederEngine::Physics::OverlapSphere(centre, radius);
    for (int32_t i = 0; i < colliders->get_Length(); ++i)
    {
        Ref<RederEngine::Rigidbody> body = (*colliders)[i]->get_attachedRigidbody();
        if (!RederEngine::Object::OperatorBool(body))
            continue;
        pushed->Add(body);
        body->AddExplosionForce(force, centre, radius, 0.0f, RederEngine::ForceMode::Impulse);
    }
    return pushed;
}

REDER_CLASS_BEGIN(ExplosionForce, "", "ExplosionForce")
    REDER_METHOD(Explode);
REDER_CLASS_END()
