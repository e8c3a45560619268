#include "game/characters/core/ProjectileBase.h"

#include <algorithm>
#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Renderer.h"
#include "api/core/Time.h"
#include "api/physics2d/Collider2D.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/pools/PrefabPool.h"
#include "game/session/context/GameContext.h"
#include "game/framework/pools/PoolSlot.h"
#include "game/framework/kinds/HitInfo.h"

using RederEngine::Object;

void ProjectileBase::ctor()
{
    hitLayers = 129;
    expireMask = 129;
    speedFactor = 1.0f;
    hitEvent = New<ProjectileHitEvent>();
}

Ref<RederEngine::Transform> ProjectileBase::get_CachedTransform()
{
    if (!Object::OperatorBool(cachedTransform))
        cachedTransform = get_transform();
    return cachedTransform;
}

void ProjectileBase::SetVelocity(float x, float y)
{
    if (Object::OperatorBool(body))
        body->set_velocity({x, y});
    Orient();
}

RederEngine::Vector2 ProjectileBase::get_Velocity()
{
    return Object::OperatorBool(body) ? body->get_velocity() : RederEngine::Vector2{0.0f, 0.0f};
}

void ProjectileBase::Orient()
{
    const RederEngine::Vector2 v = get_Velocity();
    if (orientation == kRotateAlongVelocity)
    {
        if (Object::OperatorBool(body))
            body->set_rotation(std::atan2(v.y, v.x) * 57.29578f);
        return;
    }
    Ref<RederEngine::Transform> own = get_CachedTransform();
    RederEngine::Vector3 scale = own->get_localScale();
    if (v.x * scale.x < 0.0f)
    {
        scale.x = -scale.x;
        own->set_localScale(scale);
    }
}

void ProjectileBase::SpawnImpact()
{
    if (!Object::OperatorBool(renderer) || !renderer->get_isVisible() || !impactPool)
        return;
    Ref<RederEngine::Transform> own = get_CachedTransform();
    // The pool places its copies by local position under the parent they share.
    const RederEngine::Vector3 at = own->get_localPosition();
    Ref<PooledEffect> impact = impactPool->Spawn(own->get_parent(), at.x, at.y, at.z);
    if (!Object::OperatorBool(impact))
        return;
    Ref<RederEngine::Transform> placed = impact->get_transform();
    if (orientation == kRotateAlongVelocity)
    {
        placed->set_localRotation(own->get_localRotation());
        return;
    }
    RederEngine::Vector3 scale = placed->get_localScale();
    if ((scale.x < 0.0f) != (own->get_localScale().x < 0.0f))
    {
        scale.x = -scale.x;
        placed->set_localScale(scale);
    }
}

void ProjectileBase::Finish()
{
    if (!onFinished)
        return;
    Ref<ProjectileFinishedHandler> callback = onFinished;
    timer = -1.0f;
    onFinished = nullptr;
    callback->Invoke(this);
}

void ProjectileBase::PrepareEffects()
{
    if (impactPool)
        impactPool->Prepare();
}

Ref<ProjectileFinishedHandler> ProjectileBase::get_ReturnToPools()
{
    if (!returnToPools)
        returnToPools = ProjectileFinishedHandler::Bind(Ref<ProjectileBase>(this), &ProjectileBase::ReturnToPools);
    return returnToPools;
}

void ProjectileBase::ReturnToPools(Ref<ProjectileBase> copy)
{
    GameContext::get_Instance()->Recycle(this, copy, GameContext::kHelperPoolSize);
}

void ProjectileBase::Update()
{
    StepLife(RederEngine::Time::get_deltaTime());
}

void ProjectileBase::StepLife(float deltaTime)
{
    if (timer > 0.0f)
    {
        timer -= deltaTime;
        if (timer <= 0.0f)
        {
            Recycle();
            return;
        }
    }
    Orient();
}

void ProjectileBase::OnHit(Ref<RederEngine::Component> target)
{
    if (hitEvent)
        hitEvent->Invoke(target);
    if (!piercing)
        Recycle();
}

void ProjectileBase::OnHit(Ref<HitInfo> info)
{
    Ref<RederEngine::Component> target;
    if (info)
        target = As<RederEngine::Component>(info->body);
    OnHit(target);
}

void ProjectileBase::OnTriggerEnter2D(Ref<RederEngine::Collider2D> other)
{
    if (other->get_isTrigger() || (expireMask & (1 << other->get_gameObject()->get_layer())) == 0)
        return;
    timer = std::min(timer, RederEngine::Time::get_deltaTime() * kExpireFrames);
}

REDER_CLASS_BEGIN(ProjectileHitEvent, "", "ProjectileHitEvent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProjectileFinishedHandler, "", "ProjectileFinishedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ProjectileBase, "", "ProjectileBase")
    REDER_FIELD(body);
    REDER_FIELD(timer);
    REDER_FIELD(onFinished);
    REDER_FIELD(orientation);
    REDER_FIELD(renderer);
    REDER_FIELD(impactPool);
    REDER_FIELD(cachedTransform);
    REDER_FIELD(hitLayers);
    REDER_FIELD_ACCESS(returnToPools, kFieldPrivate);
    REDER_FIELD(speedFactor);
    REDER_FIELD(piercing);
    REDER_FIELD(hitEvent);
    REDER_FIELD(expireMask);
    REDER_FIELD(owner);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_CachedTransform);
    REDER_METHOD(get_Body);
    REDER_METHOD(get_GravityScale);
    REDER_METHOD(SetVelocity);
    REDER_METHOD(get_Velocity);
    REDER_METHOD(Orient);
    REDER_METHOD(SpawnImpact);
    REDER_METHOD(Finish);
    REDER_METHOD(PrepareEffects);
    REDER_METHOD(get_ReturnToPools);
    REDER_METHOD(ReturnToPools);
    REDER_METHOD(set_GravityScale);
    REDER_METHOD(get_Lifetime);
    REDER_METHOD(set_Lifetime);
    REDER_METHOD(get_SpeedFactor);
    REDER_METHOD(set_SpeedFactor);
    REDER_METHOD(Update);
    REDER_METHOD(StepLife);
    REDER_METHOD_SIGNATURE(OnHit, void(Ref<RederEngine::Component>));
    REDER_METHOD(OnTriggerEnter2D);
    REDER_METHOD(Recycle);
    REDER_METHOD(OnLaunched);
REDER_CLASS_END()
