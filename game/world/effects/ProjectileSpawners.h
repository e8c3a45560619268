// Effects that throw pooled projectiles: a burst of a random number at random angles and speeds,
// and an arc of a fixed number spread evenly between two angles.
#pragma once
#include "game/framework/pools/EffectPart.h"
#include "game/characters/core/ProjectileBase.h"
#include "api/core/Transform.h"

// What both spawners share: the pooled template, and the copy that is thrown and comes back.
class ProjectileSpawnerBase : public EffectPart
{
    REDER_CLASS(ProjectileSpawnerBase, EffectPart);
    RederEngine::Color GetColor() override { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    Ref<RederEngine::Transform> get_Transform() { return get_transform(); }
    // A copy under the spawner's parent at a local position, launched with the template's timer.
    Ref<ProjectileBase> Spawn(RederEngine::Vector2 velocity, RederEngine::Vector3 localPosition);
    // (cos, sin, 0) of an angle in degrees.
    static RederEngine::Vector3 Direction(float degrees);

    Ref<ProjectileBase> projectile;
};

class BurstSpawner final : public ProjectileSpawnerBase
{
    REDER_CLASS(BurstSpawner, ProjectileSpawnerBase);
    void ctor();
    void Play() override;

    float angleMin;
    float angleMax;
    int32_t countMin;
    int32_t countMax;
    float offset;
    float speedMin;
    float speedMax;
};

// Plays once per enabling: Play switches it off, and it counts as playing while enabled.
class ArcSpawner final : public ProjectileSpawnerBase
{
    REDER_CLASS(ArcSpawner, ProjectileSpawnerBase);
    void ctor();
    void Play() override;
    void Stop() override { set_enabled(false); }
    void Pause() override { set_enabled(false); }
    bool IsPlaying() override { return get_enabled(); }
    void Rearm() { set_enabled(true); }

    float speed;
    int32_t count;
    float startAngle;
    float endAngle;
    float offset;
};
