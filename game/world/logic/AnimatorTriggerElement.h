// Logic elements that forward inputs and set animator triggers.
#pragma once
#include "api/animation/Animation.h"
#include "game/world/elements/PlacedPointElements.h"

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
