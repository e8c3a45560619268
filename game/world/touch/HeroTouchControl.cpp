#include "game/world/touch/HeroTouchControl.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <cmath>
#include <limits>
#include "api/core/GameObject.h"
#include "api/core/Screen.h"
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "game/characters/ropes/Rope.h"
#include "game/world/touch/GestureListener.h"

using RederEngine::Object;
using RederEngine::Physics2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

void HeroTouchControl::Awake()
{
    MushroomGrowTarget::Awake();
    fingers = New<System::Collections::Generic::Dictionary<int32_t, FingerState>>();
    cachedTransform = get_transform();
}

Vector2 HeroTouchControl::TouchWorldPoint(Ref<TouchEventArgs> args)
{
    const RederEngine::Ray ray = args->Ray;
    const float t = -ray.m_Origin.z / ray.m_Direction.z;
    return {ray.m_Origin.x + ray.m_Direction.x * t, ray.m_Origin.y + ray.m_Direction.y * t};
}

bool HeroTouchControl::QuickDownSwipe(Vector2 startScreen, Vector2 nowScreen, float startTime)
{
    const Vector2 d = nowScreen - startScreen;
    return RederEngine::Time::get_time() - startTime <= kQuickSwipeSeconds && -d.y / std::fabs(d.x) > kQuickSwipeSlope;
}

bool HeroTouchControl::MovedFar(Ref<FingerState> finger, Vector2 nowScreen)
{
    const float reach = static_cast<float>(RederEngine::Screen::get_height()) * kSwipeShare;
    return (nowScreen - finger->startScreen).get_squaredLength() >= reach * reach;
}

bool HeroTouchControl::DispatchWalk(WalkArgs args)
{
    if (Ref<GestureListener> listener = get_Listener(); listener.Get() != nullptr && !listener->AllowWalk(args))
        return false;
    if (!walkRequestHandler)
        return true;
    return walkRequestHandler->Invoke(args) == kHandled;
}

bool HeroTouchControl::IsOnLooseGround(Vector2 point)
{
    Ref<System::Array<RederEngine::Collider2D>> colliders = Physics2D::OverlapPointAll(point, -1);
    for (int32_t i = 0; i < colliders->get_Length(); ++i)
    {
        Ref<RederEngine::Rigidbody2D> body = (*colliders)[i]->get_attachedRigidbody();
        if (!Object::OperatorBool(body) || body->IsKinematic())
            return true;
    }
    return false;
}

bool HeroTouchControl::OnTouchBegan(Ref<TouchEventArgs> args)
{
    if (fingers->ContainsKey(args->PointerId))
        return true;
    const Vector2 p = TouchWorldPoint(args);
    if (Ref<GestureListener> listener = get_Listener(); listener.Get() != nullptr && !listener->BeginTouch(args->PointerId, {p.x, p.y, 0.0f}))
        return false;
    Ref<FingerState> finger = New<FingerState>();
    finger->fingerId = args->PointerId;
    finger->startWorld = p;
    finger->startScreen = args->get_Position();
    finger->startTime = RederEngine::Time::get_time();
    finger->state = FingerState::kPressed;
    fingers->set_Item(args->PointerId, finger);
    return true;
}

bool HeroTouchControl::ContinuesTouch(Ref<TouchEventArgs> args)
{
    Ref<FingerState> finger;
    if (fingers->TryGetValue(args->PointerId, finger))
    {
        const Vector2 screen = args->get_Position();
        if (finger->state == FingerState::kPressed)
        {
            if (MovedFar(finger, screen))
                finger->state = FingerState::kSwiping;
        }
        else if (finger->state == FingerState::kSwiping)
        {
            const growMushrommParams params = GrowParams(kSwipeMask, finger->startWorld, TouchWorldPoint(args), finger->startTime, finger->startScreen, screen);
            if (!finger->startLocked && params.IsSolid())
            {
                finger->startWorld = params.surfacePoint;
                finger->startLocked = true;
            }
            if (Ref<GestureListener> listener = get_Listener(); listener.Get() != nullptr)
            {
                listener->UpdateSwipe(finger->fingerId, finger, {params.point.x, params.point.y, 0.0f}, {params.aim.x, params.aim.y, 0.0f});
                if (params.IsSolid() && GestureListenerPresent())
                    listener->PreviewGrow(params.point, params.aim - params.point);
            }
        }
    }
    return TouchTarget::ContinuesTouch(args);
}

void HeroTouchControl::OnTouchEnded(Ref<TouchEventArgs> args)
{
    // The control covers the whole level: every touch that was not handed over ends on it.
    state = kIdle;
    Raise(Released, args);
    if (!args->HandedOver)
        OnTapped(args);
    Ref<FingerState> finger;
    if (!fingers->TryGetValue(args->PointerId, finger))
        return;
    if (finger->state == FingerState::kSwiping)
        GrowAlongSwipe(finger->startWorld, TouchWorldPoint(args), finger->startTime, finger->startScreen, args->get_Position());
    fingers->Remove(args->PointerId);
    if (Ref<GestureListener> listener = get_Listener(); listener.Get() != nullptr)
        listener->EndTouch(finger->fingerId);
}

