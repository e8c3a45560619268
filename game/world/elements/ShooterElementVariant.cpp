#include "game/world/elements/ShooterElementVariant.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/wiring/ElementMenuAttribute.h"
#include "game/world/level/LevelRuntime.h"

using RederEngine::Quaternion;
using RederEngine::Transform;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(ShooterElementVariant, "", "ShooterElementVariant")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInLevel);
REDER_CLASS_END()
