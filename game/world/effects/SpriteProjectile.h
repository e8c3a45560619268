// SpriteProjectile: a thrown projectile drawn by a sheet sprite showing the named frame; the
// projectile's colour is the sprite's.
#pragma once
#include "game/characters/core/ProjectileBase.h"
#include "game/characters/rig/SheetSprite.h"

class SpriteProjectile final : public ProjectileBase
{
    REDER_CLASS(SpriteProjectile, ProjectileBase);
    // An empty name leaves the sprite's frame as it is.
    void Start();
    RederEngine::Color get_Color() { return piece->get_Color(); }
    void set_Color(RederEngine::Color value) { piece->set_Color(value); }
    void SetColor(float r, float g, float b, float a) { piece->set_Color({r, g, b, a}); }

    Ref<SheetSprite> piece;
    Ref<System::String> spriteName;
};
