#include "game/world/effects/StickyProjectile.h"

#include "game/world/effects/ColorFadeGroup.h"

#include <algorithm>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Collider2D.h"
#include "api/physics2d/Collision2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Object;
using RederEngine::Vector3;

void StickyProjectile::Fly()
{
    if (timer <= 0.0f)
        return;
    timer -= RederEngine::Time::get_deltaTime();
    if (timer > 0.0f)
    {
        Orient();
        return;
    }
    SpawnImpact();
    body->set_simulated(false);
}

void StickyProjectile::UpdateStuck()
{
    if (timer > 0.0f)
        return;
    timer -= RederEngine::Time::get_deltaTime();
    if (timer >= -stickDuration && Object::OperatorBool(stuckTo) && stuckTo->get_gameObject()->get_activeInHierarchy())
    {
        const float remaining = stickDuration + timer;
        if (remaining < kFadeTime)
            SetOpacity(remaining / kFadeTime);
        Ref<RederEngine::Transform> own = get_CachedTransform();
        own->set_position(stuckTo->TransformPoint(localHit));
        Vector3 up = stuckTo->TransformDirection(localUp);
        if (stuckTo->get_localScale().x < 0.0f)
            up.x = -up.x;
        own->set_upDirection(up);
        return;
    }
    body->set_simulated(true);
    SetOpacity(1.0f);
    Finish();
}

void StickyProjectile::OnHitTrigger(Ref<RederEngine::Collider2D> other)
{
    if (other->get_isTrigger() || (hitLayers & (1 << other->get_gameObject()->get_layer())) == 0)
        return;
    // The flight ends within the next step.
    timer = std::min(timer, RederEngine::Time::get_deltaTime() * 1.5f);
    StickTo(other->get_transform());
}

void StickyProjectile::Hit(Ref<RederEngine::Component> other)
{
    SpawnImpact();
    body->set_simulated(false);
    timer = 0.0f;
    StickTo(other->get_transform());
}

void StickyProjectile::OnCollisionEnter2D(Ref<RederEngine::Collision2D> collision)
{
    // Landed or released, it has nothing more to stick to.
    if (timer <= 0.0f)
        return;
    if (Ref<RederEngine::Collider2D> other = collision->get_collider(); Object::OperatorBool(other))
        Hit(other);
}

void StickyProjectile::StickTo(Ref<RederEngine::Transform> target)
{
    stuckTo = target;
    Ref<RederEngine::Transform> own = get_CachedTransform();
    localHit = target->InverseTransformPoint(own->get_position());
    localUp = target->InverseTransformDirection(own->get_upDirection());
    if (target->get_localScale().x < 0.0f)
        localUp.x = -localUp.x;
}

void StickyProjectile::SetOpacity(float opacity)
{
    if (Object::OperatorBool(fader))
        fader->SetFade(opacity);
}

REDER_CLASS_BEGIN(StickyProjectile, "", "StickyProjectile")
    REDER_FIELD(stickDuration);
    REDER_FIELD(fader);
    REDER_FIELD(stuckTo);
    REDER_FIELD(localHit);
    REDER_FIELD(localUp);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(Update);
    REDER_METHOD(Fly);
    REDER_METHOD(UpdateStuck);
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(OnHitTrigger);
    REDER_METHOD(Hit);
    REDER_METHOD(OnCollisionEnter2D);
    REDER_METHOD(StickTo);
REDER_CLASS_END()
