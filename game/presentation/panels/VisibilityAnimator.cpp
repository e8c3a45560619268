#include "game/presentation/panels/VisibilityAnimator.h"

#include <algorithm>
#include "api/ui/Canvas.h"

void VisibilityAnimator::ctor()
{
    fadeTime = 0.25f;
    shown = true;
}

void VisibilityAnimator::set_Shown(bool value)
{
    if (value == shown)
        return;
    shown = value;
    animating = true;
}

void VisibilityAnimator::Step(float seconds)
{
    if (!animating)
        return;
    if (!RederEngine::Object::OperatorBool(group))
    {
        animating = false;
        return;
    }
    const float target = shown ? 1.0f : 0.0f;
    const float step = fadeTime > 0.0f ? seconds / fadeTime : 1.0f;
    const float current = group->get_alpha();
    const float next = current < target ? std::min(target, current + step) : std::max(target, current - step);
    group->set_alpha(next);
    animating = next != target;
}

REDER_CLASS_BEGIN(VisibilityAnimator, "", "VisibilityAnimator")
    REDER_FIELD(group);
    REDER_FIELD(fadeTime);
    REDER_FIELD(shown);
    REDER_FIELD_ACCESS(animating, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Shown);
    REDER_METHOD(set_Shown);
    REDER_METHOD(IsAnimating);
    REDER_METHOD(Step);
REDER_CLASS_END()
