// A touch target that scales itself while a finger holds it: a 0.05 s tween on unscaled time to
// the pressed scale, and back to the normal scale on release; a tap also runs its onTap event.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector3.h"
#include "game/framework/timing/TimerService.h"
#include "game/services/input/TouchTarget.h"

class ScaleFactor final : public System::Object
{
    REDER_CLASS(ScaleFactor, System::Object);
    void ctor() { value = 1.0f; }
    float value;
};

class PressScaleButton : public TouchTarget
{
    REDER_CLASS(PressScaleButton, TouchTarget);
    static constexpr float kTweenSeconds = 0.05f;

    void ctor();
    void CacheColliders() override;
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    void PerformTap() override;
    void OnTapped(Ref<TouchEventArgs> args) override;
    void Update();

    Ref<RederEngine::Events::RederEvent> onTap;
    RederEngine::Vector3 baseScale;
    Ref<ScaleFactor> normalFactor;
    Ref<ScaleFactor> pressedFactor;
    Ref<TimerService> timers;

private:
    void TweenTo(float factor, const Ref<System::Action>& completed);
};
