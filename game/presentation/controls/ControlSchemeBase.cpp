#include "game/presentation/controls/ControlSchemeBase.h"

#include <cmath>
#include "api/core/Camera.h"
#include "api/core/Sprite.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/input/TouchGesture.h"

void ControlSchemeBase::Start()
{
    Ref<RederEngine::Canvas> canvas = GetComponent<RederEngine::Canvas>();
    if (RederEngine::Object::OperatorBool(canvas))
        canvas->set_worldCamera(RederEngine::Camera::get_main());
}

void ControlSchemeBase::SetAlpha(float value)
{
    alpha = value;
    Ref<RederEngine::CanvasGroup> group = GetComponent<RederEngine::CanvasGroup>();
    if (RederEngine::Object::OperatorBool(group))
        group->set_alpha(value);
}

void ControlSchemeBase::SteerThrough(Ref<CommandCallback> first, Ref<AimCallback> aim, bool fromController, RederEngine::Vector2 v)
{
    if (-v.y / std::abs(v.x) > kSteepDown)
    {
        if (first.Get() != nullptr)
            first->Invoke();
        return;
    }
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    const RederEngine::Vector2 unit = length > 0.0f ? RederEngine::Vector2{v.x / length, v.y / length} : v;
    if (aim.Get() != nullptr)
        aim->Invoke(unit, kFireFlag + (fromController ? kControllerFlag : 0));
}

void ControlSchemeBase::ShowChoice(Ref<System::Array<ChoiceItem>>, Ref<System::ActionOf<int32_t>>, Ref<System::ActionOf<int32_t>>) {}

Ref<TouchGesture> ControlSchemeBase::GetGesture()
{
    if (gesture.Get() == nullptr)
        gesture = New<TouchGesture>(swipeThreshold);
    return gesture;
}

REDER_CLASS_BEGIN(CommandCallback, "", "CommandCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(AimCallback, "", "AimCallback")
REDER_CLASS_END()

REDER_CLASS_BEGIN(ControlSchemeBase, "", "ControlSchemeBase")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(firstCommand);
    REDER_FIELD(secondCommand);
    REDER_FIELD(aimed);
    REDER_FIELD(lastDirection);
    REDER_FIELD(shownAim);
    REDER_FIELD(facingRight);
    REDER_FIELD(inputEnabled);
    REDER_FIELD(alpha);
    REDER_FIELD(allowedActions);
    REDER_FIELD(moveEnabled);
    REDER_FIELD(axisMode);
    REDER_FIELD(on);
    REDER_FIELD(swipeThreshold);
    REDER_FIELD_ACCESS(gesture, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(ControlUpdate);
    REDER_METHOD(Update);
    REDER_METHOD(Steer);
    REDER_METHOD(SteerThrough);
    REDER_METHOD(ShowAim);
    REDER_METHOD(ShowChoice);
    REDER_METHOD(HideChoice);
    REDER_METHOD(GetGesture);
    REDER_METHOD(SetInputEnabled);
    REDER_METHOD(SetAlpha);
    REDER_METHOD(SetAllowedActions);
    REDER_METHOD(SetMoveEnabled);
    REDER_METHOD(SetAxisMode);
    REDER_METHOD(get_On);
    REDER_METHOD(set_On);
    REDER_METHOD(AcceptsTouch);
    REDER_METHOD(AcceptsMove);
    REDER_METHOD(OnDirection);
REDER_CLASS_END()
