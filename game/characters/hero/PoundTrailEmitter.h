// PoundTrailEmitter: while the hero's ground pound runs, releases a pooled projectile at a point
// of the body every `interval` seconds (at most one a frame), which the pools take back when it
// finishes. Triggered by the pound gear's start effect.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector3.h"
#include "game/characters/core/IEffectTrigger.h"

class GroundPoundState;
class Hero;
class ProjectileBase;
class ProjectileFinishedHandler;

class PoundTrailEmitter final : public RederEngine::MonoBehaviour, public IEffectTrigger
{
    REDER_CLASS(PoundTrailEmitter, RederEngine::MonoBehaviour);

    void ctor() { interval = 0.2f; }
    bool Trigger() override;
    void Awake();
    void Update();
    Ref<GroundPoundState> get_GroundPound();
    void OnProjectileReleased(Ref<ProjectileBase> projectile);

    Ref<Hero> hero;
    float interval;
    Ref<ProjectileBase> projectilePrefab;
    RederEngine::Vector3 offset;
    float lastReleaseTime;
    Ref<ProjectileFinishedHandler> releaseHandler;

private:
    void Release();
};
