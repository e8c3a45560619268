#include "game/levels/tests/WireProbe.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(GameTests::WireProbe, "GameTests", "WireProbe")
    REDER_FIELD(label);
    REDER_FIELD(reply);
    REDER_FIELD(sender);
    REDER_FIELD(log);
    REDER_FIELD(values);
REDER_CLASS_END()
