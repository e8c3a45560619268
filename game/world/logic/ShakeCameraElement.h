#pragma once
#include "api/animation/Animation.h"
#include "api/physics2d/Collider2D.h"
#include "game/session/wiring/ObjectOperationsElement.h"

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
