#include "game/world/level/HeroTriggerElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/hero/Hero.h"

void HeroTriggerElement::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (fired || !Hero::FromCollider(collider))
        return;
    fired = true;
    FireOutput(0, this);
}

REDER_CLASS_BEGIN(HeroTriggerElement, "", "HeroTriggerElement")
    REDER_FIELD(fired);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()
