// CameraDirector: the level's companion of the camera service. It keeps the camera zone in force
// (the highest priority requested within the last few frames), turns it into camera settings, and
// owns the camera's modifier: the zone's own modifier first, then the running shakes.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/world/camera/CameraZone.h"
#include "game/framework/timing/TimerService.h"
#include "game/world/camera/ShakeEnvelope.h"

class CameraEffect
{
    REDER_INTERFACE(CameraEffect);
    virtual bool IsFinished() = 0;
    // The new state position.
    virtual RederEngine::Vector3 Apply(Ref<CameraState> state) = 0;
};

// A triangle wave from 0 rising to 1 a quarter period in, between -1 and 1, times the envelope.
float ShakeWave(float elapsed, float frequency, float duration, const Ref<ShakeEnvelope>& envelope);

class PositionShake final : public System::Object, public CameraEffect
{
    REDER_CLASS(PositionShake, System::Object);
    void Set(float seconds, RederEngine::Vector3 size, float cycles, Ref<ShakeEnvelope> fade);
    bool IsFinished() override { return elapsed >= duration; }
    // The offset acts per sixtieth of a second of scaled time; the camera's damping pulls it back.
    RederEngine::Vector3 Apply(Ref<CameraState> state) override;

    float duration;
    RederEngine::Vector3 amplitude;
    Ref<ShakeEnvelope> envelope;
    float elapsed;
    float frequency;
};

class RotationShake final : public System::Object, public CameraEffect
{
    REDER_CLASS(RotationShake, System::Object);
    void Set(float seconds, float degrees, float cycles, Ref<ShakeEnvelope> fade);
    bool IsFinished() override { return elapsed >= duration; }
    // Rotates about z; back to the identity on the frame that reaches the duration.
    RederEngine::Vector3 Apply(Ref<CameraState> state) override;

    float duration;
    float angle; // degrees about z
    Ref<ShakeEnvelope> envelope;
    float elapsed;
    float frequency;
};

class CameraDirector final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraDirector, RederEngine::MonoBehaviour);
    static constexpr int32_t kHoldFrames = 4;

    static Ref<CameraDirector> Create(Ref<RederEngine::Transform> parent, float distance);
    void Init(Ref<RederEngine::Transform> parent, float distance);
    void Start();
    // The tick and the rumble timers (on unscaled time).
    void Update();
    // Rumbles still running stop with the director.
    void OnDestroy();
    // Asking for no zone changes nothing.
    void RequestZone(Ref<CameraZone> zone);
    Ref<CameraZone> get_CurrentZone() { return currentZone; }
    Ref<CameraZone> get_Zone() { return currentZone; }
    void SetZone(Ref<CameraZone> zone);
    void Tick();
    void ApplyEffects(Ref<CameraState> state);
    void AddEffect(Ref<CameraEffect> effect);
    void ShakePosition(float duration, float frequency, RederEngine::Vector3 amplitude);
    void ShakeLevel(float duration, float frequency, RederEngine::Vector3 amplitude);
    void ShakeRotation(float duration, float frequency, float angle);
    float LinearFade(float t, float duration, float power) { return (void)duration, (void)power, 1.0f - t; }
    void CopyZonePosition();
    void ResetToDefaults();

    Ref<TimerService> timers;
    bool snapPending;
    Ref<CameraZone> currentZone;
    Ref<RederEngine::Transform> cachedTransform;
    int32_t holdFrames;
    float defaultDistance;
    Ref<System::Collections::Generic::List<CameraEffect>> effects;
    Ref<PositionShake> elementShake;
    Ref<PositionShake> levelShake;
    Ref<RotationShake> rotationShake;

private:
    // A shake asked for again while it runs restarts in place, listed once.
    void AddOnce(Ref<CameraEffect> effect);
    void StartRumble(float duration);
};
