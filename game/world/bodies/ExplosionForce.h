// ExplosionForce: pushes the 3D bodies around a point away from it.
#pragma once
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ManagedList.h"

class ExplosionForce final : public System::Object
{
    REDER_CLASS(ExplosionForce, System::Object);
    // One impulse per collider overlapping the sphere: a body with several colliders is pushed,
    // and listed, once for each.
    static Ref<System::Collections::Generic::List<RederEngine::Rigidbody>> Explode(RederEngine::Vector3 centre, float radius, float force);
};
