// RederEngine.Physics: the project's 3D physics settings and the collider-pair ignore, as scripts
// see them.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
class Collider;

class Physics final : public System::Object
{
    REDER_CLASS(Physics, System::Object);

    static Vector3 get_gravity();
    // System.NullReferenceException for a null or destroyed collider.
    static void IgnoreCollision(Ref<Collider> collider1, Ref<Collider> collider2, bool ignore);
    static void IgnoreCollision(Ref<Collider> collider1, Ref<Collider> collider2) { IgnoreCollision(collider1, collider2, true); }
};
} // namespace RederEngine
