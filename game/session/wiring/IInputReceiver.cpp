#include "game/session/wiring/IInputReceiver.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(IInputReceiver, "", "IInputReceiver")
    REDER_METHOD(HandleInput);
REDER_CLASS_END()
