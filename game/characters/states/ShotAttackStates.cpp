#include "game/characters/states/ShotAttackStates.h"

#include "game/characters/core/Character.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/framework/kinds/ObjectKindTable.h"

using RederEngine::Object;
using RederEngine::Vector2;

namespace
{
constexpr float kArcCosine = 0.81915206f;
constexpr float kArcSine = 0.57357645f;
constexpr float kArcTangent = 0.70020753f;
} // namespace

void SingleShotAttackState::Start()
{
    if (Object::OperatorBool(projectilePrefab))
        projectilePrefab->PrepareEffects();
}

void SingleShotAttackState::Fire(float x, float y)
{
    const RederEngine::Vector3 launch = GetLaunchPoint();
    Ref<ProjectileBase> projectile = SpawnPooledProjectile(projectilePrefab, character->get_Model()->get_parent(), launch);
    const Vector2 v = GetLaunchVelocity(x - launch.x, y - launch.y);
    projectile->SetVelocity(v.x, v.y);
    projectile->get_gameObject()->set_layer(ObjectKindTable::kDamageSourceLayer);
}

Vector2 SingleShotAttackState::GetFlatVelocity()
{
    return character->get_Model()->get_localScale().x < 0.0f ? Vector2{launchSpeed, 0.0f} : Vector2{-launchSpeed, 0.0f};
}

Vector2 SingleShotAttackState::GetStraightVelocity(float dx, float dy)
{
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f)
        return {0.0f, 0.0f};
    return {dx / length * launchSpeed, dy / length * launchSpeed};
}

Vector2 SingleShotAttackState::GetLaunchVelocity(float dx, float dy)
{
    if (launchSpeed < 0.0f)
        return GetFlatVelocity();
    Ref<RederEngine::Rigidbody2D> prefabBody = projectilePrefab->get_Body();
    if (Object::OperatorBool(prefabBody) && prefabBody->get_gravityScale() == 0.0f)
        return GetStraightVelocity(dx, dy);
    Vector2 v = GameMath::SolveLaunchAtAngle2D(dx, dy, kArcSine, kArcCosine, RederEngine::Physics2D::get_gravity().y);
    if (std::isnan(v.x) || std::isnan(v.y))
        v = {range, range * kArcTangent};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > launchSpeed)
        v = {v.x * launchSpeed / length, v.y * launchSpeed / length};
    if ((v.x > 0.0f) != (character->get_Model()->get_localScale().x > 0.0f))
        v.x = -v.x;
    return v;
}

void BurstShotAttackState::ctor()
{
    maxShots = 3;
    minShots = 3;
}

void BurstShotAttackState::Start()
{
    SingleShotAttackState::Start();
    DrawShots();
}

void BurstShotAttackState::DrawShots()
{
    shotsLeft = RederEngine::Random::Range(minShots, maxShots + 1);
}

void BurstShotAttackState::Fire(float x, float y)
{
    SingleShotAttackState::Fire(x, y);
    if (--shotsLeft > 0)
        return;
    // Back to waiting: the next cycle starts after the pause, within this state.
    elapsed = -burstPause;
    DrawShots();
}

void FanShotAttackState::ctor()
{
    shotCount = 3;
    startAngle = -35.0f;
    endAngle = 35.0f;
}

void FanShotAttackState::Fire(float x, float y)
{
    // One shot needs no step (it would divide by zero).
    const float step = shotCount > 1 ? (endAngle - startAngle) / static_cast<float>(shotCount - 1) : 0.0f;
    for (int32_t i = 0; i < shotCount; ++i)
    {
        const float angle = (startAngle + static_cast<float>(i) * step) * RederEngine::Quaternion::kDegreesToRadians;
        StaticsOf<FanShotAttackState>().pendingVelocity = {std::cos(angle) * launchSpeed, std::sin(angle) * launchSpeed};
        SingleShotAttackState::Fire(x, y);
    }
}

Vector2 FanShotAttackState::GetLaunchVelocity(float, float)
{
    return StaticsOf<FanShotAttackState>().pendingVelocity;
}

REDER_CLASS_BEGIN(SingleShotAttackState, "", "SingleShotAttackState")
    REDER_FIELD(launchSpeed);
    REDER_FIELD(projectilePrefab);
    REDER_METHOD(Fire);
    REDER_METHOD(GetLaunchVelocity);
    REDER_METHOD(GetFlatVelocity);
    REDER_METHOD(GetStraightVelocity);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BurstShotAttackState, "", "BurstShotAttackState")
    REDER_FIELD(maxShots);
    REDER_FIELD(minShots);
    REDER_FIELD(burstPause);
    REDER_FIELD(shotsLeft);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Fire);
    REDER_METHOD(DrawShots);
REDER_CLASS_END()

REDER_CLASS_BEGIN(FanShotAttackState, "", "FanShotAttackState")
    REDER_STATICS();
    REDER_STATIC_FIELD(pendingVelocity);
    REDER_FIELD(shotCount);
    REDER_FIELD(startAngle);
    REDER_FIELD(endAngle);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Fire);
    REDER_METHOD(GetLaunchVelocity);
REDER_CLASS_END()
