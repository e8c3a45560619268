#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/characters/core/ProjectileBase.h"
#include "game/world/elements/LaunchRecycler.h"

class PoolSlot;

class ProjectileLauncher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ProjectileLauncher, RederEngine::MonoBehaviour);
    static constexpr int32_t kWorldAxes = 0;
    static constexpr int32_t kMirrored = 1;
    static constexpr int32_t kTurned = 2;

    // Mode 1 negates each component whose axis scale is not positive; mode 2 turns it with the
    // origin.
    static RederEngine::Vector2 LaunchVelocity(int32_t mode, RederEngine::Vector2 velocity, Ref<RederEngine::Transform> origin);
    void Start();
    void Fire(int32_t index);
    void Cancel() { set_enabled(false); }
    void Update();
    // The launched copy, or null when the entry's projectile is gone.
    Ref<ProjectileBase> Launch(const ProjectileLaunchEntry& entry);
    // Every launched copy reports its hits here.
    void OnProjectileHit(Ref<RederEngine::Component> target);
    // The first 32-bit integer field the target's class holds, bases first; 0 when it has none.
    static int32_t FirstIntegerField(Ref<RederEngine::Component> target);

    Ref<RederEngine::Transform> origin;
    int32_t velocityMode;
    Ref<System::Array<ProjectileLaunchEntry>> entries;
    Ref<ProjectileHitHandler> onProjectileHit;
    float fireTime;
    int32_t pendingIndex;

private:
    // Made once and handed to every copy, so a launch allocates nothing for it.
    Ref<ProjectileHitEvent> hitHandler;
};

struct PoolSpawnEntry
{
    float delay;
    Ref<PoolSlot> slot;
};
REDER_VALUE_TYPE(PoolSpawnEntry);

class DelayedPoolSpawner final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(DelayedPoolSpawner, RederEngine::MonoBehaviour);
    void Start();
    // An entry without delay spawns now and leaves a pending one alone.
    void Fire(int32_t index);
    void Cancel() { set_enabled(false); }
    void Update();

    Ref<System::Array<PoolSpawnEntry>> entries;
    Ref<RederEngine::Transform> origin;
    float fireTime;
    int32_t pendingIndex;

private:
    void SpawnEntry(int32_t index);
};
