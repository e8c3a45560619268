#include "game/world/effects/ProjectileSpawners.h"

#include <cmath>
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/GameContext.h"

using RederEngine::Random;
using RederEngine::Vector3;

Ref<ProjectileBase> ProjectileSpawnerBase::Spawn(RederEngine::Vector2 velocity, Vector3 localPosition)
{
    Ref<ProjectileBase> copy = GameContext::get_Instance()->Spawn(projectile);
    Ref<RederEngine::Transform> own = copy->get_CachedTransform();
    own->SetParent(get_transform()->get_parent(), false);
    own->set_localPosition(localPosition);
    copy->timer = projectile->timer;
    copy->SetVelocity(velocity.x, velocity.y);
    copy->onFinished = projectile->get_ReturnToPools();
    return copy;
}

Vector3 ProjectileSpawnerBase::Direction(float degrees)
{
    const float radians = degrees * 0.017453292f;
    return {std::cos(radians), std::sin(radians), 0.0f};
}

void BurstSpawner::ctor()
{
    angleMin = 60.0f;
    angleMax = 120.0f;
    countMin = 1;
    countMax = 3;
    offset = 1.0f;
    speedMin = 5.0f;
    speedMax = 10.0f;
}

void BurstSpawner::Play()
{
    const int32_t n = Random::Range(countMin, countMax + 1);
    const Vector3 at = get_transform()->get_localPosition();
    for (int32_t i = 0; i < n; ++i)
    {
        const float launch = Random::Range(speedMin, speedMax);
        const Vector3 d = Direction(Random::Range(angleMin, angleMax));
        Spawn({d.x * launch, d.y * launch}, {at.x + d.x * offset, at.y + d.y * offset, at.z});
    }
}

void ArcSpawner::ctor()
{
    speed = 10.0f;
    count = 3;
    startAngle = 60.0f;
    endAngle = 120.0f;
    offset = 1.0f;
}

void ArcSpawner::Play()
{
    set_enabled(false);
    const Vector3 at = get_transform()->get_localPosition();
    float angle = startAngle;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 d = Direction(angle);
        Spawn({d.x * speed, d.y * speed}, {at.x + d.x * offset, at.y + d.y * offset, at.z});
        angle += (endAngle - startAngle) / static_cast<float>(count - 1);
    }
}

REDER_CLASS_BEGIN(ProjectileSpawnerBase, "", "ProjectileSpawnerBase")
    REDER_FIELD(projectile);
    REDER_METHOD(get_Transform);
    REDER_METHOD(Spawn);
    REDER_METHOD(Direction);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BurstSpawner, "", "BurstSpawner")
    REDER_FIELD(angleMin);
    REDER_FIELD(angleMax);
    REDER_FIELD(countMin);
    REDER_FIELD(countMax);
    REDER_FIELD(offset);
    REDER_FIELD(speedMin);
    REDER_FIELD(speedMax);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(ArcSpawner, "", "ArcSpawner")
    REDER_FIELD(speed);
    REDER_FIELD(count);
    REDER_FIELD(startAngle);
    REDER_FIELD(endAngle);
    REDER_FIELD(offset);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Rearm);
REDER_CLASS_END()
