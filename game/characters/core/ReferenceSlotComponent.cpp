#include "game/characters/core/ReferenceSlotComponent.h"

#include <cmath>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedStatics.h"

REDER_CLASS_BEGIN(ReferenceSlotComponent, "", "ReferenceSlotComponent")
    REDER_FIELD(reference);
    REDER_METHOD(get_Reference);
    REDER_METHOD(set_Reference);
REDER_CLASS_END()
