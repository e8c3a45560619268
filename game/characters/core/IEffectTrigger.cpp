#include "game/characters/core/IEffectTrigger.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Time;
REDER_CLASS_BEGIN(IEffectTrigger, "", "IEffectTrigger")
    REDER_METHOD(Trigger);
REDER_CLASS_END()
