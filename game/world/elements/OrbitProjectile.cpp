#include "game/world/elements/OrbitProjectile.h"

#include <cmath>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/GameContext.h"

using RederEngine::Vector2;
using RederEngine::Vector3;

void OrbitProjectile::ctor()
{
    ProjectileBase::ctor();
    radiusStart = 2.0f;
    radiusEnd = 1.0f;
}

void OrbitProjectile::Launch(Ref<RederEngine::Rigidbody2D> around, float angleDegrees, Vector3 shift, float life)
{
    centre = around;
    offset = shift;
    timer = life;
    lifeTotal = life;
    angle = angleDegrees * kDegreesToRadians;
    Ref<RederEngine::Transform> own = get_transform();
    const Vector2 p = OrbitPoint();
    own->set_position({p.x, p.y, own->get_position().z});
}

Vector2 OrbitProjectile::OrbitPoint()
{
    const float radius = radiusEnd + (radiusStart - radiusEnd) * (timer / lifeTotal);
    const Vector2 c = centre->get_position();
    return {c.x + std::cos(angle) * radius + offset.x, c.y + std::sin(angle) * radius + offset.y};
}

void OrbitProjectile::Update()
{
    const float dt = RederEngine::Time::get_deltaTime();
    angle += spinSpeed * dt * kDegreesToRadians;
    const Vector2 to = OrbitPoint();
    const Vector2 at = body->get_position();
    body->set_velocity({(to.x - at.x) / dt, (to.y - at.y) / dt});
    StepLife(dt);
}

void OrbitRing::ctor()
{
    spawnSignal = 1;
    count = 1;
}

void OrbitRing::Awake()
{
    live = System::Array<OrbitProjectile>::New(count);
    hitListeners = System::Array<RederEngine::Events::RederAction1<RederEngine::Component>>::New(count);
}

void OrbitRing::Forget(int32_t index)
{
    Ref<OrbitProjectile> projectile = (*live)[index];
    if (projectile && projectile->hitEvent && (*hitListeners)[index])
        projectile->hitEvent->RemoveCallback((*hitListeners)[index]);
    (*live)[index] = nullptr;
    (*hitListeners)[index] = nullptr;
}

void OrbitRing::OnProjectileHit(int32_t index)
{
    if ((*live)[index] && !(*live)[index]->piercing)
        Forget(index);
}

void OrbitRing::RecycleAll()
{
    for (int32_t i = 0; i < live->get_Length(); ++i)
        if (RederEngine::Object::OperatorBool((*live)[i]))
        {
            Ref<OrbitProjectile> projectile = (*live)[i];
            Forget(i);
            projectile->Finish();
        }
}

void OrbitRing::OnSignal(int32_t signal)
{
    if (signal == clearSignal)
    {
        RecycleAll();
        return;
    }
    if (signal != spawnSignal)
        return;
    RecycleAll();
    Ref<RederEngine::Transform> centreTransform = centre->get_transform();
    const bool mirrored = centreTransform->get_localScale().x < 0.0f;
    float at = startAngle;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<OrbitProjectile> projectile = GameContext::get_Instance()->Spawn(prefab);
        (*live)[i] = projectile;
        projectile->spinSpeed = mirrored ? -prefab->spinSpeed : prefab->spinSpeed;
        const float launchAngle = mirrored ? 180.0f - at : at;
        projectile->set_AngularVelocity(spinVelocity);
        projectile->Launch(centre, launchAngle, offset, prefab->timer);
        projectile->get_transform()->SetParent(centreTransform->get_parent(), true);
        Ref<OrbitRing> self = this;
        Ref<RederEngine::Events::RederAction1<RederEngine::Component>> listener =
            RederEngine::Events::RederAction1<RederEngine::Component>::FromLambda([self, i](Ref<RederEngine::Component>) { self->OnProjectileHit(i); });
        (*hitListeners)[i] = listener;
        projectile->hitEvent->AddCallback(listener);
        at += 360.0f / static_cast<float>(count);
    }
}

REDER_CLASS_BEGIN(OrbitProjectile, "", "OrbitProjectile")
    REDER_FIELD(centre);
    REDER_FIELD(angle);
    REDER_FIELD(spinSpeed);
    REDER_FIELD(offset);
    REDER_FIELD(lifeTotal);
    REDER_FIELD(radiusStart);
    REDER_FIELD(radiusEnd);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Launch);
    REDER_METHOD(OrbitPoint);
    REDER_METHOD(Update);
    REDER_METHOD(get_AngularVelocity);
    REDER_METHOD(set_AngularVelocity);
REDER_CLASS_END()

REDER_CLASS_BEGIN(OrbitRing, "", "OrbitRing")
    REDER_FIELD(prefab);
    REDER_FIELD(centre);
    REDER_FIELD(startAngle);
    REDER_FIELD(offset);
    REDER_FIELD(clearSignal);
    REDER_FIELD(spawnSignal);
    REDER_FIELD(count);
    REDER_FIELD(live);
    REDER_FIELD(spinVelocity);
    REDER_FIELD(hitListeners);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(OnSignal);
    REDER_METHOD(OnProjectileHit);
REDER_CLASS_END()
