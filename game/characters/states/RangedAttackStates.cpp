#include "game/characters/states/RangedAttackStates.h"

#include "game/characters/core/Character.h"
#include "game/characters/core/CreatureBehaviour.h"

#include <cmath>
#include "api/core/Random.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "api/physics2d/Physics2D.h"
#include "api/core/Gizmos.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/session/context/GameContext.h"

using RederEngine::Object;
using RederEngine::Time;
using RederEngine::Vector2;
using RederEngine::Vector3;

namespace
{

float DistanceOf(Vector3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

Ref<ProjectileBase> SpawnPooledProjectile(Ref<ProjectileBase> prefab, Ref<RederEngine::Transform> parent, Vector3 position)
{
    Ref<ProjectileBase> projectile = GameContext::get_Instance()->Spawn(prefab);
    Ref<RederEngine::Transform> own = projectile->get_CachedTransform();
    own->SetParent(parent, false);
    own->set_position(position);
    projectile->timer = prefab->timer;
    projectile->onFinished = prefab->get_ReturnToPools();
    return projectile;
}

bool RangedAttackState::TryStart()
{
    if (!Object::OperatorBool(character) || !Object::OperatorBool(character->get_Target()))
        return false;
    const Vector3 eye = GetEyePoint();
    const Vector3 front = character->get_Target()->GetMidPoint();
    if (!(DistanceOf({front.x - eye.x, front.y - eye.y, front.z - eye.z}) < range))
        return false;
    Enter();
    return true;
}

void RangedAttackState::Enter()
{
    elapsed = -RederEngine::Random::Range(0.0f, maxDelay);
    character->body->PlayState(0);
}

Vector3 RangedAttackState::GetEyePoint()
{
    Vector3 p = character->get_Model()->get_position();
    p.y += eyeHeight;
    return p;
}

Vector3 RangedAttackState::GetLaunchPoint()
{
    return character->get_Model()->TransformPoint({launchOffset.x, launchOffset.y, 0.0f});
}

void RangedAttackState::OnDrawGizmos()
{
    RederEngine::Gizmos::set_color({1.0f, 0.0f, 0.0f, 1.0f});
    RederEngine::Gizmos::DrawWireSphere(GetEyePoint(), range);
    RederEngine::Gizmos::DrawSphere(GetLaunchPoint(), 0.2f);
}

void RangedAttackState::StartAttack()
{
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayStateVariant(attackAnimState);
    endTime = player->get_StateLength() - 0.025f + endExtra;
    if (Object::OperatorBool(character->get_Target()))
        character->FaceDirection(character->get_Target()->GetMidPoint().x - character->GetMidPoint().x);
}

bool RangedAttackState::UpdateState()
{
    const float previous = elapsed;
    elapsed += Time::get_deltaTime();
    if (elapsed <= 0.0f)
        return true;
    if (previous <= 0.0f)
        StartAttack();
    if (previous < fireTime && fireTime <= elapsed)
    {
        Vector3 aim;
        if (Object::OperatorBool(character->get_Target()))
            aim = character->get_Target()->GetMidPoint();
        else
        {
            // Straight ahead, three launch offsets out.
            Ref<RederEngine::Transform> model = character->get_Model();
            aim = model->get_position();
            aim.x += model->get_localScale().x < 0.0f ? -3.0f * launchOffset.x : 3.0f * launchOffset.x;
            aim.y += 3.0f * launchOffset.y;
        }
        Fire(aim.x, aim.y);
    }
    return elapsed <= endTime;
}

Ref<System::Object> RangedAttackState::TryActivateBoxed()
{
    return Box(TryActivate());
}

void ProjectileThrowState::Start()
{
    if (Object::OperatorBool(projectilePrefab))
        projectilePrefab->PrepareEffects();
}

bool ProjectileThrowState::TryActivate()
{
    if (!character->CanInterrupt(priority))
        return false;
    SetFlag(kAtTarget, true);
    character->SetState(this);
    return true;
}

void ProjectileThrowState::Enter()
{
    Ref<AnimStatePlayer> player = character->get_AnimStatePlayer();
    player->PlayState(throwAnimState, true);
    // A sequence state ends exactly at its length.
    const bool sequence = player->GetCurrentState()->mode == 4;
    endTime = player->get_StateLength() - (sequence ? 0.0f : 0.025f);
    elapsed = 0.0f;
}

bool ProjectileThrowState::UpdateState()
{
    const float previous = elapsed;
    elapsed += Time::get_deltaTime();
    if (previous < fireTime && fireTime <= elapsed)
        Fire(aimPoint.x, aimPoint.y, aimPoint.z);
    return elapsed <= endTime;
}

Ref<System::Object> ProjectileThrowState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        if (character->CanInterrupt(priority))
        {
            aimPoint = Unbox<Vector3>(value);
            SetFlag(kLocalPoint, false);
            character->SetState(this);
        }
        break;
    case 2:
    {
        const Vector3 point = Unbox<Vector3>(value);
        aimPoint = point;
        character->FaceDirection(point.x);
        AimAtLocal(std::fabs(point.x), point.y, point.z);
        break;
    }
    case 3:
    {
        const Vector3 point = Unbox<Vector3>(value);
        AimAtLocal(point.x, point.y, point.z);
        break;
    }
    default:
        TryActivate();
        break;
    }
    return nullptr;
}

