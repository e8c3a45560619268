// On-screen touch controls: a rectangular joystick area that reports a direction and fades its
// four arrows, and a target that raises an event on three taps in one place.
#pragma once
#include "api/core/RederEvent.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/services/input/TouchTarget.h"

class TimerEntry;
class TimerService;

namespace RederEngine
{
class RectTransform;
namespace UI
{
class Graphic;
}
} // namespace RederEngine

// Raised with every new value.
class TouchStickEvent final : public RederEngine::Events::RederEvent1<RederEngine::Vector2>
{
    REDER_CLASS(TouchStickEvent, RederEngine::Events::RederEvent1<RederEngine::Vector2>);
};

// The value is the touch's offset from the area's centre over the radius, per axis, clamped to
// length 1. Bit 0 of the axis mask passes x, bit 1 y; with mask 0 the y component still passes.
class TouchJoystick final : public TouchTarget
{
    REDER_CLASS(TouchJoystick, TouchTarget);
    static constexpr float kFadeSeconds = 0.2f;

    void ctor();
    void Start();
    Ref<RederEngine::RectTransform> get_Area() { return area; }
    int32_t get_AxisMask() { return axisMask; }
    void set_AxisMask(int32_t value);
    bool get_Shown() { return shown; }
    void set_Shown(bool value);
    bool HasAxis(int32_t mask) { return (axisMask & mask) != 0; }
    RederEngine::Vector2 get_Value() { return value; }
    // Refused unless the point projects into the area (maximum edges excluded).
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    // The touch always stays taken.
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    void Update();

    Ref<TimerService> timers;
    Ref<System::Array<RederEngine::UI::Graphic>> arrows;
    Ref<System::Array<float>> startAlphas;
    int32_t axisMask;
    Ref<TimerEntry> fade;
    RederEngine::Vector2 radius;
    float shownAlpha;
    Ref<TouchStickEvent> valueChanged;
    RederEngine::Vector2 touchPoint;
    RederEngine::Vector2 value;
    bool shown;
    Ref<RederEngine::RectTransform> area;

private:
    bool ProjectTouch(const Ref<TouchEventArgs>& args, RederEngine::Vector2& point);
    void UpdateValue();
    void FadeArrows();
};

// One touch of a triple tap: screen position, unscaled start and end (+infinity while down).
class TapRecord final : public System::Object
{
    REDER_CLASS(TapRecord, System::Object);
    RederEngine::Vector2 position;
    float startTime;
    float endTime;
    int32_t touchId;
};

// Three taps within the window and the distance limit; the third counts as it begins.
class TripleTapTarget final : public TouchTarget
{
    REDER_CLASS(TripleTapTarget, TouchTarget);
    static constexpr float kFallbackDpi = 96.0f;

    void ctor();
    void Start();
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    float get_MaxDistancePixels() { return pixelsPerCm * maxDistance; }

    Ref<RederEngine::Events::RederEvent> tripleTapped;
    float window;
    float maxDistance;
    float fallbackDpi;
    // Oldest first.
    Ref<System::Collections::Generic::List<TapRecord>> taps;
    float pixelsPerCm;

private:
    void Evaluate(float now);
};
