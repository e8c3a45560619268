#include "game/world/tiles/PixelCamera.h"

#include "api/core/GameObject.h"
#include "api/core/Screen.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

Ref<PixelCamera> PixelCamera::get_Instance()
{
    Ref<PixelCamera>& instance = StaticsOf<PixelCamera>().instance;
    if (!RederEngine::Object::OperatorBool(instance))
    {
        Ref<RederEngine::Camera> main = RederEngine::Camera::get_main();
        Ref<PixelCamera> found = main->GetComponent<PixelCamera>();
        if (!RederEngine::Object::OperatorBool(found))
        {
            found = main->get_gameObject()->AddComponent<PixelCamera>();
            found->cameraTransform = found->get_transform();
        }
        found->camera = main;
        instance = found;
    }
    return instance;
}

void PixelCamera::SetPosition(float x, float y, float z)
{
    cameraTransform->set_localPosition({x, y, z});
}

void PixelCamera::Refresh()
{
    const bool orthographic = camera->get_orthographic();
    if (cachedOrthographic == orthographic && cachedAspect == camera->get_aspect() &&
        (orthographic ? cachedOrthographicSize == camera->get_orthographicSize() : cachedFieldOfView == camera->get_fieldOfView()))
        return;
    cachedOrthographic = orthographic;
    cachedAspect = camera->get_aspect();
    cachedOrthographicSize = camera->get_orthographicSize();
    cachedFieldOfView = camera->get_fieldOfView();
    Recompute();
}

void PixelCamera::Recompute()
{
    if (camera->get_orthographic())
    {
        slope = {0.0f, 0.0f};
        baseHalfSize = {camera->get_orthographicSize() * camera->get_aspect(), camera->get_orthographicSize()};
        return;
    }
    // The ray through the lower-left screen corner, in the camera's own space.
    const RederEngine::Vector3 d = cameraTransform->InverseTransformDirection(camera->ScreenPointToRay(RederEngine::Vector3{0.0f, 0.0f, 0.0f}).get_direction());
    slope = {-d.x / d.z, -d.y / d.z};
    baseHalfSize = {0.0f, 0.0f};
}

void PixelCamera::PlaceForPixels(float x, float y, float z)
{
    Refresh();
    const float halfHeight = float(RederEngine::Screen::get_height()) * 0.5f;
    if (camera->get_orthographic())
    {
        SetPosition(x, y, z);
        camera->set_orthographicSize(halfHeight);
        return;
    }
    SetPosition(x, y, -(halfHeight - baseHalfSize.y) / slope.y);
}

RederEngine::Rect PixelCamera::VisibleRect(float z)
{
    Refresh();
    const RederEngine::Vector3 p = cameraTransform->get_position();
    const float depth = z - p.z;
    const float hx = baseHalfSize.x + slope.x * depth, hy = slope.y * depth + baseHalfSize.y;
    return {p.x - hx, p.y - hy, 2.0f * hx, 2.0f * hy};
}

REDER_CLASS_BEGIN(PixelCamera, "", "PixelCamera")
    REDER_STATICS();
    REDER_FIELD(camera);
    REDER_FIELD(slope);
    REDER_FIELD(baseHalfSize);
    REDER_FIELD(cameraTransform);
    REDER_FIELD(cachedOrthographicSize);
    REDER_FIELD(cachedAspect);
    REDER_FIELD(cachedFieldOfView);
    REDER_FIELD(cachedOrthographic);
    REDER_STATIC_FIELD(instance);
    REDER_METHOD(get_Instance);
    REDER_METHOD(get_cameraTransform);
    REDER_METHOD(SetPosition);
    REDER_METHOD(PlaceForPixels);
    REDER_METHOD(Refresh);
    REDER_METHOD(Recompute);
    REDER_METHOD(VisibleRect);
REDER_CLASS_END()
