#include "game/characters/core/EnableSwitch.h"

#include <cmath>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedStatics.h"

Ref<System::Object> EnableSwitch::OnValue(int32_t, Ref<System::Object> value)
{
    set_enabled(RederEngine::Mathf::RoundHalfEvenToInteger(Unbox<float>(value)) != 0);
    return nullptr;
}

REDER_CLASS_BEGIN(EnableSwitch, "", "EnableSwitch")
    REDER_METHOD(OnValue);
REDER_CLASS_END()
