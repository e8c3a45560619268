// The world map's gesture surface: one finger drags, two fingers pinch, a third is refused. It
// reports pan and pinch changes per frame (in screen fractions) and the smoothed speeds when the
// fingers lift.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "game/services/input/TouchTarget.h"

class MapTouchSurface final : public TouchTarget
{
    REDER_CLASS(MapTouchSurface, TouchTarget);
    static constexpr int32_t kNone = 0;
    static constexpr int32_t kDrag = 1;
    static constexpr int32_t kPinch = 2;
    static constexpr float kSmoothing = 0.3f;

    void ctor();
    void Start();
    void Update();
    bool OnTouchBegan(Ref<TouchEventArgs> args) override;
    bool ContinuesTouch(Ref<TouchEventArgs> args) override;
    void OnTouchEnded(Ref<TouchEventArgs> args) override;
    bool get_IsTracking() { return fingers != kNone; }
    void ApplyPan(RederEngine::Vector2 delta);
    // The change of the finger distance this frame, and the mean finger movement.
    float MeasurePinch(RederEngine::Vector2& mean);

    int32_t fingers;
    Ref<System::Collections::Generic::List<TouchEventArgs>> touches;
    float pinchSpeed;
    RederEngine::Vector2 panSpeed;
    Ref<System::ActionOf<RederEngine::Vector2>> onDrag;
    Ref<System::Action> onPinchStart;
    Ref<System::ActionOf<float>> onPinch;
    Ref<System::ActionOf<float>> onPinchEnd;
    Ref<System::ActionOf<RederEngine::Vector2>> onDragEnd;

private:
    int32_t IndexOf(int32_t pointerId);
};
