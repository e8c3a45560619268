#include "game/world/level/HeroProxy.h"

#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

void HeroProxy::FixedUpdate()
{
    if (!RederEngine::Object::OperatorBool(target))
        return;
    const RederEngine::Vector3 p = target->get_position();
    Ref<RederEngine::Rigidbody2D> body = GetComponent<RederEngine::Rigidbody2D>();
    if (RederEngine::Object::OperatorBool(body))
        body->MovePosition({p.x, p.y});
}

REDER_CLASS_BEGIN(HeroProxy, "", "HeroProxy")
    REDER_FIELD(target);
    REDER_METHOD(FixedUpdate);
REDER_CLASS_END()
