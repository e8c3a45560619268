#include "game/services/audio/tests/SoundProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"

REDER_CLASS_BEGIN(CharacterTests::GroundSensorProbe, "CharacterTests", "GroundSensorProbe")
    REDER_FIELD(grounded);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_IsGrounded);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::SurfaceProbe, "CharacterTests", "SurfaceProbe")
    REDER_IMPLEMENTS(ISurfaceProvider);
    REDER_FIELD(descriptor);
    REDER_METHOD(GetSurface);
REDER_CLASS_END()
