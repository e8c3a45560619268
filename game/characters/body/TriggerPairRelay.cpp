#include "game/characters/body/TriggerPairRelay.h"

void TriggerPairRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (onEnter.Get() != nullptr)
        onEnter->Invoke(collider);
}

void TriggerPairRelay::OnTriggerExit2D(Ref<RederEngine::Collider2D> collider)
{
    if (onExit.Get() != nullptr)
        onExit->Invoke(collider);
}

REDER_CLASS_BEGIN(TriggerPairRelay, "", "TriggerPairRelay")
    REDER_FIELD(onEnter);
    REDER_FIELD(onExit);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerExit2D);
REDER_CLASS_END()
