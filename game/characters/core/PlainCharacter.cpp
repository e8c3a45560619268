#include "game/characters/core/PlainCharacter.h"

REDER_CLASS_BEGIN(PlainCharacter, "", "PlainCharacter")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
