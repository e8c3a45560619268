#include "game/presentation/controls/AnimatedToggleButton.h"

#include "api/animation/Animation.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "packages/ui-toolkit/core/Image.h"
#include "packages/ui-toolkit/core/Selectable.h"

bool AnimatedToggleButton::get_Locked()
{
    return !button->get_interactable();
}

void AnimatedToggleButton::set_Locked(bool value)
{
    button->set_interactable(!value);
}

void AnimatedToggleButton::set_On(bool value)
{
    if (value == on)
        return;
    if (!animator || !animator->get_isInitialized())
        return;
    on = value;
    animator->Play(RederEngine::Animator::StringToHash(Str(value ? kOnState : kOffState)), -1, 0.0f);
}

Ref<RederEngine::Sprite> AnimatedToggleButton::get_Icon()
{
    return icon->GetSprite();
}

void AnimatedToggleButton::set_Icon(Ref<RederEngine::Sprite> sprite)
{
    icon->SetSprite(sprite);
}

REDER_CLASS_BEGIN(AnimatedToggleButton, "", "AnimatedToggleButton")
    REDER_FIELD(animator);
    REDER_FIELD(button);
    REDER_FIELD(icon);
    REDER_FIELD(on);
    REDER_METHOD(get_Locked);
    REDER_METHOD(set_Locked);
    REDER_METHOD(get_On);
    REDER_METHOD(set_On);
    REDER_METHOD(get_Icon);
    REDER_METHOD(set_Icon);
REDER_CLASS_END()
