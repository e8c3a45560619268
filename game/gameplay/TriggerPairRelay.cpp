#include "game/gameplay/TriggerPairRelay.h"

void TriggerPairRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (entered.Get() != nullptr)
        entered->Invoke(collider);
}

void TriggerPairRelay::OnTriggerExit2D(Ref<RederEngine::Collider2D> collider)
{
    if (exited.Get() != nullptr)
        exited->Invoke(collider);
}

REDER_CLASS_BEGIN(TriggerPairRelay, "", "TriggerPairRelay")
    REDER_FIELD(entered);
    REDER_FIELD(exited);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnTriggerExit2D);
REDER_CLASS_END()
