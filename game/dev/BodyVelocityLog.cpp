#include "game/dev/BodyVelocityLog.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <string>
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedText.h"

void BodyVelocityLog::Update()
{
    Ref<RederEngine::Rigidbody2D> body = GetComponent<RederEngine::Rigidbody2D>();
    if (!RederEngine::Object::OperatorBool(body))
        return;
    const RederEngine::Vector2 v = body->get_velocity();
    const std::string line = std::to_string(v.x) + " | " + std::to_string(v.y) + " | " + std::to_string(body->get_angularVelocity());
    print(Str(line.c_str()));
}

REDER_CLASS_BEGIN(BodyVelocityLog, "", "BodyVelocityLog")
    REDER_METHOD(Update);
REDER_CLASS_END()
