// A timed action that fades an effect's colour from what it is at the start to an end colour,
// linearly; a target gone mid-fade ends the fade without touching anything.
#pragma once
#include "game/framework/pools/EffectPart.h"
#include "game/framework/timing/TimedAction.h"

class ColorFadeAction final : public TimedAction
{
    REDER_CLASS(ColorFadeAction, TimedAction);
    void ctor(Ref<EffectPart> fadeTarget, float seconds, float r, float g, float b, float a);
    // Captures the start colour.
    void Start() override;
    void Apply(float deltaTime, float progress) override;

    RederEngine::Color delta;
    RederEngine::Color endColor;
    Ref<EffectPart> target;
};
