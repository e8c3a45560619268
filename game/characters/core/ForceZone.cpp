#include "game/characters/core/ForceZone.h"

#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/Character.h"

void ForceZone::ApplyTo(Ref<RederEngine::Rigidbody2D> body, Ref<Character>, float dx, float dy)
{
    body->AddForce({dx * strength, dy * strength}, RederEngine::ForceMode2D::Impulse);
}

REDER_CLASS_BEGIN(ForceZone, "", "ForceZone")
    REDER_FIELD(strength);
    REDER_METHOD(ApplyTo);
REDER_CLASS_END()
