#include "game/world/bodies/RigidbodyPusher.h"

#include "api/core/Time.h"
#include "api/physics3d/Rigidbody.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void RigidbodyPusher::Push(Ref<RederEngine::Component> component, float x, float z)
{
    const float scale = RederEngine::Time::get_deltaTime() * 1000.0f;
    component->GetComponent<RederEngine::Rigidbody>()->AddForce({x * scale, 0.0f, z * scale});
}

REDER_CLASS_BEGIN(RigidbodyPusher, "", "RigidbodyPusher")
    REDER_METHOD(Push);
REDER_CLASS_END()
