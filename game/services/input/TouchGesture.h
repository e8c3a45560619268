// The swipe-and-tap record of the on-screen controls: a touch that moves past the threshold is a
// swipe (once), one released within a time window is a tap, and one held past the window is a tap
// at that moment.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedGenericDelegates.h"
#include "engine/scripting/runtime/ManagedObject.h"

class SwipeHandler final : public DelegateOf<SwipeHandler, void(RederEngine::Vector2)>
{
    REDER_CLASS(SwipeHandler, System::MulticastDelegate);
};

class TouchGesture final : public System::Object
{
    REDER_CLASS(TouchGesture, System::Object);
    // A new gesture reacts to nothing until Begin.
    void ctor(float swipeThreshold);
    void Begin(float x, float y);
    // Answers whether the gesture is done.
    bool Move(float x, float y, float swipeThreshold);
    void End(float window);
    void CheckHold(float window);
    float get_Threshold() { return threshold; }
    RederEngine::Vector2 get_Current() { return current; }

    float startTime;
    RederEngine::Vector2 start;
    bool done;
    bool cancelled;
    RederEngine::Vector2 current;
    Ref<SwipeHandler> swiped;
    Ref<System::Action> tapped;
    float threshold;
};
