#include "game/characters/core/CharacterLink.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"

REDER_CLASS_BEGIN(CharacterLink, "", "CharacterLink")
    REDER_FIELD(character);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()
