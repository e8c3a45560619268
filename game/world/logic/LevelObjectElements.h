// Logic elements that act on the level around them: a camera shake with distance falloff, a branch
// on whether a collider is a trigger, a connection that can be switched off, an input forwarder and
// an animator trigger.
#pragma once
#include "api/animation/Animation.h"
#include "api/physics2d/Collider2D.h"
#include "game/world/elements/PlacedPointElements.h"

// Any input shakes the camera through the level's camera director; with a radius the shake fades
// with the camera's squared distance and stops beyond the radius.
class ShakeCameraElement final : public PointElement
{
    REDER_CLASS(ShakeCameraElement, PointElement);
    void ctor();
    void StartInLevel(Ref<LevelRuntime> level) override { runtime = level; }
    // 1 at the element, 1 - d²/r² within the radius, below 0 outside it; 1 without a radius.
    float Falloff();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float duration;
    RederEngine::Vector2 shakeAmplitude;
    float shakeDepth;
    float rotationAmplitude;
    float shakeRate;
    float rotationShakeRate;
    Ref<LevelRuntime> runtime;
    float radius;
};

// Input 1 sends its value on output 0 for a trigger collider, else on output 1; other inputs set
// the collider.
class ColliderBranchElement final : public PointElement
{
    REDER_CLASS(ColliderBranchElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    Ref<RederEngine::Collider2D> collider;
};

// Inputs: 0 passes on output 0 while on, 1 on, 2 off, 3 output 0 while on else output 1.
class ControllableConnectionElement final : public PointElement
{
    REDER_CLASS(ControllableConnectionElement, PointElement);
    void ctor() { enabled = true; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    bool enabled;
};

// Input i leaves on output position i.
class ForwardElement final : public RotatedPointElement
{
    REDER_CLASS(ForwardElement, RotatedPointElement);
    float get_Z() override { return z; }
    void set_Z(float value) override { z = value; }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override { return FireOutputAt(inputId, value); }

    float z;
};

// Input i sets trigger i of the animator.
class AnimatorTriggerElement final : public PointElement
{
    REDER_CLASS(AnimatorTriggerElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // The editor's gizmo pass fills in the element's own animator.
    void DrawGizmos() override;

    Ref<System::Array<System::String>> triggers;
    Ref<RederEngine::Animator> animator;
};
