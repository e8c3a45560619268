#include "game/world/effects/ColorFadeAction.h"

#include "engine/scripting/runtime/ClassRegistration.h"

void ColorFadeAction::ctor(Ref<EffectPart> fadeTarget, float seconds, float r, float g, float b, float a)
{
    TimedAction::ctor(seconds);
    EaseKind = 1;
    target = fadeTarget;
    endColor = {r, g, b, a};
}

void ColorFadeAction::Start()
{
    const RederEngine::Color start = target->GetColor();
    delta = {endColor.r - start.r, endColor.g - start.g, endColor.b - start.b, endColor.a - start.a};
    TimedAction::Start();
}

void ColorFadeAction::Apply(float, float progress)
{
    if (!RederEngine::Object::OperatorBool(target))
    {
        Stop();
        return;
    }
    const float back = progress - 1.0f;
    target->SetColor({endColor.r + back * delta.r, endColor.g + back * delta.g, endColor.b + back * delta.b, endColor.a + back * delta.a});
}

REDER_CLASS_BEGIN(ColorFadeAction, "", "ColorFadeAction")
    REDER_FIELD(delta);
    REDER_FIELD(endColor);
    REDER_FIELD(target);
    REDER_CONSTRUCTOR(void(Ref<EffectPart>, float, float, float, float, float));
REDER_CLASS_END()