void ProjectileThrowState::AimAtLocal(float x, float y, float z)
{
    if (!character->CanInterrupt(priority))
        return;
    aimPoint = {x + launchOffset.x, y + launchOffset.y, z};
    SetFlag(kLocalPoint, true);
    character->SetState(this);
}

Vector2 ProjectileThrowState::GetLaunchVelocity(Vector2 offset, float gravity)
{
    if (HasFlag(kFixedSpeed))
    {
        float time = 0.0f;
        return GameMath::SolveLaunchWithSpeed2D(offset.x, offset.y, launchSpeed, gravity, time);
    }
    const float angle = launchAngle * RederEngine::Quaternion::kDegreesToRadians;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const Vector2 v = GameMath::SolveLaunchAtAngle2D(offset.x, offset.y, sine, cosine, gravity);
    if (std::isnan(v.x) || std::isnan(v.y))
        return {cosine * launchSpeed * 0.5f, sine * launchSpeed * 0.5f};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length <= launchSpeed)
        return v;
    return {v.x * launchSpeed / length, v.y * launchSpeed / length};
}

Ref<ProjectileBase> ProjectileThrowState::Fire(float x, float y, float z)
{
    Ref<RederEngine::Transform> model = character->get_Model();
    const Vector3 launch = model->TransformPoint({launchOffset.x, launchOffset.y, 0.0f});
    Ref<ProjectileBase> projectile = SpawnPooledProjectile(projectilePrefab, model->get_parent(), launch);
    Vector3 aim{x, y, z};
    if (HasFlag(kAtTarget) && Object::OperatorBool(character->get_Target()))
        aim = character->get_Target()->GetMidPoint();
    else if (HasFlag(kLocalPoint))
        aim = model->TransformPoint(aim);
    const float gravity = RederEngine::Physics2D::get_gravity().y * projectile->get_GravityScale();
    const Vector2 v = GetLaunchVelocity({aim.x - launch.x, aim.y - launch.y}, gravity);
    projectile->SetVelocity(v.x, v.y);
    return projectile;
}

void TrackedProjectileThrowState::ctor()
{
    ProjectileThrowState::ctor();
    thrown = New<System::Collections::Generic::HashSet<ProjectileBase>>();
}

Ref<ProjectileBase> TrackedProjectileThrowState::Fire(float x, float y, float z)
{
    Ref<ProjectileBase> projectile = ProjectileThrowState::Fire(x, y, z);
    thrown->Add(projectile);
    Ref<ProjectileFinishedHandler> previous = projectile->onFinished;
    Ref<TrackedProjectileThrowState> self = this;
    projectile->onFinished = ProjectileFinishedHandler::FromLambda([self, previous](Ref<ProjectileBase> done) {
        self->thrown->Remove(done);
        if (previous)
            previous->Invoke(done);
    });
    return projectile;
}

Ref<System::Object> TrackedProjectileThrowState::HandleInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputId != kReleaseAll)
        return ProjectileThrowState::HandleInput(inputId, value);
    // Emptied first: each release removes itself from the set.
    Ref<System::Collections::Generic::List<ProjectileBase>> flying = New<System::Collections::Generic::List<ProjectileBase>>();
    for (const auto& projectile : *thrown)
        flying->Add(projectile);
    thrown->Clear();
    for (int32_t i = 0; i < flying->get_Count(); ++i)
        flying->get_Item(i)->Finish();
    return nullptr;
}

REDER_CLASS_BEGIN(RangedAttackState, "", "RangedAttackState")
    REDER_METHOD(OnDrawGizmos);
    REDER_FIELD(range);
    REDER_FIELD(attackAnimState);
    REDER_FIELD(launchOffset);
    REDER_FIELD(eyeHeight);
    REDER_FIELD(maxDelay);
    REDER_FIELD(endExtra);
    REDER_FIELD(fireTime);
    REDER_FIELD(elapsed);
    REDER_FIELD(endTime);
    REDER_METHOD(TryStart);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(Fire);
    REDER_METHOD(GetEyePoint);
    REDER_METHOD(GetLaunchPoint);
    REDER_METHOD(StartAttack);
    REDER_METHOD(HasFired);
    REDER_METHOD(HasBegun);
    REDER_METHOD(TryActivateBoxed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProjectileThrowState, "", "ProjectileThrowState")
    REDER_IMPLEMENTS(IInputReceiver);
    REDER_FIELD(projectilePrefab);
    REDER_FIELD(throwAnimState);
    REDER_FIELD(launchOffset);
    REDER_FIELD(launchSpeed);
    REDER_FIELD(launchAngle);
    REDER_FIELD(flags);
    REDER_FIELD(fireTime);
    REDER_FIELD(aimPoint);
    REDER_FIELD(elapsed);
    REDER_FIELD(endTime);
    REDER_FIELD(priority);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TryStart);
    REDER_METHOD(TryActivate);
    REDER_METHOD(Enter);
    REDER_METHOD(UpdateState);
    REDER_METHOD(get_Priority);
    REDER_METHOD(set_Priority);
    REDER_METHOD(Fire);
    REDER_METHOD(AimAtLocal);
    REDER_METHOD(HandleInput);
    REDER_METHOD(HasFired);
    REDER_METHOD(HasFlag);
    REDER_METHOD(SetFlag);
    REDER_METHOD(GetLaunchVelocity);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TrackedProjectileThrowState, "", "TrackedProjectileThrowState")
    REDER_FIELD(thrown);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Fire);
    REDER_METHOD(HandleInput);
REDER_CLASS_END()
