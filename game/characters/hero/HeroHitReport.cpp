#include "game/characters/hero/HeroHitReport.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include <cmath>
#include <limits>
#include "api/core/Debug.h"
#include "api/core/DelegateField.h"
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Mathf.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "game/characters/hero/Hero.h"

using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;
DamageCause DamageCause::Make(int32_t kind)
{
    return {kind, Str(kText)};
}

REDER_VALUE_TYPE_BEGIN(DamageCause, "", "DamageCause")
    REDER_FIELD(kind);
    REDER_FIELD(text);
    REDER_METHOD(Make);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(TakeDamageParams, "", "TakeDamageParams")
    REDER_FIELD(chr);
    REDER_FIELD(source);
    REDER_FIELD(amount);
REDER_VALUE_TYPE_END()
REDER_VALUE_TYPE_BEGIN(HeroHitReport, "", "HeroHitReport")
    REDER_FIELD(hero);
    REDER_FIELD(kind);
    REDER_FIELD(text);
    REDER_FIELD(fatal);
    REDER_FIELD(flag2);
    REDER_FIELD(value);
REDER_VALUE_TYPE_END()
REDER_CLASS_BEGIN(HeroHitHandler, "", "HeroHitHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()
