#include "game/world/level/HeroBrake.h"

#include "api/physics2d/Rigidbody2D.h"
#include "game/characters/hero/Hero.h"
#include "game/framework/timing/ActionManager.h"
#include "game/characters/states/DeviceState.h"

Ref<CallbackAction> HeroBrake::Apply(const Ref<Hero>& hero, float seconds)
{
    if (RederEngine::Object::OperatorBool(hero->deviceState)) // a hero made without devices holds none
        hero->ReleaseDevice();
    Ref<RederEngine::Rigidbody2D> body = hero->get_BodyRigidbody();
    const RederEngine::Vector2 start = body->get_velocity();
    return ActionManager::CreateTimedAction(ProgressCallback::FromLambda([body, start](float progress) {
                                                if (RederEngine::Object::OperatorBool(body))
                                                    body->set_velocity(start * (1.0f - progress));
                                            }),
                                            seconds);
}

REDER_CLASS_BEGIN(HeroBrake, "", "HeroBrake")
    REDER_METHOD(Apply);
REDER_CLASS_END()
