#include "game/characters/body/DamageSource.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/kinds/HitInfo.h"


REDER_CLASS_BEGIN(DamageSource, "", "DamageSource")
    REDER_FIELD(kind);
    REDER_METHOD(get_Kind);
    REDER_METHOD(set_Kind);
    REDER_METHOD(get_Damage);
    REDER_METHOD(set_Damage);
    REDER_METHOD(OnHit);
REDER_CLASS_END()

REDER_CLASS_BEGIN(IDamageReceiver, "", "IDamageReceiver")
    REDER_METHOD(OnDamageSourceGone);
    REDER_METHOD(ReportDamage);
REDER_CLASS_END()
