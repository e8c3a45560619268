#include "game/session/wiring/tests/WireProbe.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(GameTests::WireProbe, "GameTests", "WireProbe")
    REDER_FIELD(label);
    REDER_FIELD(reply);
    REDER_FIELD(sender);
    REDER_FIELD(log);
    REDER_FIELD(values);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::SupportProbe, "GameTests", "SupportProbe")
    REDER_IMPLEMENTS(SupportReceiver);
    REDER_FIELD(support);
    REDER_FIELD(received);
    REDER_FIELD(count);
REDER_CLASS_END()
