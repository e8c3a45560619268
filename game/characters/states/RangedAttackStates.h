// Creatures that shoot or throw. RangedAttackState fires once per attack animation at a fixed
// moment, at the target or straight ahead; its subclasses decide the shot. ProjectileThrowState
// throws one pooled projectile on a ballistic arc at the target or at a point given by input, and
// TrackedProjectileThrowState can call its projectiles in flight back at once.
#pragma once
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedHashSet.h"
#include "game/characters/states/CharacterState.h"
#include "game/session/wiring/IInputReceiver.h"

class ProjectileBase;

// A projectile of the prefab from the shared pools, under `parent` at `position`, with the
// prefab's flight time; it goes back to the pools when it finishes.
Ref<ProjectileBase> SpawnPooledProjectile(Ref<ProjectileBase> prefab, Ref<RederEngine::Transform> parent, RederEngine::Vector3 position);

class RangedAttackState : public CharacterState
{
    REDER_CLASS(RangedAttackState, CharacterState);

    bool TryStart() override;
    void Enter() override;
    bool UpdateState() override;
    virtual void Fire(float x, float y) = 0;
    RederEngine::Vector3 GetEyePoint();
    RederEngine::Vector3 GetLaunchPoint();
    // Red: the range around the eye point and the launch point.
    void OnDrawGizmos();
    void StartAttack();
    bool HasFired() const { return fireTime <= elapsed; }
    bool HasBegun() const { return elapsed > 0.0f; }
    Ref<System::Object> TryActivateBoxed();

    float range;
    int32_t attackAnimState;
    RederEngine::Vector2 launchOffset;
    float eyeHeight;
    float maxDelay;
    float endExtra;
    float fireTime;
    float elapsed;
    float endTime;
};

class ProjectileThrowState : public CharacterState, public IInputReceiver
{
    REDER_CLASS(ProjectileThrowState, CharacterState);
    static constexpr int32_t kFixedSpeed = 1;
    static constexpr int32_t kLocalPoint = 16;
    static constexpr int32_t kAtTarget = 32;

    void ctor() { launchAngle = 30.0f; }
    void Start() override;
    bool TryStart() override { return false; }
    bool TryActivate() override;
    void Enter() override;
    bool UpdateState() override;
    int32_t get_Priority() override { return priority; }
    void set_Priority(int32_t value) override { priority = value; }
    virtual Ref<ProjectileBase> Fire(float x, float y, float z);
    void AimAtLocal(float x, float y, float z);
    // 1 a world point, 2 a point ahead of the facing, 3 a local point (boxed 3D vectors); any
    // other id throws at the target.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;
    bool HasFired() const { return elapsed >= fireTime; }
    bool HasFlag(int32_t bits) const { return (flags & bits) != 0; }
    void SetFlag(int32_t bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }
    RederEngine::Vector2 GetLaunchVelocity(RederEngine::Vector2 offset, float gravity);

    Ref<ProjectileBase> projectilePrefab;
    int32_t throwAnimState;
    RederEngine::Vector2 launchOffset;
    float launchSpeed;
    float launchAngle;
    int32_t flags;
    float fireTime;
    RederEngine::Vector3 aimPoint;
    float elapsed;
    float endTime;
    int32_t priority;
};

class TrackedProjectileThrowState final : public ProjectileThrowState
{
    REDER_CLASS(TrackedProjectileThrowState, ProjectileThrowState);
    static constexpr int32_t kReleaseAll = 64;

    void ctor();
    Ref<ProjectileBase> Fire(float x, float y, float z) override;
    // 64 releases every projectile in flight.
    Ref<System::Object> HandleInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<System::Collections::Generic::HashSet<ProjectileBase>> thrown;
};
