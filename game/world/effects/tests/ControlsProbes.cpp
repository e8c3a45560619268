#include "game/world/effects/tests/ControlsProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(GameTests::ScaleListenerProbe, "GameTests", "ScaleListenerProbe")
    REDER_FIELD(heard);
    REDER_METHOD(OnTimeScaleChanged);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::OtherScreen, "GameTests", "OtherScreen")
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::ColourProbe, "GameTests", "ColourProbe")
    REDER_IMPLEMENTS(IColorTarget);
    REDER_FIELD(colour);
    REDER_METHOD(get_Color);
    REDER_METHOD(set_Color);
REDER_CLASS_END()
