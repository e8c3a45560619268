#include "game/world/level/TouchRelay.h"

#include "api/physics2d/Collider2D.h"
#include "game/characters/hero/Hero.h"

void TouchRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (Hero::FromCollider(collider))
        Touch();
}

void TouchRelay::Touch()
{
    if (get_enabled() && touched)
        touched->Invoke();
}

REDER_CLASS_BEGIN(TouchRelay, "", "TouchRelay")
    REDER_FIELD(touched);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Touch);
REDER_CLASS_END()
