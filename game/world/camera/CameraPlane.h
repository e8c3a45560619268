// CameraPlane: a plane the scene places in front of the main camera, measured in its own units
// across a reference width; the camera code keeps no such plane, so the hit areas read this one.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "api/core/math/Vector3.h"

class CameraPlane final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(CameraPlane, RederEngine::MonoBehaviour);

    // One factor for both axes: reference width over the screen's width in pixels; z is 0.
    RederEngine::Vector3 ScreenToPlane(float x, float y);

    float referenceWidth;
};

// Tests a screen point against a rectangle in plane units, relative to the component's local
// position. Left and bottom edges are inside, right and top edges outside.
class ScreenRectHitArea final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(ScreenRectHitArea, RederEngine::MonoBehaviour);

    bool HitTest(RederEngine::Vector3 screenPoint, RederEngine::Vector2& localPoint);

    Ref<CameraPlane> plane;
    float x, y, width, height;
};
