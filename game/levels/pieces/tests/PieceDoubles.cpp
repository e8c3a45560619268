#include "game/levels/pieces/tests/PieceDoubles.h"

REDER_CLASS_BEGIN(GameTests::ScriptedPart, "GameTests", "ScriptedPart")
    REDER_FIELD(loops);
    REDER_FIELD(playing);
    REDER_FIELD(lastColor);
REDER_CLASS_END()
