// CameraZone: what a level element asks of the camera while it is in force: a fixed point or a
// follow with its own weights, smoothing and lead, at a priority.
#pragma once
#include "api/core/Transform.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"
#include "game/world/camera/CameraState.h"

class CameraZone final : public System::Object
{
    REDER_CLASS(CameraZone, System::Object);
    static constexpr int32_t kFixed = 0;
    static constexpr int32_t kFollow = 1;

    void ctor();
    // position + offset in the frame's space; world space without a live frame.
    RederEngine::Vector3 GetWorldPosition();
    RederEngine::Vector3 GetFramePosition();
    RederEngine::Vector3 get_Offset() { return offset; }
    void set_Offset(RederEngine::Vector3 value) { offset = value; }
    Ref<CameraZone> Clone();

    Ref<CameraModifier> modifier; // run before the shakes
    RederEngine::Vector3 position;
    Ref<RederEngine::Transform> frame;
    RederEngine::Vector3 offset; // its x, y are also the follow offset
    int32_t mode;
    bool snap;
    RederEngine::Vector2 followWeight;
    RederEngine::Vector3 smoothing; // NaN: the camera's default
    float leadFactor;
    int32_t priority; // a request replaces the zone in force only with a higher one
};
