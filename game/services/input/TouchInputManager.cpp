#include "game/services/input/TouchInputManager.h"

#include <string>
#include <utility>
#include "api/core/Camera.h"
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "api/core/SceneManager.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedComparer.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/input/TouchTarget.h"

using namespace RederEngine;
using RederEngine::SceneManagement::LoadSceneMode;
using RederEngine::SceneManagement::Scene;
using RederEngine::SceneManagement::SceneManager;

namespace
{
TouchInputManager::PointerOverUiTest s_PointerOverUiTest = nullptr;

bool IsLive(System::Object* object)
{
    return !Object::CompareEngineObjects(static_cast<Object*>(object), nullptr);
}

bool IsOffered(const Ref<TouchTarget>& target, const Ref<TouchTarget>& excluded)
{
    return IsLive(target.Get()) && !Object::CompareEngineObjects(target.Get(), excluded.Get()) && target->get_enabled() &&
           target->get_gameObject()->get_activeInHierarchy();
}
} // namespace

Ref<TouchInputManager> TouchInputManager::get_Instance()
{
    Ref<TouchInputManager>& instance = StaticsOf<TouchInputManager>().instance;
    if (IsLive(instance.Get()))
        return instance;
    Ref<GameObject> owner = New<GameObject>(Str("TouchInputManager"));
    instance = owner->AddComponent<TouchInputManager>();
    Object::DontDestroyOnLoad(owner);
    instance->CreateCollections();
    instance->RefreshCamera();
    if (std::exchange(StaticsOf<TouchInputManager>().followsSceneLoads, true))
        return instance;
    SceneManager::add_sceneLoaded(SceneManager::SceneLoadedHandler::FromLambda([](Scene, LoadSceneMode) {
        if (Ref<TouchInputManager> live = StaticsOf<TouchInputManager>().instance; IsLive(live.Get()))
            live->RefreshCamera();
    }));
    return instance;
}

void TouchInputManager::SetPointerOverUiTest(PointerOverUiTest test)
{
    s_PointerOverUiTest = test;
}

void TouchInputManager::CreateCollections()
{
    scratch = New<System::Collections::Generic::List<TouchRecord>>();
    targets = New<System::Collections::Generic::List<TouchTarget>>();
    activeTouches = New<System::Collections::Generic::Dictionary<int32_t, TouchRecord>>();
}

void TouchInputManager::AddTarget(Ref<TouchTarget> target)
{
    targets->Add(target);
    sortPending = true;
}

void TouchInputManager::RemoveTarget(Ref<TouchTarget> target)
{
    for (int32_t i = 0; i < targets->get_Count(); ++i)
        if (Object::CompareEngineObjects(targets->get_Item(i).Get(), target.Get()))
        {
            targets->RemoveAt(i);
            return;
        }
}

void TouchInputManager::Update()
{
    if (sortPending)
    {
        targets->Sort(System::Comparison<TouchTarget>::FromLambda([](Ref<TouchTarget> a, Ref<TouchTarget> b) { return a->CompareTo(b); }));
        sortPending = false;
    }
    if (!IsLive(Camera::get_main().Get()))
        return;
    if (Input::get_touchCount() >= 1)
        DispatchEngineTouches();
    else if (InjectedTouches && InjectedTouches->get_Length() > 0)
        DispatchInjectedTouches();
    else
    {
        DispatchMouseButton(0, kMousePointer);
        DispatchMouseButton(1, kSecondMousePointer);
    }
}

void TouchInputManager::DispatchEngineTouches()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const Touch touch = Input::GetTouch(i);
        const Vector2 at = touch.get_position();
        const Ray ray = ScreenToRay({at.x, at.y, 0.0f});
        switch (touch.get_phase())
        {
            case 0: TouchBegan(touch.get_fingerId(), ray, touch.get_type(), nullptr, at.x, at.y); break;
            case 1:
            case 2: TouchMoved(touch.get_fingerId(), ray, touch.get_type(), at.x, at.y); break;
            case 3: TouchEnded(touch.get_fingerId(), ray, at.x, at.y); break;
            default: break; // a cancelled touch keeps its record until the finger begins again
        }
    }
}

void TouchInputManager::DispatchInjectedTouches()
{
    Ref<System::Array<InjectedTouch>> touches = InjectedTouches;
    for (int32_t i = 0; i < touches->get_Length(); ++i)
    {
        const InjectedTouch touch = touches->begin()[i];
        const Ray ray = ScreenToRay({touch.X, touch.Y, 0.0f});
        switch (touch.Phase)
        {
            case 0: TouchBegan(touch.Id, ray, touch.Type, nullptr, touch.X, touch.Y); break;
            case 1:
            case 2: TouchMoved(touch.Id, ray, touch.Type, touch.X, touch.Y); break;
            case 3: TouchEnded(touch.Id, ray, touch.X, touch.Y); break;
            default: break;
        }
    }
}

void TouchInputManager::DispatchMouseButton(int32_t button, int32_t pointerId)
{
    const Vector3 at = Input::get_mousePosition();
    const Ray ray = ScreenToRay(at);
    if (Input::GetMouseButtonDown(button))
        TouchBegan(pointerId, ray, TouchEventArgs::kDirect, nullptr, at.x, at.y);
    if (Input::GetMouseButtonUp(button))
        TouchEnded(pointerId, ray, at.x, at.y);
    if (Input::GetMouseButton(button))
        TouchMoved(pointerId, ray, TouchEventArgs::kDirect, at.x, at.y);
}

bool TouchInputManager::BeginsOverUi(int32_t id, int32_t type)
{
    // A remote's touch surface points at nothing on the screen, so the UI never claims it.
    return type != TouchEventArgs::kIndirect && s_PointerOverUiTest && (s_PointerOverUiTest(id) || s_PointerOverUiTest(-1));
}

