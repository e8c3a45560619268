// SoundParameterElement: a level element that sets a global game parameter of the sound kit, to
// a value (input 0) or to a point of its range (input 1, not clamped).
#pragma once
#include "game/session/wiring/ObjectOperationsElement.h"

class SoundParameterElement final : public PointElement
{
    REDER_CLASS(SoundParameterElement, PointElement);
    void ctor() { rangeMax = 100.0f; }
    void Start() { Apply(); }
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    void Apply();

    float rangeMin;
    float rangeMax;
    float value;
    Ref<System::String> parameterName;
};
