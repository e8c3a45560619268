// Compares incoming floats with a threshold (above it, or below it without `Greater`; the
// threshold itself never meets it) and fires output 0 when met; Switch also fires output 1 when
// not. Without `FireOnEveryInput` only a change of the condition fires.
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

class FloatConditionElement final : public PointElement
{
    REDER_CLASS(FloatConditionElement, PointElement);

    static constexpr int32_t kGreater = 1;
    static constexpr int32_t kFireOnEveryInput = 2;

    void ctor()
    {
        flags = kGreater | kFireOnEveryInput;
        threshold = 0.5f;
    }
    bool HasFlag(int32_t mask) { return (flags & mask) != 0; }
    bool Meets(float value) { return HasFlag(kGreater) ? value > threshold : value < threshold; }
    bool IsMet() { return Meets(lastValue); }
    // 1 sets the threshold, 2 switches, the others are the plain input.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;

    int32_t flags;
    float threshold;
    float lastValue;
};
