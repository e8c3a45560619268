#include "game/gameplay/RegionTint.h"

#include "game/characters/AnimStatePlayer.h"

void RegionTint::ApplyColour(RederEngine::Color colour)
{
    applied = {colour.r * baseColour.r, colour.g * baseColour.g, colour.b * baseColour.b, colour.a * baseColour.a};
    if (RederEngine::Object::OperatorBool(player))
        player->SetColor(applied.r, applied.g, applied.b, applied.a);
}

REDER_CLASS_BEGIN(RegionTint, "", "RegionTint")
    REDER_FIELD(baseColour);
    REDER_FIELD(player);
    REDER_FIELD(applied);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ApplyColour);
REDER_CLASS_END()
