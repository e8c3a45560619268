// CameraService: the game's camera component on the main camera's object. Once a frame it moves
// the camera toward a desired position (a stored point, or the target with a look-ahead lead),
// damped frame-rate independently, lets one modifier rewrite the result and clamps the view into
// the world bounds. IntroSettings rides along in this header for its callers.
#pragma once
#include "api/core/Camera.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/Transform.h"
#include "api/core/math/Rect.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/world/camera/CameraState.h"

class CameraService;

class CameraUpdateHandler final : public DelegateOf<CameraUpdateHandler, void(Ref<CameraService>)>
{
    REDER_CLASS(CameraUpdateHandler, System::MulticastDelegate);
};

class CameraService final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraService, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<CameraService> instance;
    };
    static constexpr float kReferenceAspect = 1.5f;
    static constexpr float kViewHeightFactor = -1.1547005f; // -2 tan 30°

    void ctor();
    // The live instance; else the one on the main camera or an ancestor, added to the main camera
    // when it has none. Without a main camera (headless hosts) it lives on an object of its own.
    static Ref<CameraService> get_Instance();
    Ref<RederEngine::Camera> get_Camera();
    Ref<RederEngine::Transform> get_CachedTransform();
    void Awake();
    void LateUpdate() { UpdateCamera(); }
    // Transparency sorted orthographically; squeeze halves the projection horizontally.
    static void ConfigureCamera(Ref<RederEngine::Camera> camera, bool squeeze);

    // A target lost rests the camera where it is.
    void SetTarget(Ref<RederEngine::Transform> value);
    // The camera's local position as a stored position that keeps it there.
    RederEngine::Vector3 RestingPosition();
    Ref<RederEngine::Transform> get_Target() { return target; }
    void StopFollowing();
    void SetFixedPosition(RederEngine::Vector3 position, RederEngine::Vector3 smoothingValues);
    void SetFixedPosition(RederEngine::Vector3 position);
    void FollowTarget(float x, float y, float z, float lead);
    // NaN components take the defaults.
    void SetSmoothing(float x, float y, float z);
    void SetSmoothing(RederEngine::Vector3 values) { SetSmoothing(values.x, values.y, values.z); }
    RederEngine::Vector3 get_StoredPosition() { return storedPosition; }
    void set_StoredPosition(RederEngine::Vector3 value) { storedPosition = value; }
    Ref<CameraModifier> get_Modifier() { return modifier; }
    void set_Modifier(Ref<CameraModifier> value) { modifier = value; }
    RederEngine::Vector3 get_LocalPosition() { return get_CachedTransform()->get_localPosition(); }
    void set_LocalPosition(RederEngine::Vector3 value) { get_CachedTransform()->set_localPosition(value); }
    void add_AfterUpdate(Ref<CameraUpdateHandler> handler);
    void remove_AfterUpdate(Ref<CameraUpdateHandler> handler);
    void SnapToTarget();
    // A moved world: the camera, the stored point and the velocity's reference move with it.
    void Shift(RederEngine::Vector3 delta);
    void SetConfiguredMode() { followMode = 1; }
    void SetDefaultMode() { followMode = 0; }
    void ToggleMode() { followMode = followMode == 1 ? 0 : 1; }
    bool IsDefaultMode() { return followMode == 0; }
    // Following the target in the configured mode, which the camera director's zones steer; a
    // fixed position the world map left behind is dropped.
    void SetAutomatic()
    {
        SetConfiguredMode();
        fixedPosition = 0;
    }

    void SetBounds(RederEngine::Rect limits);
    RederEngine::Rect get_Bounds() { return RederEngine::Rect::FromMinMax(boundsMin.x, boundsMin.y, boundsMax.x, boundsMax.y); }
    RederEngine::Vector2 GetHalfExtentsAtDepth(float depth);
    RederEngine::Vector2 GetHalfExtentsAtPlane(float worldZ);
    RederEngine::Vector2 GetHalfExtents() { return GetHalfExtentsAtPlane(0.0f); }
    RederEngine::Rect GetViewRect(float worldZ);
    RederEngine::Vector3 ClampToBounds(RederEngine::Vector3 position, RederEngine::Vector2 half);

    float get_ReferenceAspect() { return kReferenceAspect; }
    // Width over height of the camera's part of the screen.
    float ScreenAspect();
    // A screen narrower than 3:2 pulls the camera back so that the visible width stays.
    float AspectCorrectDepth(float z);
    float UncorrectDepth(float z);
    float get_EffectiveDepth() { return UncorrectDepth(get_CachedTransform()->get_position().z); }
    static float AspectCorrect(float value, float aspect) { return aspect >= kReferenceAspect ? value : value * kReferenceAspect / aspect; }

    // Closes the fraction s of the gap per sixtieth of a second of scaled time.
    static float Damp(float current, float target, float s);
    static float SpringStep(float& velocity, float current, float target, float damping, float stiffness);
    static RederEngine::Vector2 SpringStep(RederEngine::Vector2& velocity, RederEngine::Vector2 current, RederEngine::Vector2 target, float damping, float stiffness);

    RederEngine::Vector3 ComputeDesiredPosition();
    RederEngine::Vector3 ComputeFollowPosition(float distance, RederEngine::Vector2 offset);
    void UpdateCamera();
    void ApplyPosition(bool snapped, RederEngine::Vector3 position, RederEngine::Vector3 rawTarget);
    void TrackTargetVelocity();
    // Developer mode: the arrow keys, I and O move the camera (with the right modifier held), the
    // pad's right stick pans it, R or the pad's control 10 puts it back at the origin.
    void UpdateManualControl();

    // The framework's own: a replayed position and velocity, a snap to it, and the black
    // background the intro shows (clear flags below 0 are kept).
    void SetPosition(RederEngine::Vector3 position, RederEngine::Vector3 velocity);
    void SetLocalPosition(float x, float y, float z);
    void Refresh();
    void SetBackground(int32_t clearFlags, bool black);
    // The black background's opacity, 1 = opaque (the intro's fade).
    void SetBackgroundAlpha(float alpha);

    RederEngine::Vector3 storedPosition;
    float followDistance;
    RederEngine::Vector2 boundsMin;
    RederEngine::Vector2 boundsMax;
    float viewHeightFactor;
    float defaultDistance;
    Ref<CameraModifier> modifier;
    RederEngine::Vector2 leadScale;
    RederEngine::Vector2 leadMax;
    int32_t fixedPosition; // 0 or 1
    int32_t followMode;    // 0 default, 1 configured
    Ref<System::Array<RederEngine::Camera>> extraCameras;
    Ref<RederEngine::Transform> previousTarget;
    RederEngine::Vector2 lastTargetPosition;
    RederEngine::Vector2 targetVelocity;
    RederEngine::Vector2 leadOffset;
    float leadFactor;
    Ref<CameraState> state;
    Ref<RederEngine::Camera> camera;
    Ref<RederEngine::Transform> target;
    RederEngine::Vector2 followOffset;
    RederEngine::Vector2 followWeight;
    Ref<RederEngine::Transform> cachedTransform;
    RederEngine::Vector3 smoothing;
    RederEngine::Vector3 defaultSmoothing;
    Ref<CameraUpdateHandler> afterUpdate;
    float backgroundAlpha;
};

class IntroSettings final : public System::Object
{
    REDER_CLASS(IntroSettings, System::Object);
    // The prelude's file for this screen, chosen by its aspect and height.
    Ref<System::String> PickPreludePath();
    Ref<System::String> clipName;
};
