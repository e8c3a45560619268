// GestureListener: what a level element hears of the player's gestures on the hero's touch
// control, and how it steers or vetoes them. One listener at a time, set on the control.
#pragma once
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedObject.h"
#include "game/characters/states/WalkArgs.h"

class FingerState;

class GestureListener
{
    REDER_INTERFACE(GestureListener);
    // False vetoes the walk request.
    virtual bool AllowWalk(WalkArgs request) = 0;
    // False vetoes the growth.
    virtual bool ConfirmGrow(RederEngine::Vector2 point, RederEngine::Vector2 direction) = 0;
    // The answer is not used.
    virtual bool PreviewGrow(RederEngine::Vector2 point, RederEngine::Vector2 direction) = 0;
    // False refuses the touch.
    virtual bool BeginTouch(int32_t fingerId, RederEngine::Vector3 worldPoint) = 0;
    virtual void EndTouch(int32_t fingerId) = 0;
    virtual void UpdateSwipe(int32_t fingerId, Ref<FingerState> finger, RederEngine::Vector3 growPoint, RederEngine::Vector3 aim) = 0;
};
