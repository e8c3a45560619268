#include "game/services/input/ColliderClick.h"

#include "api/core/Application.h"
#include "api/core/Camera.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/physics3d/PhysicsScene.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Input;

namespace
{
constexpr int32_t kIPhonePlayer = 8;
constexpr int32_t kAndroid = 11;

bool PressesCollider(const Ref<RederEngine::Collider>& collider, RederEngine::Vector2 at)
{
    RederEngine::RaycastHit hit{};
    const RederEngine::Ray ray = RederEngine::Camera::get_main()->ScreenPointToRay(RederEngine::Vector3{at.x, at.y, 0.0f});
    return collider->Raycast(ray, hit, ColliderClick::kReach);
}

int32_t DetectMouse(const Ref<RederEngine::Collider>& collider, int32_t state, bool& released)
{
    if (state == ColliderClick::kPressed)
    {
        released = Input::GetMouseButtonUp(0);
        return released ? ColliderClick::kIdle : ColliderClick::kPressed;
    }
    if (!Input::GetMouseButtonDown(0))
        return state;
    const RederEngine::Vector3 at = Input::get_mousePosition();
    return PressesCollider(collider, {at.x, at.y}) ? ColliderClick::kPressed : state;
}

int32_t DetectTouches(const Ref<RederEngine::Collider>& collider, int32_t state, int32_t previousTouchCount, int32_t& fingerId, bool& released)
{
    const int32_t count = Input::get_touchCount();
    if (state == ColliderClick::kPressed)
    {
        // A finger that vanished without ending keeps the press until that id ends.
        for (int32_t i = 0; i < count; ++i)
            if (const RederEngine::Touch touch = Input::GetTouch(i); touch.get_fingerId() == fingerId)
            {
                released = touch.get_phase() == 3;
                return released ? ColliderClick::kIdle : ColliderClick::kPressed;
            }
        return ColliderClick::kPressed;
    }
    if (count <= previousTouchCount)
        return state;
    for (int32_t i = 0; i < count; ++i)
        if (const RederEngine::Touch touch = Input::GetTouch(i); touch.get_phase() == 0 && PressesCollider(collider, touch.get_position()))
        {
            fingerId = touch.get_fingerId();
            return ColliderClick::kPressed;
        }
    return state;
}
} // namespace

int32_t ColliderClick::Detect(Ref<RederEngine::Collider> collider, int32_t state, int32_t previousTouchCount, int32_t& fingerId, bool& released)
{
    const int32_t platform = RederEngine::Application::get_platform();
    if (platform != kIPhonePlayer && platform != kAndroid)
        return DetectMouse(collider, state, released);
    return DetectTouches(collider, state, previousTouchCount, fingerId, released);
}

void ColliderClick::Update()
{
    bool released = false;
    state = Detect(get_gameObject()->GetComponent<RederEngine::Collider>(), state, previousTouchCount, fingerId, released);
    if (released && Clicked)
        Clicked->Invoke(Ref<System::Object>(this), New<System::EventArgs>());
    previousTouchCount = Input::get_touchCount();
}

void ColliderClick::add_Clicked(Ref<ClickHandler> handler)
{
    System::AddHandlerAtomically(Clicked, handler);
}

void ColliderClick::remove_Clicked(Ref<ClickHandler> handler)
{
    System::RemoveHandlerAtomically(Clicked, handler);
}

REDER_CLASS_BEGIN(ClickHandler, "", "ClickHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColliderClick, "", "ColliderClick")
    REDER_FIELD_ACCESS(Clicked, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(previousTouchCount, kFieldPrivate);
    REDER_FIELD_ACCESS(fingerId, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(add_Clicked);
    REDER_METHOD(remove_Clicked);
REDER_CLASS_END()
