// Logic elements that compute with the floats reaching them: an operation with a stored left
// operand, and a clamp.
#pragma once
#include "game/levels/LevelElement.h"

// Input 0 fires `operand` op v (0 add, 1 subtract, 2 multiply, 3 divide, others add); 1 sets the
// operand; 2 fires and replies the operand.
class FloatOperationsElement final : public PointElement
{
    REDER_CLASS(FloatOperationsElement, PointElement);
    void ctor() { operand = 1.0f; }
    float Apply(float v);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float operand;
    int32_t operation;
};

// Inputs 1 and 2 set the bounds, 3 replies the clamped value, the others fire it.
class ClampElement final : public PointElement
{
    REDER_CLASS(ClampElement, PointElement);
    void ctor() { max = 1.0f; }
    // Below `min` gives `min`, else above `max` gives `max`.
    float Clamp(float v) { return v < min ? min : (v > max ? max : v); }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    float min;
    float max;
};
