// Launches pooled projectiles and hands them back, with the hit event.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/characters/core/ProjectileBase.h"

// Raised with a projectile's hit target and that target's first integer field.
class ProjectileHitHandler final : public DelegateOf<ProjectileHitHandler, void(Ref<RederEngine::Component>, int32_t)>
{
    REDER_CLASS(ProjectileHitHandler, System::MulticastDelegate);
};

struct ProjectileLaunchEntry
{
    Ref<ProjectileBase> projectile;
    RederEngine::Vector2 velocity;
    RederEngine::Vector3 localPoint;
    float delay;
};
REDER_VALUE_TYPE(ProjectileLaunchEntry);

// Hands a launched copy back to the pools of the entry's prefab.
class LaunchRecycler final : public System::Object
{
    REDER_CLASS(LaunchRecycler, System::Object);
    static constexpr int32_t kPoolLimit = 500;
    void Recycle(Ref<ProjectileBase> copy);

    ProjectileLaunchEntry entry;
};