growMushrommParams HeroTouchControl::GrowParams(int32_t mask, Vector2 start, Vector2 now, float startTime, Vector2 startScreen, Vector2 nowScreen)
{
    growMushrommParams params{};
    if (!HasMode(1))
        return params;
    if (QuickDownSwipe(startScreen, nowScreen, startTime))
    {
        params.quickDown = 1;
        params.surfacePoint = start;
        params.SetSolid(true);
    }
    const Vector2 v = now - start;
    const float length = v.get_length();
    const Vector2 end = start + (v / length) * (length + 1.0f);
    const float back = (start - end).get_length();
    const Vector2 behind = end + (start - end) * ((back + 2.5f) / back);
    return FindGrowSpot(mask, params, start, behind, end);
}

void HeroTouchControl::GrowAlongSwipe(Vector2 start, Vector2 now, float startTime, Vector2 startScreen, Vector2 nowScreen)
{
    const growMushrommParams params = GrowParams(kSwipeMask, start, now, startTime, startScreen, nowScreen);
    if (!params.IsSolid())
        return;
    if (params.quickDown != 0 && DispatchWalk(WalkArgs::Create(false, 4, nullptr, nullptr, start.x, start.y)))
        return;
    if (Ref<GestureListener> listener = get_Listener(); listener.Get() != nullptr && !listener->ConfirmGrow(params.point, params.aim - params.point))
        return;
    Spawn(params.rb, params.point, params.aim, params.normal);
}

bool HeroTouchControl::Tap(Ref<TouchEventArgs> args)
{
    const Vector2 p = TouchWorldPoint(args);
    if (TapChainLink(p))
        return true;
    bool answered = false;
    if (const bool result = TapGround(p, answered); answered)
        return result;
    return DispatchWalk(WalkArgs::Create(false, 1, nullptr, nullptr, p.x, p.y));
}

bool HeroTouchControl::TapChainLink(Vector2 point)
{
    Ref<System::Array<RederEngine::Collider2D>> near = Physics2D::OverlapCircleAll(point, kChainRadius);
    Ref<RederEngine::Rigidbody2D> nearest;
    Ref<Rope> chain;
    float best = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < near->get_Length(); ++i)
    {
        Ref<RederEngine::Collider2D> collider = (*near)[i];
        if (collider->get_gameObject()->get_layer() != kChainLayer)
            continue;
        Ref<RederEngine::Transform> parent = collider->get_transform()->get_parent();
        Ref<Rope> rope = Object::OperatorBool(parent) ? parent->GetComponent<Rope>() : nullptr;
        Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
        if (!Object::OperatorBool(rope) || !Object::OperatorBool(body))
            continue;
        const float d = (body->get_worldCenterOfMass() - point).get_squaredLength();
        if (d < best)
        {
            best = d;
            nearest = body;
            chain = rope;
        }
    }
    if (!Object::OperatorBool(nearest))
        return false;
    const int32_t index = chain->IndexOfLinkBody(nearest);
    if (index < 0)
        return false;
    WalkArgs args = WalkArgs::Create(true, 0, nearest, chain, point.x, point.y);
    args.linkIndex = index;
    return DispatchWalk(args);
}

bool HeroTouchControl::TapGround(Vector2 point, bool& answered)
{
    const int32_t count = CastAll(kWalkMask, point + Vector2{0.0f, 2.0f}, {0.0f, -1.0f}, 8.0f);
    for (int32_t i = 0; i < count; ++i)
    {
        const RederEngine::RaycastHit2D hit = (*hitBuffer)[i];
        Ref<RederEngine::Collider2D> collider = hit.get_collider();
        if (collider->get_gameObject()->get_layer() == kChainLayer)
            continue;
        bool covered = false;
        Ref<System::Array<RederEngine::Collider2D>> above = Physics2D::OverlapPointAll(hit.get_point() + Vector2{0.0f, 0.1f}, Physics2D::DefaultRaycastLayers);
        for (int32_t k = 0; k < above->get_Length() && !covered; ++k)
            covered = !(*above)[k]->get_isTrigger();
        if (covered)
            continue;
        const Vector2 target = hit.get_point() + hit.get_normal() * 1.5f;
        answered = true;
        return DispatchWalk(WalkArgs::Create(false, 3, collider->get_attachedRigidbody(), nullptr, target.x, target.y));
    }
    return false;
}

REDER_CLASS_BEGIN(FingerState, "", "FingerState")
    REDER_FIELD(startScreen);
    REDER_FIELD(startTime);
    REDER_FIELD(startWorld);
    REDER_FIELD(fingerId);
    REDER_FIELD(startLocked);
    REDER_FIELD(state);
    REDER_METHOD(get_StartTime);
    REDER_METHOD(set_StartTime);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HeroTouchControl, "", "HeroTouchControl")
    REDER_FIELD(fingers);
    REDER_METHOD(Awake);
    REDER_METHOD(OnTouchBegan);
    REDER_METHOD(ContinuesTouch);
    REDER_METHOD(OnTouchEnded);
    REDER_METHOD(OnTapped);
    REDER_METHOD(Tap);
    REDER_METHOD(TouchWorldPoint);
    REDER_METHOD(QuickDownSwipe);
    REDER_METHOD(MovedFar);
    REDER_METHOD(DispatchWalk);
    REDER_METHOD(IsOnLooseGround);
    REDER_METHOD(GrowParams);
    REDER_METHOD(GrowAlongSwipe);
REDER_CLASS_END()
