#include "game/characters/hero/PoundTrailEmitter.h"

#include "game/characters/core/Character.h"

#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/states/GroundPoundState.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/session/context/GameContext.h"
#include "game/characters/hero/Hero.h"

using RederEngine::Time;

bool PoundTrailEmitter::Trigger()
{
    set_enabled(true);
    lastReleaseTime = Time::get_time();
    return true;
}

void PoundTrailEmitter::Awake()
{
    set_enabled(false);
    if (RederEngine::Object::OperatorBool(projectilePrefab))
        projectilePrefab->PrepareEffects();
}

Ref<GroundPoundState> PoundTrailEmitter::get_GroundPound()
{
    return hero->groundPound;
}

void PoundTrailEmitter::Update()
{
    if (!RederEngine::Object::OperatorEquals(hero->get_Character()->get_CurrentState(), get_GroundPound()))
    {
        set_enabled(false);
        return;
    }
    if (Time::get_time() < lastReleaseTime + interval)
        return;
    // One a frame: after a pause the trail catches up by one interval at a time.
    lastReleaseTime += interval;
    Release();
}

void PoundTrailEmitter::Release()
{
    const RederEngine::Vector2 point = hero->get_BodyRigidbody()->GetRelativePoint({offset.x, offset.y});
    Ref<ProjectileBase> projectile = GameContext::get_Instance()->Spawn(projectilePrefab);
    Ref<RederEngine::Transform> own = projectile->get_CachedTransform();
    own->SetParent(hero->get_Model()->get_parent(), false);
    own->set_localPosition({point.x, point.y, 0.0f});
    projectile->timer = projectilePrefab->timer;
    projectile->SetVelocity(0.0f, 0.0f);
    if (!releaseHandler)
        releaseHandler = ProjectileFinishedHandler::Bind(Ref<PoundTrailEmitter>(this), &PoundTrailEmitter::OnProjectileReleased);
    projectile->onFinished = releaseHandler;
}

void PoundTrailEmitter::OnProjectileReleased(Ref<ProjectileBase> projectile)
{
    GameContext::get_Instance()->Recycle(projectilePrefab, projectile, GameContext::kHelperPoolSize);
}

REDER_CLASS_BEGIN(PoundTrailEmitter, "", "PoundTrailEmitter")
    REDER_IMPLEMENTS(IEffectTrigger);
    REDER_FIELD(hero);
    REDER_FIELD(interval);
    REDER_FIELD(projectilePrefab);
    REDER_FIELD(offset);
    REDER_FIELD(lastReleaseTime);
    REDER_FIELD_ACCESS(releaseHandler, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Trigger);
    REDER_METHOD(Awake);
    REDER_METHOD(Update);
    REDER_METHOD(get_GroundPound);
    REDER_METHOD(OnProjectileReleased);
REDER_CLASS_END()
