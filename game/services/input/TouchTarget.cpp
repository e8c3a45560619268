#include "game/services/input/TouchTarget.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/physics3d/PhysicsScene.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/input/TouchInputManager.h"

namespace
{
Ref<TouchEventHandler> WithoutHandler(const Ref<TouchEventHandler>& source, const Ref<TouchEventHandler>& handler)
{
    return static_cast<TouchEventHandler*>(System::Delegate::Remove(source, handler).Get());
}
} // namespace

void TouchTarget::ctor()
{
    Order = 1;
    SwallowTouches = true;
    MaxTravel = std::numeric_limits<float>::infinity();
}

void TouchTarget::Register()
{
    Ref<TouchInputManager> manager = TouchInputManager::get_Instance();
    manager->sortPending = true;
    state = kIdle;
    manager->AddTarget(this);
    cachedTransform = get_transform();
}

void TouchTarget::Unregister()
{
    TouchInputManager::get_Instance()->RemoveTarget(this);
}

void TouchTarget::CacheColliders()
{
    if (RederEngine::Object::OperatorBool(collider3D) || RederEngine::Object::OperatorBool(collider2D))
        return;
    collider3D = get_gameObject()->GetComponent<RederEngine::Collider>();
    if (!RederEngine::Object::OperatorBool(collider3D))
        collider2D = get_gameObject()->GetComponent<RederEngine::Collider2D>();
}

bool TouchTarget::OnTouchBegan(Ref<TouchEventArgs> args)
{
    // Indirect touches come from a remote's touch surface and point at nothing on the screen.
    if (args->Type == TouchEventArgs::kIndirect || !HitTest(args->Ray))
        return false;
    state = kPressed;
    Raise(Pressed, args);
    pressRay = args->Ray;
    return true;
}

void TouchTarget::OnTouchEnded(Ref<TouchEventArgs> args)
{
    state = kIdle;
    Raise(Released, args);
    if (!args->HandedOver && HitTest(args->Ray))
        OnTapped(args);
}

bool TouchTarget::ContinuesTouch(Ref<TouchEventArgs> args)
{
    const RederEngine::Vector3 now = args->Ray.m_Direction;
    const RederEngine::Vector3 then = pressRay.m_Direction;
    const float dx = now.x - then.x, dy = now.y - then.y, dz = now.z - then.z;
    return dx * dx + dy * dy + dz * dz <= MaxTravel * MaxTravel;
}

void TouchTarget::OnTapped(Ref<TouchEventArgs> args)
{
    Raise(Tapped, args);
}

void TouchTarget::Raise(const Ref<TouchEventHandler>& handlers, const Ref<TouchEventArgs>& args)
{
    if (handlers)
        handlers->Invoke(Ref<System::Object>(this), args->Clone(Data));
}

bool TouchTarget::HitTest(RederEngine::Ray ray)
{
    if (RederEngine::Object::OperatorBool(collider3D))
    {
        RederEngine::RaycastHit hit{};
        return collider3D->Raycast(ray, hit, std::numeric_limits<float>::infinity());
    }
    if (!RederEngine::Object::OperatorBool(collider2D))
        return false;
    // The target's own z plane, whatever the camera's depth.
    const float t = (get_transform()->get_position().z - ray.m_Origin.z) / ray.m_Direction.z;
    return collider2D->OverlapPoint({ray.m_Origin.x + ray.m_Direction.x * t, ray.m_Origin.y + ray.m_Direction.y * t});
}

void TouchTarget::PerformTap()
{
    Ref<TouchEventArgs> args = New<TouchEventArgs>(RederEngine::Ray{}, TouchEventArgs::kSyntheticPointer, TouchEventArgs::kDirect, 0.0f, 0.0f);
    args->Data = Data;
    OnTapped(args);
}

void TouchTarget::Focus()
{
    Ref<TouchTarget>& focused = StaticsOf<TouchTarget>().focused;
    if (RederEngine::Object::CompareEngineObjects(focused.Get(), this))
        return;
    if (RederEngine::Object::OperatorBool(focused))
        focused->OnFocusChanged(false);
    focused = this;
    OnFocusChanged(true);
}

bool TouchTarget::IsFocused()
{
    return RederEngine::Object::CompareEngineObjects(StaticsOf<TouchTarget>().focused.Get(), this);
}

void TouchTarget::set_Order(int32_t value)
{
    Order = value;
    TouchInputManager::get_Instance()->sortPending = true;
}

TouchPlacement TouchTarget::get_Placement()
{
    const RederEngine::Vector3 scale = get_transform()->get_localScale();
    const RederEngine::Vector3 position = get_transform()->get_localPosition();
    return {scale.x, scale.y, position.x, position.y, false};
}

void TouchTarget::set_Placement(TouchPlacement value)
{
    get_transform()->set_localPosition({value.positionX, value.positionY, 0.0f});
    get_transform()->set_localScale({value.scaleX, value.scaleY, 1.0f});
}

void TouchTarget::remove_Tapped(Ref<TouchEventHandler> handler)
{
    Tapped = WithoutHandler(Tapped, handler);
}

void TouchTarget::remove_Pressed(Ref<TouchEventHandler> handler)
{
    Pressed = WithoutHandler(Pressed, handler);
}

void TouchTarget::remove_Released(Ref<TouchEventHandler> handler)
{
    Released = WithoutHandler(Released, handler);
}

REDER_VALUE_TYPE_BEGIN(TouchPlacement, "", "TouchPlacement")
    REDER_FIELD(scaleX);
    REDER_FIELD(scaleY);
    REDER_FIELD(positionX);
    REDER_FIELD(positionY);
    REDER_FIELD(flag);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(TouchTarget, "", "TouchTarget")
    REDER_STATICS();
    REDER_STATIC_FIELD(focused);
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(Order);
    REDER_FIELD(SwallowTouches);
    REDER_FIELD_ACCESS(collider3D, kFieldPrivate);
    REDER_FIELD_ACCESS(collider2D, kFieldPrivate);
    REDER_FIELD_ACCESS(state, kFieldPrivate);
    REDER_FIELD_ACCESS(Tapped, kFieldPrivate);
    REDER_FIELD_ACCESS(Pressed, kFieldPrivate);
    REDER_FIELD_ACCESS(Released, kFieldPrivate);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD(Data);
    REDER_FIELD_ACCESS(pressRay, kFieldPrivate);
    REDER_FIELD(MaxTravel);
    REDER_METHOD(Awake);
    REDER_METHOD(Start);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Register);
    REDER_METHOD(OnFocusChanged);
    REDER_METHOD(Unregister);
    REDER_METHOD(CacheColliders);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(OnTouchEnded);
    REDER_METHOD(ContinuesTouch);
    REDER_METHOD(OnTapped);
    REDER_METHOD(HitTest);
    REDER_METHOD(PerformTap);
    REDER_METHOD(Focus);
    REDER_METHOD(IsFocused);
    REDER_METHOD(get_IsPressed);
    REDER_METHOD(get_Order);
    REDER_METHOD(set_Order);
    REDER_METHOD(get_Placement);
    REDER_METHOD(set_Placement);
    REDER_METHOD(add_Tapped);
    REDER_METHOD(remove_Tapped);
    REDER_METHOD(add_Pressed);
    REDER_METHOD(remove_Pressed);
    REDER_METHOD(add_Released);
    REDER_METHOD(remove_Released);
    REDER_METHOD(CompareTo);
REDER_CLASS_END()
