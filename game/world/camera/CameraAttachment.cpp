#include "game/world/camera/CameraAttachment.h"

#include <cmath>
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Object;
using RederEngine::Vector3;

namespace
{
constexpr float kHalfTurn = 3.1415927f;
}

void CameraAttachment::Start()
{
    cachedTransform = get_transform();
    Attach(distance);
}

void CameraAttachment::Attach(float value)
{
    distance = value;
    Ref<RederEngine::Camera> main = RederEngine::Camera::get_main();
    if (!Object::OperatorBool(main))
        return;
    Ref<RederEngine::Transform> own = get_transform();
    own->SetParent(main->get_transform(), false);
    const Vector3 corner = ViewCorner(main, distance, {0.0f, 0.0f, 0.0f});
    own->set_localPosition(corner);
    fittedSize = {-2.0f * corner.x, -2.0f * corner.y};
}

RederEngine::Vector2 CameraAttachment::ScreenSize()
{
    return {static_cast<float>(RederEngine::Screen::get_width()), static_cast<float>(RederEngine::Screen::get_height())};
}

Vector3 CameraAttachment::ViewCorner(Ref<RederEngine::Camera> camera, float distance, Vector3 offset)
{
    const float aspect = camera->get_aspect();
    if (RederEngine::Camera::get_main()->get_orthographic())
    {
        const float size = camera->get_orthographicSize();
        return Vector3{-aspect * size, -size, distance} + offset;
    }
    const float t = std::tan(camera->get_fieldOfView() * 0.5f * kHalfTurn / 180.0f);
    return Vector3{-t * distance * aspect, -t * distance, distance} + offset;
}

void CameraExtentKeeper::Start()
{
    camera = GetComponent<RederEngine::Camera>();
    Apply();
}

void CameraExtentKeeper::Apply()
{
    aspect = camera->get_aspect();
    camera->set_orthographicSize(halfWidth / aspect);
    camera->set_fieldOfView(std::atan(std::tan(horizontalFov * kHalfTurn / 360.0f) / aspect) * 360.0f / kHalfTurn);
}

void CameraExtentKeeper::Capture()
{
    halfWidth = camera->get_orthographicSize() * aspect;
    horizontalFov = std::atan(std::tan(camera->get_fieldOfView() * kHalfTurn / 360.0f) * aspect) * 360.0f / kHalfTurn;
}

void ScreenPointer::Update()
{
    const Vector3 mouse = RederEngine::Input::get_mousePosition();
    const float scale = static_cast<float>(RederEngine::Screen::get_width()) / designWidth;
    point = {mouse.x / scale, mouse.y / scale};
}

void ParentOriginSnap::Start()
{
    get_transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    Object::Destroy(this);
}

REDER_CLASS_BEGIN(CameraAttachment, "", "CameraAttachment")
    REDER_FIELD(distance);
    REDER_FIELD(fittedSize);
    REDER_FIELD(cachedTransform);
    REDER_METHOD(Start);
    REDER_METHOD(Attach);
    REDER_METHOD(get_Distance);
    REDER_METHOD(ScreenSize);
    REDER_METHOD(CameraAspect);
    REDER_METHOD(ViewCorner);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CameraExtentKeeper, "", "CameraExtentKeeper")
    REDER_FIELD(halfWidth);
    REDER_FIELD(horizontalFov);
    REDER_FIELD(camera);
    REDER_FIELD(aspect);
    REDER_METHOD(Start);
    REDER_METHOD(Apply);
    REDER_METHOD(Capture);
    REDER_METHOD(RefreshAspect);
    REDER_METHOD(get_Aspect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ScreenPointer, "", "ScreenPointer")
    REDER_FIELD(point);
    REDER_FIELD(designWidth);
    REDER_METHOD(Update);
    REDER_METHOD(get_Point);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ParentOriginSnap, "", "ParentOriginSnap")
    REDER_METHOD(Start);
REDER_CLASS_END()