void TouchInputManager::TouchBegan(int32_t id, Ray ray, int32_t type, Ref<TouchTarget> excluded, float x, float y)
{
    if (BeginsOverUi(id, type))
        return;
    Ref<TouchEventArgs> offer = New<TouchEventArgs>(ray, id, type, x, y);
    Ref<System::Collections::Generic::List<TouchTarget>> takers = New<System::Collections::Generic::List<TouchTarget>>();
    if (activeTouches->ContainsKey(id))
        TouchEnded(id, ray, x, y);
    activeTouches->set_Item(id, New<TouchRecord>(takers, New<TouchEventArgs>(ray, id, type, x, y)));
    // Counts are read again at each step: a target may register from inside an offer.
    for (int32_t i = 0; i < targets->get_Count(); ++i)
    {
        Ref<TouchTarget> target = targets->get_Item(i);
        if (!IsOffered(target, excluded) || !target->OnTouchBegan(offer))
            continue;
        takers->Add(target);
        if (target->SwallowTouches)
            return;
    }
}

void TouchInputManager::TouchMoved(int32_t id, Ray ray, int32_t type, float x, float y)
{
    Ref<TouchRecord> record;
    if (!activeTouches->TryGetValue(id, record))
        return;
    Ref<TouchEventArgs> args = record->Args;
    args->Ray = ray;
    args->set_Position({x, y});
    for (int32_t i = 0; i < record->Targets->get_Count(); ++i)
    {
        Ref<TouchTarget> target = record->Targets->get_Item(i);
        if (!IsLive(target.Get()) || target->ContinuesTouch(args))
            continue;
        // Hand over: the began ends this record for all its takers and offers the touch afresh.
        args->HandedOver = true;
        TouchBegan(id, ray, type, target, x, y);
        target->OnTouchEnded(args);
        args->HandedOver = false;
    }
}

void TouchInputManager::TouchEnded(int32_t id, Ray ray, float x, float y)
{
    Ref<TouchRecord> record;
    if (!activeTouches->TryGetValue(id, record))
        return;
    record->Args->set_Position({x, y});
    activeTouches->Remove(id);
    record->Args->Ray = ray;
    for (int32_t i = 0; i < record->Targets->get_Count(); ++i)
        if (Ref<TouchTarget> target = record->Targets->get_Item(i); IsLive(target.Get()))
            target->OnTouchEnded(record->Args);
}

void TouchInputManager::EndAllTouches(bool hasFocus)
{
    if (hasFocus)
        return;
    for (auto entry : *activeTouches)
        scratch->Add(entry.value);
    for (int32_t i = 0; i < scratch->get_Count(); ++i)
    {
        Ref<TouchEventArgs> args = scratch->get_Item(i)->Args;
        TouchEnded(args->PointerId, args->Ray, args->position.x, args->position.y);
    }
    scratch->Clear();
}

void TouchInputManager::RefreshCamera()
{
    Ref<Camera> camera = Camera::get_main();
    if (IsLive(this) && IsLive(camera.Get()))
        cameraTransform = camera->get_transform();
}

Ray TouchInputManager::ScreenToRay(Vector3 point)
{
    Ref<Camera> camera = Camera::get_main();
    Ray ray = camera->ScreenPointToRay(point);
    // A perspective ray starts at the camera itself.
    if (!camera->get_orthographic() && IsLive(cameraTransform.Get()))
        ray.m_Origin = cameraTransform->get_position();
    return ray;
}

int32_t TouchInputManager::get_TargetCount()
{
    return targets->get_Count();
}

int32_t TouchInputManager::ActiveTouchCount()
{
    Ref<TouchInputManager> instance = StaticsOf<TouchInputManager>().instance;
    return IsLive(instance.Get()) ? instance->activeTouches->get_Count() : 0;
}

bool TouchInputManager::TryGetTouchRay(int32_t pointerId, Ray& ray)
{
    Ref<TouchRecord> record;
    if (!activeTouches->TryGetValue(pointerId, record))
        return false;
    ray = record->Args->Ray;
    return true;
}

void TouchInputManager::LogTargetOrder()
{
    std::string line = "Touch target order: ";
    for (int32_t i = 0; i < targets->get_Count(); ++i)
        line += std::to_string(targets->get_Item(i)->Order) + ", ";
    Debug::Log(Str(line.c_str()));
}

REDER_CLASS_BEGIN(TouchInputManager, "", "TouchInputManager")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_STATIC_FIELD(followsSceneLoads);
    REDER_FIELD_ACCESS(scratch, kFieldPrivate);
    REDER_FIELD_ACCESS(targets, kFieldPrivate);
    REDER_FIELD_ACCESS(activeTouches, kFieldPrivate);
    REDER_FIELD_ACCESS(cameraTransform, kFieldPrivate);
    REDER_FIELD_ACCESS(sortPending, kFieldPrivate);
    REDER_FIELD(InjectedTouches);
    REDER_METHOD(get_Instance);
    REDER_METHOD(AddTarget);
    REDER_METHOD(RemoveTarget);
    REDER_METHOD(Update);
    REDER_METHOD(TouchBegan);
    REDER_METHOD(TouchMoved);
    REDER_METHOD(TouchEnded);
    REDER_METHOD(EndAllTouches);
    REDER_METHOD(OnApplicationFocus);
    REDER_METHOD(RefreshCamera);
    REDER_METHOD(ScreenToRay);
    REDER_METHOD(get_TargetCount);
    REDER_METHOD(ActiveTouchCount);
    REDER_METHOD(IsMousePointer);
    REDER_METHOD(LogTargetOrder);
REDER_CLASS_END()
