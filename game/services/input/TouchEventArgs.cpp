#include "game/services/input/TouchEventArgs.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/services/input/TouchTarget.h"

void TouchEventArgs::ctor(RederEngine::Ray ray, int32_t pointerId, int32_t type, float x, float y)
{
    Ray = ray;
    PointerId = pointerId;
    Type = type;
    position = {x, y};
    previousPosition = position;
}

Ref<TouchEventArgs> TouchEventArgs::Clone(Ref<System::Object> data)
{
    Ref<TouchEventArgs> copy = New<TouchEventArgs>(Ray, PointerId, Type, position.x, position.y);
    copy->Data = data;
    return copy;
}

void TouchEventArgs::set_Position(RederEngine::Vector2 value)
{
    previousPosition = position;
    position = value;
}

void TouchRecord::ctor(Ref<System::Collections::Generic::List<TouchTarget>> targets, Ref<TouchEventArgs> args)
{
    Targets = targets;
    Args = args;
}

REDER_CLASS_BEGIN(TouchEventArgs, "", "TouchEventArgs")
    REDER_FIELD(Ray);
    REDER_FIELD(PointerId);
    REDER_FIELD(Data);
    REDER_FIELD(HandedOver);
    REDER_FIELD_ACCESS(position, kFieldPrivate);
    REDER_FIELD_ACCESS(previousPosition, kFieldPrivate);
    REDER_FIELD(Type);
    REDER_METHOD(Clone);
    REDER_METHOD(get_Position);
    REDER_METHOD(set_Position);
    REDER_METHOD(get_PreviousPosition);
    REDER_METHOD(get_Delta);
    REDER_METHOD(get_HandedOver);
    REDER_METHOD(set_HandedOver);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchEventHandler, "", "TouchEventHandler")
    REDER_METHOD(Invoke);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TouchRecord, "", "TouchRecord")
    REDER_FIELD(Targets);
    REDER_FIELD(Args);
REDER_CLASS_END()

REDER_VALUE_TYPE_BEGIN(InjectedTouch, "", "InjectedTouch")
    REDER_FIELD(Id);
    REDER_FIELD(Phase);
    REDER_FIELD(X);
    REDER_FIELD(Y);
    REDER_FIELD(Type);
REDER_VALUE_TYPE_END()
