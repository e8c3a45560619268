#include "game/services/input/ControllerRumble.h"

REDER_CLASS_BEGIN(ControllerRumble, "", "ControllerRumble")
    REDER_METHOD(Rumble);
    REDER_METHOD(StopRumble);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RumbleControllers, "", "RumbleControllers")
    REDER_STATICS();
    REDER_STATIC_FIELD(active);
    REDER_METHOD(get_Active);
    REDER_METHOD(set_Active);
REDER_CLASS_END()
