#include "game/world/bodies/RigidbodyHandle.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include "engine/scripting/runtime/ManagedNew.h"

Ref<RigidbodyHandle> RigidbodyHandle::Create(Ref<RederEngine::Rigidbody> wrapped)
{
    return New<RigidbodyHandle>(wrapped);
}

REDER_CLASS_BEGIN(RigidbodyHandle, "", "RigidbodyHandle")
    REDER_FIELD(body);
    REDER_CONSTRUCTOR(void(Ref<RederEngine::Rigidbody>));
    REDER_METHOD(Create);
    REDER_METHOD(AddForce);
    REDER_METHOD(get_Velocity);
    REDER_METHOD(set_Velocity);
    REDER_METHOD(get_AngularVelocity);
    REDER_METHOD(set_AngularVelocity);
    REDER_METHOD(get_Mass);
    REDER_METHOD(set_Mass);
    REDER_METHOD(get_IsKinematic);
    REDER_METHOD(set_IsKinematic);
    REDER_METHOD(get_Constraints);
    REDER_METHOD(set_Constraints);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_Rigidbody);
    REDER_METHOD(set_Body);
REDER_CLASS_END()
