#include "game/characters/core/GroundProbe.h"

#include "game/characters/body/CharacterBody.h"

#include <cmath>
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/hero/Hero.h"
#include "game/characters/core/JumpPhysics.h"

bool GroundProbe::HasGroundBeside(Ref<Hero> hero, float x)
{
    if (std::isnan(x))
        return false;
    const RederEngine::Vector3 front = hero->get_FrontPoint();
    if (!hero->IsGrounded())
        return false;
    const RederEngine::Vector2 normal = hero->get_CharacterBody()->groundNormal;
    return ProbeAlongGround(front.x, front.y, normal.x, normal.y, x < front.x ? kBesideDistance : -kBesideDistance);
}

bool GroundProbe::ProbeAlongGround(float px, float py, float nx, float ny, float d)
{
    return AnySolidBelow(JumpPhysics::GroundMask(), px + ny * d, py - nx * d);
}

bool GroundProbe::AnySolidBelow(int32_t mask, float x, float y)
{
    Statics& statics = StaticsOf<GroundProbe>();
    if (!statics.hits)
        statics.hits = System::Array<RederEngine::RaycastHit2D>::New(kBufferSize);
    const int32_t count = RederEngine::Physics2D::RaycastNonAlloc({x, y}, {0.0f, -1.0f}, statics.hits, kProbeDepth, mask);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<RederEngine::Collider2D> collider = (*statics.hits)[i].get_collider();
        if (RederEngine::Object::OperatorBool(collider) && !collider->get_isTrigger())
            return true;
    }
    return false;
}

REDER_CLASS_BEGIN(GroundProbe, "", "GroundProbe")
    REDER_STATICS();
    REDER_STATIC_FIELD(hits);
    REDER_METHOD(HasGroundBeside);
    REDER_METHOD(ProbeAlongGround);
    REDER_METHOD(AnySolidBelow);
REDER_CLASS_END()
