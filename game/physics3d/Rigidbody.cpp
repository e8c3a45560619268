#include "game/physics3d/Rigidbody.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void Rigidbody::AddForce(Vector3 force, int32_t)
{
    addedForce = {addedForce.x + force.x, addedForce.y + force.y, addedForce.z + force.z};
}

REDER_CLASS_BEGIN(Rigidbody, "RederEngine", "Rigidbody")
    REDER_FIELD_ACCESS(addedForce, kFieldPrivate);
    REDER_METHOD_SIGNATURE(AddForce, void(Vector3, int32_t));
REDER_CLASS_END()
} // namespace RederEngine

void RigidbodyPusher::Push(Ref<RederEngine::Component> component, float x, float z)
{
    const float scale = RederEngine::Time::get_deltaTime() * 1000.0f;
    component->GetComponent<RederEngine::Rigidbody>()->AddForce({x * scale, 0.0f, z * scale});
}

REDER_CLASS_BEGIN(RigidbodyPusher, "", "RigidbodyPusher")
    REDER_METHOD(Push);
REDER_CLASS_END()
