#include "game/characters/states/StateParameter.h"

#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Object;
using RederEngine::Transform;
using RederEngine::Vector3;

REDER_CLASS_BEGIN(StateParameter, "", "StateParameter")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(name);
    REDER_FIELD(value);
    REDER_FIELD(reference);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
