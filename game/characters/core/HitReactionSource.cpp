#include "game/characters/core/HitReactionSource.h"

#include "game/characters/core/AnimStatePlayer.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/core/Character.h"

void HitReactionSource::OnHit(Ref<HitInfo> report)
{
    DamageSource::OnHit(report);
    if (character->CanInterrupt(priority))
        character->get_AnimStatePlayer()->PlayStateVariant(reactionState);
}

REDER_CLASS_BEGIN(HitReactionSource, "", "HitReactionSource")
    REDER_FIELD(character);
    REDER_FIELD(priority);
    REDER_FIELD(reactionState);
    REDER_FIELD(damage);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnHit);
    REDER_METHOD(get_Damage);
    REDER_METHOD(set_Damage);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ValueSlotComponent, "", "ValueSlotComponent")
    REDER_FIELD(value);
    REDER_METHOD(get_Value);
    REDER_METHOD(set_Value);
    REDER_METHOD(Idle);
REDER_CLASS_END()
