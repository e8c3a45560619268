// CameraAreaElement: a polygon area that gives the camera its zone while the hero is inside, with
// optional limits run as the zone's modifier: a floor and a ceiling for the view's edges, a
// horizontal window, and horizontal tracking with a far look-ahead along an optional slope.
// CameraAreaSettings is the copy the level's state capture keeps.
#pragma once
#include "game/world/level/LevelStateRegistry.h"
#include "api/physics2d/Collider2D.h"
#include "game/world/camera/CameraZone.h"
#include "game/world/elements/PolygonElement.h"

class CameraAreaSettings final : public System::Object
{
    REDER_CLASS(CameraAreaSettings, System::Object);
    Ref<CameraAreaSettings> Clone();

    Ref<CameraZone> zone;
    float bottomMargin;
    float windowExtents;
    float aheadRight;
    float aheadLeft;
    float slope;
    float topMargin;
};

class CameraAreaElement final : public PolygonElement, public IStatefulObject
{
    REDER_CLASS(CameraAreaElement, PolygonElement);
    static constexpr int32_t kTriggerLayer = 20;
    // The packed right extent must stay below 512.
    static constexpr float kMaxRightExtent = 511.0f;

    void ctor();
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void OnAreaEnter(Ref<RederEngine::Collider2D> collider);
    void OnAreaExit(Ref<RederEngine::Collider2D> collider);
    void Update();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    Ref<RederEngine::PolygonCollider2D> get_TriggerArea() { return triggerArea; }
    Ref<CameraAreaSettings> CaptureSettings();
    void RestoreSettings(Ref<CameraAreaSettings> settings);
    // The level's state capture keeps the area's settings.
    Ref<System::Object> GetState() override { return CaptureSettings(); }
    void SetState(Ref<System::Object> state) override { RestoreSettings(As<CameraAreaSettings>(state)); }
    void DrawGizmos() override;
    Ref<System::String> get_ClassText() override;

    // Left and right extents (both at least 0.01) in one float; left in steps of 1/16.
    static float PackExtents(float left, float right);
    float get_LeftExtent();
    float get_RightExtent();
    void set_LeftExtent(float x);
    void set_RightExtent(float x);
    void SelfTest();

    void ApplyLimits(Ref<CameraState> state);
    void TrackHorizontally(Ref<CameraState> state);

    Ref<CameraZone> zone;
    float bottomMargin;
    float topMargin;
    float windowExtents;
    float aheadRight;
    float aheadLeft;
    float slope;
    RederEngine::Vector2 lastTargetPosition;
    float trackX;
    int32_t flags;
    Ref<RederEngine::PolygonCollider2D> triggerArea;
    Ref<RederEngine::Transform> frame;
    Ref<RederEngine::Collider2D> enteredCollider;
    int32_t savedPriority;
    // The level it was set up in: asked for the camera director when no game director runs one.
    Ref<LevelRuntime> level;

private:
    void WriteAnchor();
    // The camera target's world x, y; the stored position's without a live target.
    RederEngine::Vector2 TargetPoint();
    // Left and right extents, both 0 while the window is off.
    void DecodeExtents(float& left, float& right);
};
