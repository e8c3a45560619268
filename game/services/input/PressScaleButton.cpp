#include "game/services/input/PressScaleButton.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector3;

void PressScaleButton::ctor()
{
    TouchTarget::ctor();
    normalFactor = New<ScaleFactor>();
    pressedFactor = New<ScaleFactor>();
}

void PressScaleButton::CacheColliders()
{
    TouchTarget::CacheColliders();
    timers = New<TimerService>();
    baseScale = get_transform()->get_localScale();
    get_transform()->set_localScale({baseScale.x * normalFactor->value, baseScale.y * normalFactor->value, baseScale.z * normalFactor->value});
}

bool PressScaleButton::OnTouchBegan(Ref<TouchEventArgs> args)
{
    if (!TouchTarget::OnTouchBegan(args))
        return false;
    TweenTo(pressedFactor->value, nullptr);
    return true;
}

void PressScaleButton::OnTouchEnded(Ref<TouchEventArgs> args)
{
    TouchTarget::OnTouchEnded(args);
    TweenTo(normalFactor->value, nullptr);
}

void PressScaleButton::PerformTap()
{
    TouchTarget::PerformTap();
    Ref<PressScaleButton> self = this;
    TweenTo(pressedFactor->value, System::Action::FromLambda([self] { self->TweenTo(self->normalFactor->value, nullptr); }));
}

void PressScaleButton::OnTapped(Ref<TouchEventArgs> args)
{
    TouchTarget::OnTapped(args);
    if (onTap)
        onTap->Invoke();
}

void PressScaleButton::Update()
{
    // Unscaled, so the button answers while the game is paused.
    if (timers)
        timers->Update(RederEngine::Time::get_unscaledDeltaTime());
}

void PressScaleButton::TweenTo(float factor, const Ref<System::Action>& completed)
{
    // A running tween stops where it is and the new one starts from there.
    timers->CompleteAll();
    Ref<RederEngine::Transform> transform = get_transform();
    const Vector3 from = transform->get_localScale();
    const Vector3 to{baseScale.x * factor, baseScale.y * factor, baseScale.z * factor};
    timers->Add(kTweenSeconds, System::ActionOf<float>::FromLambda([transform, from, to](float t) {
        transform->set_localScale({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
    }), completed);
}

REDER_CLASS_BEGIN(ScaleFactor, "", "ScaleFactor")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(value);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PressScaleButton, "", "PressScaleButton")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(onTap);
    REDER_FIELD_ACCESS(baseScale, kFieldPrivate);
    REDER_FIELD(normalFactor);
    REDER_FIELD(pressedFactor);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_METHOD(Update);
REDER_CLASS_END()
