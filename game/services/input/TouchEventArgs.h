// What a touch target hears about one pointer: its ray, id, type and screen positions; the
// dispatcher's record of a pointer in progress; and a touch injected from outside the engine.
#pragma once
#include "api/core/math/Ray.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedDelegate.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/ManagedObject.h"

class TouchTarget;

class TouchEventArgs final : public System::Object
{
    REDER_CLASS(TouchEventArgs, System::Object);
    static constexpr int32_t kDirect = 0;
    static constexpr int32_t kIndirect = 1;
    static constexpr int32_t kSyntheticPointer = -1;

    void ctor(RederEngine::Ray ray, int32_t pointerId, int32_t type, float x, float y);
    // A copy for a listener: the same ray, id, type and position (as both positions), with data.
    Ref<TouchEventArgs> Clone(Ref<System::Object> data);

    RederEngine::Vector2 get_Position() { return position; }
    // The old position becomes the previous one.
    void set_Position(RederEngine::Vector2 value);
    RederEngine::Vector2 get_PreviousPosition() { return previousPosition; }
    RederEngine::Vector2 get_Delta() { return {position.x - previousPosition.x, position.y - previousPosition.y}; }
    bool get_HandedOver() { return HandedOver; }
    void set_HandedOver(bool value) { HandedOver = value; }

    RederEngine::Ray Ray;
    int32_t PointerId;
    Ref<System::Object> Data;
    bool HandedOver;
    RederEngine::Vector2 position;
    RederEngine::Vector2 previousPosition;
    int32_t Type;
};

// (sender, args)
class TouchEventHandler final : public DelegateOf<TouchEventHandler, void(Ref<System::Object>, Ref<TouchEventArgs>)>
{
    REDER_CLASS(TouchEventHandler, System::MulticastDelegate);
};

// One pointer in progress: the targets that took it, in the order they took it, and the event
// data that every later notification of the pointer receives.
class TouchRecord final : public System::Object
{
    REDER_CLASS(TouchRecord, System::Object);
    void ctor(Ref<System::Collections::Generic::List<TouchTarget>> targets, Ref<TouchEventArgs> args);

    Ref<System::Collections::Generic::List<TouchTarget>> Targets;
    Ref<TouchEventArgs> Args;
};

// A touch written into the dispatcher from outside the engine (the remote input stream).
// Phase: 0 began, 1 moved, 2 stationary, 3 ended; other values are ignored.
struct InjectedTouch
{
    int32_t Id;
    int32_t Phase;
    float X;
    float Y;
    int32_t Type;
};
REDER_VALUE_TYPE(InjectedTouch);
