// The touch record scripts receive as RederEngine.Touch (17 four-byte words), and the list the
// touch tracker publishes once per frame in finger-ID order.
#pragma once
#include <cstdint>
#include "engine/core/math/Vector2.h"

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCancelled = 4,
};

enum TouchType : int32_t
{
    kTouchDirect = 0,
    kTouchIndirect = 1,
    kTouchStylus = 2,
};

struct Touch
{
    int32_t fingerId;
    Vector2f position;    // engine pixels, origin bottom left
    Vector2f rawPosition; // view points, origin top left
    Vector2f positionDelta;
    float timeDelta;
    int32_t tapCount;
    int32_t phase;
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(Touch) == 68, "RederEngine.Touch is 17 words");

enum : uint32_t { kMaxTouches = 128 };

// The frame's published touches; count at most kMaxTouches.
void PublishTouches(const Touch* touches, uint32_t count);
uint32_t GetTouchCount();
// False (out untouched) for an index not below the count.
bool GetTouch(uint32_t index, Touch& out);
// Published touches that are neither ended, cancelled nor indirect.
uint32_t ActiveNonIndirectTouchCount();
