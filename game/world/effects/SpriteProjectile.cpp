#include "game/world/effects/SpriteProjectile.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void SpriteProjectile::Start()
{
    owner = this;
    if (spriteName && spriteName->get_Length() > 0)
        piece->SetFrameByName(spriteName);
}

REDER_CLASS_BEGIN(SpriteProjectile, "", "SpriteProjectile")
    REDER_FIELD(piece);
    REDER_FIELD(spriteName);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(get_Color);
    REDER_METHOD(set_Color);
    REDER_METHOD(SetColor);
REDER_CLASS_END()
