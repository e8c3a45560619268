// An on-screen analogue stick: a touch that begins inside the area puts the knob under the
// finger; the knob then trails the finger within a range, and the output is the finger's offset
// from the knob over the range, shaped by a response curve.
#pragma once
#include "api/core/math/Vector3.h"
#include "game/presentation/controls/TouchJoystick.h"
#include "game/presentation/panels/VisibilityAnimator.h"

namespace RederEngine
{
class AnimationCurve;
}

class TouchStick final : public TouchTarget
{
    REDER_CLASS(TouchStick, TouchTarget);
    // Curve values below this are a dead zone.
    static constexpr float kDeadZone = 0.001f;

    void ctor();
    RederEngine::Vector2 get_Output() { return output; }
    int32_t get_AxisMask() { return axisMask; }
    // While held the output is recomputed at once.
    void set_AxisMask(int32_t value);
    bool HasAxis(int32_t mask) { return (axisMask & mask) != 0; }
    bool IsHeld() { return state == kPressed; }
    // Setting a different value starts the show or hide fade, on real time.
    bool get_Shown() { return visibility->get_Shown(); }
    void set_Shown(bool value) { visibility->set_Shown(value); }
    void Update();
    // Refused when the point cannot be projected or lies outside the area.
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;

    Ref<RederEngine::Transform> knob;
    int32_t axisMask;
    // Removed from the area's rectangle before the knob is clamped into it.
    float marginLeft;
    float marginRight;
    float marginTop;
    float marginBottom;
    RederEngine::Vector3 restOffset;
    RederEngine::Vector2 range;
    Ref<RederEngine::AnimationCurve> responseCurve;
    Ref<TouchStickEvent> valueChanged;
    RederEngine::Vector2 touchPoint;
    RederEngine::Vector2 output;
    Ref<VisibilityAnimator> visibility;

private:
    Ref<RederEngine::RectTransform> Area();
    void SetOutput(RederEngine::Vector2 value);
    void Recompute();
};
