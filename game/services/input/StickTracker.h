// The finger tracking behind an on-screen stick: the finger's offset from an anchor that is
// dragged behind it becomes a stick value of length at most 1, the direction from the touch-down
// point is kept, and fast upward flicks are time-stamped for the owner to test in its frame.
#pragma once
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedObject.h"

class StickTracker final : public System::Object
{
    REDER_CLASS(StickTracker, System::Object);
    // axisMask: bit 0 horizontal allowed, bit 1 vertical allowed.
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 2;

    void ctor();
    void Reset(float x, float y);
    // block is kept until the next Reset; radius is in the caller's screen units.
    void Update(int32_t axisMask, bool block, float x, float y, float radius);
    void Release(int32_t axisMask, float x, float y, float minDistance);
    float get_Elapsed();
    RederEngine::Vector2 get_Stick() { return stick; }
    void set_Stick(RederEngine::Vector2 value) { stick = value; }
    RederEngine::Vector2 get_Direction() { return direction; }
    bool PressedThisFrame() { return HappenedThisFrame(pressTime); }
    bool FlickedThisFrame() { return HappenedThisFrame(flickTime); }
    // Whether an unscaled time stamp lies within the current frame.
    static bool HappenedThisFrame(float stamp);

    float pressTime;
    float flickTime;
    bool blocked;
    RederEngine::Vector2 stick;
    RederEngine::Vector2 direction;
    float angleLimit;
    float flickSpeed;
    float flickDistance;
    RederEngine::Vector2 anchor;
    RederEngine::Vector2 lastPosition;
    RederEngine::Vector2 origin;
    float startTime;
    bool dragging;

private:
    // A line from the anchor to the finger steeper than the angle limit, the finger below it.
    bool IsSteepBelow(float x, float y, float minDistance);
};
