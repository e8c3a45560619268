// Logic elements that compute with the values reaching them: a float operation with a stored left
// operand, a clamp, a vector operation with a stored left-hand side, and a range selector that
// picks an output by the bucket a float falls in.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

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

// Input 0 applies `operation` to v and `lhs` (0 add, 1 subtract, 2 dot, 3 v cross lhs, others the
// component product); 1 scales `lhs` (20 multiplies, others divide); 2 sets `lhs`, 3 fires it,
// 4-6 set one component, 7 replies it.
class Vector3OperationsElement final : public PointElement
{
    REDER_CLASS(Vector3OperationsElement, PointElement);
    Ref<System::Object> Apply(RederEngine::Vector3 v);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    RederEngine::Vector3 lhs;
    int32_t operation;
};

// Input 4 sends `payload` on the output of v's bucket (1001 below the range, 1002 at or above its
// end); with `onlyOnChange` a repeated bucket sends nothing. Input 5 sets the payload.
class FloatRangeSelectorElement final : public PointElement
{
    REDER_CLASS(FloatRangeSelectorElement, PointElement);
    static constexpr int32_t kBelow = 1001;
    static constexpr int32_t kAbove = 1002;
    void ctor()
    {
        count = 4;
        scale = 1.0f;
        lastIndex = -1;
    }
    float get_BucketWidth() { return 1.0f / scale; }
    float get_UpperEnd() { return offset + static_cast<float>(count) / scale; }
    int32_t Bucket(float v);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    int32_t count;
    float scale;
    float offset;
    bool onlyOnChange;
    Ref<System::Object> payload;
    int32_t lastIndex;
};
