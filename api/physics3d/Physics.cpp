#include "api/physics3d/Physics.h"

#include <bit>
#include "api/physics3d/Collider.h"
#include "engine/physics3d/bindings/Physics3DABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
Vector3 Physics::get_gravity()
{
    icall::Vector3ABI result{};
    InternalCall<icall::Physics_get_gravity_Injected>()(&result);
    return std::bit_cast<Vector3>(result);
}

void Physics::IgnoreCollision(Ref<Collider> collider1, Ref<Collider> collider2, bool ignore)
{
    InternalCall<icall::Physics_IgnoreCollision>()(collider1.Get(), collider2.Get(), ignore);
}

REDER_CLASS_BEGIN(Physics, "RederEngine", "Physics")
    REDER_METHOD(get_gravity);
    REDER_STATIC_METHOD_SIGNATURE(IgnoreCollision, void(Ref<Collider>, Ref<Collider>, bool));
    REDER_STATIC_METHOD_SIGNATURE(IgnoreCollision, void(Ref<Collider>, Ref<Collider>));
    REDER_INTERNAL_CALL_SITE(icall::Physics_get_gravity_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Physics_IgnoreCollision);
REDER_CLASS_END()
} // namespace RederEngine
