#include "game/presentation/controls/TouchJoystick.h"

#include <cmath>
#include <limits>
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/RectTransform.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/ui/RectTransformUtility.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/timing/TimerService.h"
#include "packages/ui-toolkit/core/Graphic.h"

namespace RE = RederEngine;

namespace
{
constexpr float kNotLifted = std::numeric_limits<float>::infinity();

// Rect.Contains: the maximum edges are outside.
bool RectContainsPoint(const RE::Rect& rect, RE::Vector2 point)
{
    return point.x >= rect.m_XMin && point.x < rect.m_XMin + rect.m_Width && point.y >= rect.m_YMin && point.y < rect.m_YMin + rect.m_Height;
}

RE::Vector2 ClampToLength(RE::Vector2 v, float limit)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length <= limit)
        return v;
    return RE::Vector2{v.x / length * limit, v.y / length * limit};
}

float FadeLerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

float TapDistance(RE::Vector2 a, RE::Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

void TouchJoystick::ctor()
{
    TouchTarget::ctor();
    axisMask = 3;
    radius = RE::Vector2{50.0f, 50.0f};
    shownAlpha = 0.5f;
    shown = true;
    valueChanged = New<TouchStickEvent>();
}

void TouchJoystick::Start()
{
    Register();
    area = get_gameObject()->GetComponent<RE::RectTransform>();
    timers = New<TimerService>();
    startAlphas = System::Array<float>::New(arrows.Get() ? arrows->get_Length() : 0);
}

void TouchJoystick::set_AxisMask(int32_t mask)
{
    if (axisMask == mask)
        return;
    axisMask = mask;
    FadeArrows();
}

void TouchJoystick::set_Shown(bool visible)
{
    if (shown == visible)
        return;
    shown = visible;
    FadeArrows();
}

bool TouchJoystick::ProjectTouch(const Ref<TouchEventArgs>& args, RE::Vector2& point)
{
    return RE::RectTransformUtility::ScreenPointToLocalPointInRectangle(area, args->get_Position(), RE::Camera::get_main(), point);
}

bool TouchJoystick::OnTouchBegan(Ref<TouchEventArgs> args)
{
    RE::Vector2 point{};
    if (!ProjectTouch(args, point) || !RectContainsPoint(area->get_rect(), point))
        return false;
    touchPoint = point;
    UpdateValue();
    state = kPressed;
    return true;
}

bool TouchJoystick::ContinuesTouch(Ref<TouchEventArgs> args)
{
    if (!get_enabled())
        return true;
    RE::Vector2 point{};
    if (ProjectTouch(args, point))
    {
        touchPoint = point;
        UpdateValue();
    }
    return true;
}

void TouchJoystick::OnTouchEnded(Ref<TouchEventArgs>)
{
    value = RE::Vector2{0.0f, 0.0f};
    valueChanged->Invoke(value);
    state = kIdle;
}

void TouchJoystick::UpdateValue()
{
    const RE::Rect rect = area->get_rect();
    const RE::Vector2 centre{rect.m_XMin + rect.m_Width * 0.5f, rect.m_YMin + rect.m_Height * 0.5f};
    RE::Vector2 v{(touchPoint.x - centre.x) / radius.x, (touchPoint.y - centre.y) / radius.y};
    if (!HasAxis(1))
        v.x = 0.0f;
    else if (!HasAxis(2))
        v.y = 0.0f;
    value = ClampToLength(v, 1.0f);
    valueChanged->Invoke(value);
}

void TouchJoystick::FadeArrows()
{
    if (timers.Get() == nullptr || arrows.Get() == nullptr)
        return;
    if (fade.Get() != nullptr)
        fade->Stop();
    for (int32_t i = 0; i < arrows->get_Length(); ++i)
        (*startAlphas)[i] = (*arrows)[i]->GetColor().a;
    const float across = shown && HasAxis(1) ? shownAlpha : 0.0f;
    const float down = shown && HasAxis(2) ? shownAlpha : 0.0f;
    Ref<TouchJoystick> self = this;
    fade = timers->Add(kFadeSeconds, System::ActionOf<float>::FromLambda([self, across, down](float t) {
        for (int32_t i = 0; i < self->arrows->get_Length(); ++i)
        {
            RE::Color colour = (*self->arrows)[i]->GetColor();
            colour.a = FadeLerp((*self->startAlphas)[i], i < 2 ? across : down, t);
            (*self->arrows)[i]->SetColor(colour);
        }
    }), nullptr);
}

void TouchJoystick::Update()
{
    if (timers.Get() != nullptr)
        timers->Update(RE::Time::get_deltaTime());
}

void TripleTapTarget::ctor()
{
    TouchTarget::ctor();
    fallbackDpi = kFallbackDpi;
    tripleTapped = New<RE::Events::RederEvent>();
}

void TripleTapTarget::Start()
{
    Register();
    taps = New<System::Collections::Generic::List<TapRecord>>();
    float dpi = RE::Screen::get_dpi();
    if (dpi < 0.0001f)
        dpi = fallbackDpi;
    pixelsPerCm = dpi / 2.54f;
}

bool TripleTapTarget::OnTouchBegan(Ref<TouchEventArgs> args)
{
    const float now = RE::Time::get_unscaledTime();
    Ref<TapRecord> record = New<TapRecord>();
    record->position = args->get_Position();
    record->startTime = now;
    record->endTime = kNotLifted;
    record->touchId = args->PointerId;
    taps->Add(record);
    Evaluate(now);
    return true;
}

void TripleTapTarget::OnTouchEnded(Ref<TouchEventArgs> args)
{
    TouchTarget::OnTouchEnded(args);
    for (int32_t i = 0; i < taps->get_Count(); ++i)
    {
        Ref<TapRecord> tap = (*taps)[i];
        if (tap->touchId != args->PointerId || tap->endTime != kNotLifted)
            continue;
        if (TapDistance(args->get_Position(), tap->position) > get_MaxDistancePixels())
            taps->RemoveAt(i);
        else
            tap->endTime = RE::Time::get_unscaledTime();
        return;
    }
}

void TripleTapTarget::Evaluate(float now)
{
    while (taps->get_Count() > 0 && (*taps)[0]->startTime < now - window)
        taps->RemoveAt(0);
    int32_t first = 0;
    while (first < taps->get_Count() && (*taps)[first]->endTime == kNotLifted)
        ++first;
    if (first == taps->get_Count())
        return;
    const RE::Vector2 position = (*taps)[first]->position;
    float lastEnd = (*taps)[first]->endTime;
    int32_t count = 1;
    for (int32_t i = first + 1; i < taps->get_Count(); ++i)
    {
        Ref<TapRecord> tap = (*taps)[i];
        if (count == 1 && tap->endTime == kNotLifted)
            continue;
        if (tap->startTime <= lastEnd || TapDistance(tap->position, position) >= get_MaxDistancePixels())
            continue;
        if (++count == 3)
        {
            tripleTapped->Invoke();
            return;
        }
        lastEnd = tap->endTime;
    }
}

REDER_CLASS_BEGIN(TouchStickEvent, "", "TouchStickEvent")
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchJoystick, "", "TouchJoystick")
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_FIELD(arrows);
    REDER_FIELD_ACCESS(startAlphas, kFieldPrivate);
    REDER_FIELD(axisMask);
    REDER_FIELD_ACCESS(fade, kFieldPrivate);
    REDER_FIELD(radius);
    REDER_FIELD(shownAlpha);
    REDER_FIELD(valueChanged);
    REDER_FIELD_ACCESS(touchPoint, kFieldPrivate);
    REDER_FIELD_ACCESS(value, kFieldPrivate);
    REDER_FIELD_ACCESS(shown, kFieldPrivate);
    REDER_FIELD_ACCESS(area, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(get_Area);
    REDER_METHOD(get_AxisMask);
    REDER_METHOD(set_AxisMask);
    REDER_METHOD(get_Shown);
    REDER_METHOD(set_Shown);
    REDER_METHOD(HasAxis);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(ContinuesTouch);
    REDER_METHOD(OnTouchEnded);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TapRecord, "", "TapRecord")
    REDER_FIELD(position);
    REDER_FIELD(startTime);
    REDER_FIELD(endTime);
    REDER_FIELD(touchId);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TripleTapTarget, "", "TripleTapTarget")
    REDER_FIELD(tripleTapped);
    REDER_FIELD(window);
    REDER_FIELD(maxDistance);
    REDER_FIELD(fallbackDpi);
    REDER_FIELD_ACCESS(taps, kFieldPrivate);
    REDER_FIELD_ACCESS(pixelsPerCm, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(OnTouchEnded);
    REDER_METHOD(get_MaxDistancePixels);
REDER_CLASS_END()
