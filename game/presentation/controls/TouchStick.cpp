#include "game/presentation/controls/TouchStick.h"

#include <algorithm>
#include <cmath>
#include "api/core/AnimationCurve.h"
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RE = RederEngine;

namespace
{
// A margin wider than the area pins the knob to the low edge.
float ClampBetween(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}
} // namespace

void TouchStick::ctor()
{
    TouchTarget::ctor();
    axisMask = 3;
    restOffset = RE::Vector3{0.0f, 90.0f, 0.0f};
    range = RE::Vector2{60.0f, 60.0f};
    valueChanged = New<TouchStickEvent>();
    visibility = New<VisibilityAnimator>();
}

void TouchStick::Update()
{
    visibility->Step(RE::Time::get_unscaledDeltaTime());
}

Ref<RE::RectTransform> TouchStick::Area()
{
    return get_gameObject()->GetComponent<RE::RectTransform>();
}

void TouchStick::set_AxisMask(int32_t value)
{
    if (axisMask == value)
        return;
    axisMask = value;
    if (IsHeld())
        Recompute();
}

bool TouchStick::OnTouchBegan(Ref<TouchEventArgs> args)
{
    Ref<RE::RectTransform> area = Area();
    RE::Vector2 point{};
    if (!RE::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, args->get_Position(), RE::Camera::get_main(), point))
        return false;
    const RE::Rect rect = area->get_rect();
    if (point.x < rect.m_XMin || point.x >= rect.m_XMin + rect.m_Width || point.y < rect.m_YMin || point.y >= rect.m_YMin + rect.m_Height)
        return false;
    touchPoint = point;
    knob->set_localPosition(RE::Vector3{point.x, point.y, 0.0f} + restOffset);
    SetOutput(RE::Vector2{0.0f, 0.0f});
    state = kPressed;
    return true;
}

bool TouchStick::ContinuesTouch(Ref<TouchEventArgs> args)
{
    if (!get_enabled())
        return true;
    Ref<RE::RectTransform> area = Area();
    RE::Vector3 world{};
    if (RE::RectTransformUtility::ScreenPointToWorldPointInRect(area, args->get_Position(), RE::Camera::get_main(), world))
    {
        const RE::Vector3 local = area->InverseTransformPoint(world);
        touchPoint = RE::Vector2{local.x, local.y};
        Recompute();
    }
    return true;
}

void TouchStick::OnTouchEnded(Ref<TouchEventArgs>)
{
    SetOutput(RE::Vector2{0.0f, 0.0f});
    state = kIdle;
}

void TouchStick::SetOutput(RE::Vector2 value)
{
    output = value;
    valueChanged->Invoke(value);
}

void TouchStick::Recompute()
{
    const RE::Vector3 k = knob->get_localPosition() - restOffset;
    RE::Vector3 placed{touchPoint.x, touchPoint.y, k.z};
    if (HasAxis(1))
        placed.x = ClampBetween(k.x, touchPoint.x - range.x, touchPoint.x + range.x);
    if (HasAxis(2))
        placed.y = ClampBetween(k.y, touchPoint.y - range.y, touchPoint.y + range.y);
    const RE::Vector2 d{(touchPoint.x - placed.x) / range.x, (touchPoint.y - placed.y) / range.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float shaped = responseCurve->Evaluate(length);
    // A finger on the knob has no direction to scale, whatever the curve answers at 0.
    SetOutput(shaped < kDeadZone || length <= 0.0f ? RE::Vector2{0.0f, 0.0f} : RE::Vector2{d.x * (shaped / length), d.y * (shaped / length)});

    // The knob stays inside the area less the margin.
    const RE::Rect rect = Area()->get_rect();
    placed.x = ClampBetween(placed.x, rect.m_XMin + marginLeft, rect.m_XMin + rect.m_Width - marginRight);
    placed.y = ClampBetween(placed.y, rect.m_YMin + marginBottom, rect.m_YMin + rect.m_Height - marginTop);
    knob->set_localPosition(placed + restOffset);
}

REDER_CLASS_BEGIN(TouchStick, "", "TouchStick")
    REDER_FIELD(knob);
    REDER_FIELD(axisMask);
    REDER_FIELD(marginLeft);
    REDER_FIELD(marginRight);
    REDER_FIELD(marginTop);
    REDER_FIELD(marginBottom);
    REDER_FIELD(restOffset);
    REDER_FIELD(range);
    REDER_FIELD(responseCurve);
    REDER_FIELD(valueChanged);
    REDER_FIELD_ACCESS(touchPoint, kFieldPrivate);
    REDER_FIELD_ACCESS(output, kFieldPrivate);
    REDER_FIELD(visibility);
    REDER_METHOD(get_Output);
    REDER_METHOD(get_AxisMask);
    REDER_METHOD(set_AxisMask);
    REDER_METHOD(HasAxis);
    REDER_METHOD(IsHeld);
    REDER_METHOD(get_Shown);
    REDER_METHOD(set_Shown);
    REDER_METHOD(Update);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(ContinuesTouch);
    REDER_METHOD(OnTouchEnded);
REDER_CLASS_END()
