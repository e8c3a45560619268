#include "game/world/level/tests/LevelDoubles.h"

REDER_CLASS_BEGIN(CharacterTests::StoredSwitch, "CharacterTests", "StoredSwitch")
    REDER_IMPLEMENTS(IStatefulObject);
    REDER_IMPLEMENTS(SecretItem);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CharacterTests::RideProbe, "CharacterTests", "RideProbe")
    REDER_FIELD(body);
    REDER_IMPLEMENTS(Holdable);
REDER_CLASS_END()
