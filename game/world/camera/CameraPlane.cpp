#include "game/world/camera/CameraPlane.h"

#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"

RederEngine::Vector3 CameraPlane::ScreenToPlane(float px, float py)
{
    const float scale = referenceWidth / static_cast<float>(RederEngine::Screen::get_width());
    return {px * scale, py * scale, 0.0f};
}

bool ScreenRectHitArea::HitTest(RederEngine::Vector3 screenPoint, RederEngine::Vector2& localPoint)
{
    const RederEngine::Vector3 onPlane = plane->ScreenToPlane(screenPoint.x, screenPoint.y);
    const RederEngine::Vector3 origin = get_transform()->get_localPosition();
    localPoint = {onPlane.x - origin.x, onPlane.y - origin.y};
    return x <= localPoint.x && localPoint.x < x + width && y <= localPoint.y && localPoint.y < y + height;
}

REDER_CLASS_BEGIN(CameraPlane, "", "CameraPlane")
    REDER_FIELD(referenceWidth);
    REDER_METHOD(ScreenToPlane);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScreenRectHitArea, "", "ScreenRectHitArea")
    REDER_FIELD(plane);
    REDER_FIELD(x);
    REDER_FIELD(y);
    REDER_FIELD(width);
    REDER_FIELD(height);
    REDER_METHOD_SIGNATURE(HitTest, bool(RederEngine::Vector3, RederEngine::Vector2&)).Out(1);
REDER_CLASS_END()
