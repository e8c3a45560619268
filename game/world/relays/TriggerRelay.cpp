#include "game/world/relays/TriggerRelay.h"

void TriggerRelay::OnTriggerEnter2D(Ref<RederEngine::Collider2D> collider)
{
    if (onTrigger.Get() != nullptr)
        onTrigger->Invoke(collider);
}

REDER_CLASS_BEGIN(TriggerRelay, "", "TriggerRelay")
    REDER_FIELD(onTrigger);
    REDER_METHOD(OnTriggerEnter2D);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColliderEvent, "", "ColliderEvent")
REDER_CLASS_END()
