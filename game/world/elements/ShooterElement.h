// Puts an animated shooter into the level that fires pooled projectiles along its up direction in
// a repeating rhythm of intervals; the look and the projectile come from a shared settings record.
#pragma once
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class AnimStatePlayer;
class GameContext;
class ProjectileBase;
class WaitAction;

class ShooterElement;

class ShooterSettings final : public System::Object
{
    REDER_CLASS(ShooterSettings, System::Object);
    Ref<AnimStatePlayer> visualPrefab;
    Ref<RederEngine::Object> returnPoolKey;
    Ref<ProjectileBase> projectilePrefab;
    float fireDelay;
    float muzzleDistance;
};

class ShooterSettingsHolder final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ShooterSettingsHolder, RederEngine::MonoBehaviour);
    Ref<ShooterSettings> settings;
};

// One shot between its start and its launch: whether the rapid pose ends after it.
class PendingShot final : public System::Object
{
    REDER_CLASS(PendingShot, System::Object);
    void Launch();
    Ref<ShooterElement> shooter;
    bool endRapid;
};

class ShooterElement : public TargetedElement
{
    REDER_CLASS(ShooterElement, TargetedElement);
    static constexpr int32_t kProjectileLayer = 15;
    static constexpr int32_t kRecycleCapacity = 10;
    static constexpr int32_t kProjectilePoolSize = 500;
    static constexpr int32_t kRapidState = 2;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Recycle(Ref<RederEngine::Object> object);
    Ref<ShooterSettings> get_Settings();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::Transform> GetReference(Ref<LevelSpace> space);
    RederEngine::Vector3 GetWorldPoint(Ref<LevelSpace> space);
    void SetWorldPoint(Ref<LevelSpace> space, RederEngine::Vector3 point);
    RederEngine::Quaternion GetWorldRotation(Ref<LevelSpace> space);
    void SetWorldRotation(Ref<LevelSpace> space, RederEngine::Quaternion rotation);
    // The shooter's pose through the element base is its anchor's.
    RederEngine::Vector3 GetSpacePosition(Ref<LevelSpace> space) override { return GetWorldPoint(space); }
    void SetSpacePosition(Ref<LevelSpace> space, RederEngine::Vector3 value) override { SetWorldPoint(space, value); }
    RederEngine::Quaternion GetSpaceRotation(Ref<LevelSpace> space) override { return GetWorldRotation(space); }
    void SetSpaceRotation(Ref<LevelSpace> space, RederEngine::Quaternion value) override { SetWorldRotation(space, value); }
    void ApplyPose(Ref<RederEngine::Transform> transform);
    Ref<AnimStatePlayer> CreateVisual(Ref<RederEngine::Transform> parent);
    Ref<RederEngine::Transform> CreateVisualTransform(Ref<RederEngine::Transform> parent);
    void StopPending();
    static void ApplyFlip(Ref<RederEngine::Transform> transform, bool flipped);
    void Update();
    void Shoot();
    // Whether the rapid pose ends after this shot; starts it when the next shot comes first.
    bool RapidCheck();
    void EndRapid();
    void Fire();
    void ReturnProjectile(Ref<ProjectileBase> projectile);

    float timer;
    float cyclePause;
    Ref<System::Array<float>> intervals;
    float initialDelay;
    float speed;
    int32_t step;
    RederEngine::Vector3 localPosition;
    RederEngine::Quaternion localRotation;
    Ref<AnimStatePlayer> visual;
    Ref<ShooterSettings> settings;
    Ref<ShooterSettingsHolder> settingsHolder;
    Ref<ObjectOperationsElement> anchor;
    bool rapid;
    Ref<GameContext> gameContext;
    Ref<LevelRuntime> levelRuntime;
    bool flip;
    Ref<WaitAction> pendingWait;

private:
    Ref<RederEngine::Transform> VisualTransform();
    void PlayPoseOfRapidState(int32_t variant);
};
