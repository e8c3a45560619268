#include "api/core/PlayerLoopSystemInternal.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_VALUE_TYPE_BEGIN(RederEngine::Experimental::LowLevel::PlayerLoopSystemInternal, "RederEngine.Experimental.LowLevel", "PlayerLoopSystemInternal")
REDER_VALUE_TYPE_END()
