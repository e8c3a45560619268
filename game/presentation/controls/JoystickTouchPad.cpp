#include "game/presentation/controls/JoystickTouchPad.h"

#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/context/GameContext.h"
#include "game/framework/timing/TimerService.h"
#include "game/presentation/screens/GraphicAlphaGroup.h"
#include "game/presentation/screens/SafeAreaInsets.h"
#include "game/framework/timing/TimeScaleWatcher.h"
#include "game/presentation/controls/TouchJoystick.h"

namespace RE = RederEngine;

void JoystickTouchPad::ctor()
{
    ControlPanel::ctor();
    joystickEnabled = true;
}

bool JoystickTouchPad::IsTablet()
{
    return GameContext::GetScreenDiagonal() >= kTabletDiagonal;
}

void JoystickTouchPad::Start()
{
    ControlPanel::Start();
    FitRect();
    timers = New<TimerService>();
    for (const Ref<GraphicAlphaGroup>& indicator : {indicatorA, indicatorB, indicatorC})
        if (RE::Object::OperatorBool(indicator))
            indicator->set_Alpha(0.0f);
    RefreshIndicators();
}

void JoystickTouchPad::FitRect()
{
    if (!RE::Object::OperatorBool(rect))
        return;
    Ref<RE::RectTransform> parent = As<RE::RectTransform>(rect->get_parent());
    if (!RE::Object::OperatorBool(parent))
        return;
    RE::Vector2 lowerLeft{}, upperRight{};
    CornerOffsets(parent->get_rect(), lowerLeft, upperRight);
    rect->set_offsetMin(lowerLeft);
    rect->set_offsetMax(upperRight);
}

void JoystickTouchPad::CornerOffsets(const RE::Rect& parent, RE::Vector2& lowerLeft, RE::Vector2& upperRight)
{
    // Signed corner offsets in a y-up frame: top-left (left, -top), bottom-right (-right, bottom).
    const SafeAreaInsets insets = SafeAreaInsets::Current().Scaled(parent);
    const RE::Vector2 offset = IsTablet() ? tabletOffset : phoneOffset;
    lowerLeft = RE::Vector2{insets.left + offset.x, insets.bottom + offset.y};
    upperRight = RE::Vector2{insets.right, insets.top};
}

void JoystickTouchPad::PushJoystickMask()
{
    if (RE::Object::OperatorBool(joystick))
        joystick->set_AxisMask(joystickEnabled ? joystickAxes : 0);
}

void JoystickTouchPad::set_JoystickAxes(int32_t value)
{
    joystickAxes = value;
    PushJoystickMask();
}

void JoystickTouchPad::set_JoystickEnabled(bool value)
{
    joystickEnabled = value;
    PushJoystickMask();
}

void JoystickTouchPad::SetIndicators(int32_t mask)
{
    const bool on = get_Active();
    if (RE::Object::OperatorBool(indicatorC))
        indicatorC->set_Flag((mask & 1) != 0 && on);
    if (RE::Object::OperatorBool(indicatorA))
        indicatorA->set_Flag((mask & 2) != 0 && on);
    if (RE::Object::OperatorBool(indicatorB))
        indicatorB->set_Flag((mask & 4) != 0 && on);
    RefreshIndicators();
}

void JoystickTouchPad::set_Enabled(bool value)
{
    if (value == get_Active())
        return;
    set_Active(value);
    RefreshIndicators();
}

void JoystickTouchPad::Up()
{
    if (directionHandler)
        directionHandler->Invoke({0.0f, 1.0f}, 0);
}

void JoystickTouchPad::RefreshIndicators()
{
    if (!timers)
        return;
    timers->CompleteAll();
    for (const Ref<GraphicAlphaGroup>& indicator : {indicatorA, indicatorB, indicatorC})
        if (RE::Object::OperatorBool(indicator))
            FadeIndicator(indicator);
}

void JoystickTouchPad::FadeIndicator(const Ref<GraphicAlphaGroup>& indicator)
{
    const float shownAlpha = RE::Object::OperatorBool(joystick) ? joystick->shownAlpha : 0.0f;
    const float target = indicator->get_Flag() ? shownAlpha : 0.0f;
    const float from = indicator->get_Alpha();
    if (RE::Mathf::NearlyEqual(from, target))
        return;
    Ref<GraphicAlphaGroup> group = indicator;
    timers->Add(kIndicatorFadeSeconds, System::ActionOf<float>::FromLambda([group, from, target](float t) { group->set_Alpha(from + (target - from) * t); }),
                nullptr);
}

void JoystickTouchPad::Update()
{
    const bool running = !RE::Object::OperatorBool(pauseGate) || pauseGate->IsAbove();
    const bool visible = get_Active() && running && joystickEnabled;
    if (RE::Object::OperatorBool(joystick) && joystick->get_Shown() != visible)
        joystick->set_Shown(visible);
    if (timers)
        timers->Update(RE::Time::get_unscaledDeltaTime());
}

REDER_CLASS_BEGIN(JoystickTouchPad, "", "JoystickTouchPad")
    REDER_FIELD(indicatorA);
    REDER_FIELD(indicatorB);
    REDER_FIELD(indicatorC);
    REDER_FIELD(joystick);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD(pauseGate);
    REDER_FIELD(joystickEnabled);
    REDER_FIELD(joystickAxes);
    REDER_FIELD(rect);
    REDER_FIELD(phoneOffset);
    REDER_FIELD(tabletOffset);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(get_JoystickAxes);
    REDER_METHOD(set_JoystickAxes);
    REDER_METHOD(get_JoystickEnabled);
    REDER_METHOD(set_JoystickEnabled);
    REDER_METHOD(SetIndicators);
    REDER_METHOD(get_Enabled);
    REDER_METHOD(set_Enabled);
    REDER_METHOD(Press);
    REDER_METHOD(Down);
    REDER_METHOD(Up);
    REDER_METHOD(FitRect);
    REDER_METHOD(CornerOffsets);
REDER_CLASS_END()
