#include "game/characters/core/ReferenceSlotComponent.h"
#include "game/characters/core/GroundProbe.h"
#include "game/characters/core/RotationFollower.h"
#include "game/characters/core/EnableSwitch.h"

#include <cmath>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/core/HeroHitReport.h"
#include "game/characters/core/Hero.h"
#include "game/characters/core/JumpPhysics.h"
#include "game/characters/body/CharacterBody.h"

REDER_CLASS_BEGIN(ReferenceSlotComponent, "", "ReferenceSlotComponent")
    REDER_FIELD(reference);
    REDER_METHOD(get_Reference);
    REDER_METHOD(set_Reference);
REDER_CLASS_END()
