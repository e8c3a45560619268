// Small transform utilities: a sideways swing across the direction of travel, two timed turns of
// a local rotation, and a wrapper that reads and writes a transform's 2D placement.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "game/services/input/MotionEffect.h"
#include "game/framework/timing/TimedAction.h"
#include "game/services/input/TouchTarget.h"

// Swings its object across its direction of travel with a triangle wave of `amplitude` world
// units, `frequency` waves a second, around the local position it had when made.
class SidewaysOscillator final : public MotionEffect
{
    REDER_CLASS(SidewaysOscillator, MotionEffect);
    void ctor(Ref<RederEngine::GameObject> gameObject);
    void ctor(Ref<MotionTracker> owner);
    void CaptureStart();
    void Step() override { Update(); }
    void Update();
    // -1 at whole cycles, +1 half-way, linear between.
    static float Wave(float cycles);

    float frequency;
    float amplitude;
    RederEngine::Vector3 start;
    float elapsed;
};

// Turns the target's local rotation about `axis` from startAngle to startAngle + range degrees.
class AxisRotationAction final : public TimedAction
{
    REDER_CLASS(AxisRotationAction, TimedAction);
    void ctor(Ref<RederEngine::GameObject> turned, float start, float end, float x, float y, float z, float seconds);
    void SetAngles(float start, float end);
    void Apply(float deltaTime, float progress) override;

    float startAngle;
    float range;
    Ref<RederEngine::GameObject> target;
    RederEngine::Vector3 axis;
};

// Turns the target's local rotation from one rotation to another (interpolated, normalised).
class RotationLerpAction final : public TimedAction
{
    REDER_CLASS(RotationLerpAction, TimedAction);
    void ctor(Ref<RederEngine::Transform> turned, RederEngine::Quaternion fromRotation, RederEngine::Quaternion toRotation, float seconds);
    // From the transform's current local rotation.
    void ctor(Ref<RederEngine::Transform> turned, RederEngine::Quaternion toRotation, float seconds);
    void Apply(float deltaTime, float progress) override;

    RederEngine::Quaternion from;
    RederEngine::Quaternion to;
    Ref<RederEngine::Transform> target;
};

// A transform's local x, y position and x, y scale as one placement value. Setting keeps the
// local z and makes the z scale 1.
class TransformPlacement final : public System::Object
{
    REDER_CLASS(TransformPlacement, System::Object);
    void ctor(Ref<RederEngine::Transform> wrapped) { transform = wrapped; }
    TouchPlacement get_Placement();
    void set_Placement(TouchPlacement value);

    Ref<RederEngine::Transform> transform;
};
