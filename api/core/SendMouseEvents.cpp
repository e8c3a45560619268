#include "api/core/SendMouseEvents.h"

#include <cmath>
#include "api/core/Display.h"
#include "api/core/GUILayer.h"
#include "api/core/Input.h"
#include "api/core/Screen.h"
#include "api/core/math/Mathf.h"
#include "api/core/math/Ray.h"
#include "api/core/math/Rect.h"
#include "engine/scripting/bindings/CameraABI.h"
#include "engine/scripting/bindings/DisplayABI.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/InternalCall.h"

namespace RederEngine
{
namespace
{
constexpr int32_t kDontRequireReceiver = 1;
constexpr int32_t kMonoEye = 2;
constexpr int32_t kClearSkybox = 1;
constexpr int32_t kClearSolidColor = 2;

bool Live(const Ref<Object>& object)
{
    return RederEngine::Object::OperatorBool(object);
}

// The pointer relative to the display it is on: x, y and the display index; zero when the host
// cannot tell, which a single-display phone never can.
Vector3 RelativeMouseAt(Vector3 position)
{
    int32_t x = 0;
    int32_t y = 0;
    const int32_t display = InternalCall<icall::Display_RelativeMouseAtImpl>()(int32_t(position.x), int32_t(position.y), &x, &y);
    return Vector3{float(x), float(y), float(display)};
}

Rect PixelRect(System::Object* camera)
{
    icall::RectABI rect{};
    InternalCall<icall::Camera_get_pixelRect_Injected>()(camera, &rect);
    return Rect{rect.x, rect.y, rect.width, rect.height};
}

Ray ScreenPointToRay(System::Object* camera, Vector3 position)
{
    const icall::Vector2ABI point{position.x, position.y};
    icall::RayABI ray{};
    InternalCall<icall::Camera_ScreenPointToRay_Injected>()(camera, &point, kMonoEye, &ray);
    return Ray{Vector3{ray.origin.x, ray.origin.y, ray.origin.z}, Vector3{ray.direction.x, ray.direction.y, ray.direction.z}};
}

// The screen measures the main display; a further display of the list measures itself.
void DisplaySize(int32_t targetDisplay, float& width, float& height)
{
    width = float(Screen::get_width());
    height = float(Screen::get_height());
    Ref<System::Array<Display>> displays = StaticsOf<Display>().displays;
    if (targetDisplay < 1 || displays.Get() == nullptr || targetDisplay >= displays->get_Length())
        return;
    Ref<Display> display = (*displays)[targetDisplay];
    width = float(display->get_systemWidth());
    height = float(display->get_systemHeight());
}

// A later camera that hits nothing but paints a background hides what earlier cameras hit.
void TakeRaycast(System::Object* hit, Ref<Camera> camera, int32_t clearFlags, SendMouseEvents::HitInfo& current)
{
    Ref<GameObject> target = static_cast<GameObject*>(hit);
    if (Live(Ref<RederEngine::Object>(target.Get())))
        current = SendMouseEvents::HitInfo{target, camera};
    else if (clearFlags == kClearSkybox || clearFlags == kClearSolidColor)
        current = SendMouseEvents::HitInfo{};
}
} // namespace

void SendMouseEvents::HitInfo::SendMessage(Ref<System::String> name)
{
    target->SendMessage(name, nullptr, kDontRequireReceiver);
}

bool SendMouseEvents::HitInfo::OperatorBool(HitInfo hit)
{
    return Live(Ref<RederEngine::Object>(hit.target.Get())) && Live(Ref<RederEngine::Object>(hit.camera.Get()));
}

bool SendMouseEvents::HitInfo::Compare(HitInfo lhs, HitInfo rhs)
{
    return RederEngine::Object::OperatorEquals(Ref<RederEngine::Object>(lhs.target.Get()), Ref<RederEngine::Object>(rhs.target.Get())) &&
           RederEngine::Object::OperatorEquals(Ref<RederEngine::Object>(lhs.camera.Get()), Ref<RederEngine::Object>(rhs.camera.Get()));
}

void SendMouseEvents::Statics::cctor(Statics& statics)
{
    statics.s_MouseUsed = false;
    statics.m_LastHit = System::Array<HitInfo>::New(3);
    statics.m_MouseDownHit = System::Array<HitInfo>::New(3);
    statics.m_CurrentHit = System::Array<HitInfo>::New(3);
}

void SendMouseEvents::SetMouseMoved()
{
    StaticsOf<SendMouseEvents>().s_MouseUsed = true;
}

void SendMouseEvents::HitTestGuiLayer(Ref<Camera> camera, Vector3 mousePosition, HitInfo& hitInfo)
{
    Ref<GUILayer> layer = camera->GetComponent<GUILayer>();
    if (!Live(Ref<RederEngine::Object>(layer.Get())))
        return;
    Ref<GUIElement> element = layer->HitTest(mousePosition);
    if (Live(Ref<RederEngine::Object>(element.Get())))
        hitInfo = HitInfo{element->get_gameObject(), camera};
    else
        hitInfo = HitInfo{};
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras)
{
    Statics& statics = StaticsOf<SendMouseEvents>();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t cameraCount = InternalCall<icall::Camera_GetAllCamerasCount>()();
    if (statics.m_Cameras.Get() == nullptr || statics.m_Cameras->get_Length() != cameraCount)
        statics.m_Cameras = System::Array<Camera>::New(cameraCount);
    InternalCall<icall::Camera_GetAllCamerasImpl>()(statics.m_Cameras.Get());

    System::Array<HitInfo>& current = *statics.m_CurrentHit;
    for (int32_t i = 0; i < 3; ++i)
        current[i] = HitInfo{};

    if (!statics.s_MouseUsed)
    {
        for (Ref<Camera>& camera : *statics.m_Cameras)
        {
            if (!Live(Ref<RederEngine::Object>(camera.Get())))
                continue;
            if (skipRTCameras != 0 && InternalCall<icall::Camera_get_targetTexture>()(camera.Get()) != nullptr)
                continue;

            Vector3 eventPosition = mousePosition;
            const Vector3 relative = RelativeMouseAt(mousePosition);
            if (relative.x != 0.0f || relative.y != 0.0f || relative.z != 0.0f)
            {
                if (int32_t(relative.z) != InternalCall<icall::Camera_get_targetDisplay>()(camera.Get()))
                    continue;
                float width = 0.0f, height = 0.0f;
                DisplaySize(int32_t(relative.z), width, height);
                const float u = relative.x / width;
                const float v = relative.y / height;
                if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
                    continue;
                eventPosition = relative;
            }

            if (!PixelRect(camera.Get()).Contains(eventPosition))
                continue;

            HitTestGuiLayer(camera, eventPosition, current[0]);

            const int32_t eventMask = InternalCall<icall::Camera_get_eventMask>()(camera.Get());
            if (eventMask == 0)
                continue;

            const Ray ray = ScreenPointToRay(camera.Get(), eventPosition);
            const float directionZ = ray.m_Direction.z;
            const float distance = Mathf::NearlyEqual(0.0f, directionZ)
                                       ? Mathf::Infinity
                                       : std::fabs((InternalCall<icall::Camera_get_farClipPlane>()(camera.Get()) -
                                                    InternalCall<icall::Camera_get_nearClipPlane>()(camera.Get())) / directionZ);
            const int32_t mask = InternalCall<icall::Camera_get_cullingMask>()(camera.Get()) & eventMask;
            const int32_t clearFlags = InternalCall<icall::Camera_get_clearFlags>()(camera.Get());
            const icall::RayABI rayABI{{ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z}, {ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z}};

            TakeRaycast(InternalCall<icall::Camera_RaycastTry_Injected>()(camera.Get(), &rayABI, distance, mask), camera, clearFlags, current[1]);
            TakeRaycast(InternalCall<icall::Camera_RaycastTry2D_Injected>()(camera.Get(), &rayABI, distance, mask), camera, clearFlags, current[2]);
        }
    }

    for (int32_t i = 0; i < 3; ++i)
        SendPointerEvents(i, current[i]);
    statics.s_MouseUsed = false;
}

void SendMouseEvents::SendPointerEvents(int32_t i, HitInfo hit)
{
    Statics& statics = StaticsOf<SendMouseEvents>();
    HitInfo& pressed = (*statics.m_MouseDownHit)[i];
    HitInfo& last = (*statics.m_LastHit)[i];

    if (Input::GetMouseButtonDown(0))
    {
        if (HitInfo::OperatorBool(hit))
        {
            pressed = hit;
            pressed.SendMessage(Str(kPressMessage));
        }
    }
    else if (Input::GetMouseButton(0))
    {
        if (HitInfo::OperatorBool(pressed))
            pressed.SendMessage(Str(kDragMessage));
    }
    else if (HitInfo::OperatorBool(pressed))
    {
        if (HitInfo::Compare(hit, pressed))
            pressed.SendMessage(Str(kReleaseOverPressedMessage));
        pressed.SendMessage(Str(kReleaseMessage));
        pressed = HitInfo{};
    }

    if (!HitInfo::Compare(hit, last))
    {
        if (HitInfo::OperatorBool(last))
            last.SendMessage(Str(kExitMessage));
        if (HitInfo::OperatorBool(hit))
        {
            hit.SendMessage(Str(kEnterMessage));
            hit.SendMessage(Str(kOverMessage));
        }
    }
    else if (HitInfo::OperatorBool(hit))
    {
        hit.SendMessage(Str(kOverMessage));
    }
    last = hit;
}

REDER_CLASS_BEGIN(SendMouseEvents, "RederEngine", "SendMouseEvents")
    REDER_NESTED(HitInfo);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_MouseUsed);
    REDER_STATIC_FIELD(m_LastHit);
    REDER_STATIC_FIELD(m_MouseDownHit);
    REDER_STATIC_FIELD(m_CurrentHit);
    REDER_STATIC_FIELD(m_Cameras);
    REDER_METHOD(SetMouseMoved);
    REDER_METHOD(HitTestGuiLayer);
    REDER_METHOD(DoSendMouseEvents);
    REDER_METHOD(SendPointerEvents);
    REDER_INTERNAL_CALL_SITE(icall::Camera_GetAllCamerasCount);
    REDER_INTERNAL_CALL_SITE(icall::Camera_GetAllCamerasImpl);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_targetTexture);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_targetDisplay);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_pixelRect_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_eventMask);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_cullingMask);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_clearFlags);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_nearClipPlane);
    REDER_INTERNAL_CALL_SITE(icall::Camera_get_farClipPlane);
    REDER_INTERNAL_CALL_SITE(icall::Camera_ScreenPointToRay_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_RaycastTry_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Camera_RaycastTry2D_Injected);
    REDER_INTERNAL_CALL_SITE(icall::Display_RelativeMouseAtImpl);
REDER_CLASS_END()
} // namespace RederEngine

REDER_VALUE_TYPE_BEGIN(RederEngine::SendMouseEvents::HitInfo, "RederEngine", "HitInfo")
    REDER_FIELD(target);
    REDER_FIELD(camera);
    REDER_METHOD(SendMessage);
    REDER_METHOD(OperatorBool);
    REDER_METHOD(Compare);
REDER_VALUE_TYPE_END()
