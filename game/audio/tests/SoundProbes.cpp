#include "game/audio/tests/SoundProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(CharacterTests::GroundSensorProbe, "CharacterTests", "GroundSensorProbe")
    REDER_IMPLEMENTS(IGroundSensor);
    REDER_FIELD(body);
    REDER_FIELD(grounded);
    REDER_FIELD(ground);
    REDER_METHOD(get_SensorBody);
    REDER_METHOD(get_SensorGrounded);
    REDER_METHOD(get_GroundCollider);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::SurfaceProbe, "CharacterTests", "SurfaceProbe")
    REDER_IMPLEMENTS(ISurfaceSource);
    REDER_FIELD(descriptor);
    REDER_METHOD(GetSurface);
REDER_CLASS_END()
