#include "game/characters/core/PriorityKindSource.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/Character.h"

int32_t PriorityKindSource::get_Kind()
{
    return character->CanInterrupt(priority) ? kind : alternateKind;
}

void EventKindSource::ctor()
{
    PriorityKindSource::ctor();
    damage = 1.0f;
}

void EventKindSource::OnHit(Ref<HitInfo> report)
{
    DamageSource::OnHit(report);
    const int32_t kind = report->kind; // a hit without a report is a null reference here
    if (hitEvent)
        hitEvent->Invoke(report, kind);
}

REDER_CLASS_BEGIN(PriorityKindSource, "", "PriorityKindSource")
    REDER_FIELD(alternateKind);
    REDER_FIELD(priority);
    REDER_FIELD(character);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Kind);
    REDER_METHOD(set_Kind);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HitKindHandler, "", "HitKindHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(EventKindSource, "", "EventKindSource")
    REDER_FIELD(hitEvent);
    REDER_FIELD(damage);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnHit);
    REDER_METHOD(get_Damage);
    REDER_METHOD(set_Damage);
REDER_CLASS_END()
