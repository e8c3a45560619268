#include "game/characters/states/WalkArgs.h"

#include <limits>
#include "api/core/Object.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

Ref<RederEngine::Rigidbody2D> WalkArgs::get_TargetBody() const
{
    return As<RederEngine::Rigidbody2D>(target);
}

RederEngine::Vector2 WalkArgs::get_WorldPoint() const
{
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    if (kind == kFollowBody)
    {
        Ref<RederEngine::Rigidbody2D> body = get_TargetBody();
        if (RederEngine::Object::OperatorBool(body))
            return body->get_worldCenterOfMass();
        return {kNone, kNone};
    }
    if (kind == kPointOnBody && RederEngine::Object::OperatorBool(_tr))
    {
        const RederEngine::Vector3 p = _tr->TransformPoint({point.x, point.y, 0.0f});
        return {p.x, p.y};
    }
    return point;
}

WalkArgs WalkArgs::Create(bool flag, int32_t kind, Ref<RederEngine::Component> target, Ref<System::Object> owner, float x, float y)
{
    WalkArgs args{};
    args.flag = flag;
    args.kind = kind;
    args.SetTarget(target);
    args.owner = owner;
    args.point = {x, y};
    if (kind == kPointOnBody && RederEngine::Object::OperatorBool(args._tr))
    {
        const RederEngine::Vector3 local = args._tr->InverseTransformPoint({x, y, 0.0f});
        args.point = {local.x, local.y};
    }
    args.time = RederEngine::Time::get_time();
    return args;
}

void WalkArgs::SetTarget(Ref<RederEngine::Component> value)
{
    target = value;
    if (RederEngine::Object::OperatorBool(value))
        _tr = value->get_transform();
}

REDER_VALUE_TYPE_BEGIN(WalkArgs, "", "WalkArgs")
    REDER_FIELD(point);
    REDER_FIELD(flag);
    REDER_FIELD(_tr);
    REDER_FIELD(target);
    REDER_FIELD(kind);
    REDER_FIELD(owner);
    REDER_FIELD(linkIndex);
    REDER_FIELD(time);
    REDER_METHOD(Create);
    REDER_METHOD(SetTarget);
    REDER_METHOD(get_Point);
    REDER_METHOD(set_Point);
    REDER_METHOD(set_x);
    REDER_METHOD(set_y);
    REDER_METHOD(get_Transform);
    REDER_METHOD(get_Target);
    REDER_METHOD(get_WorldPoint);
REDER_VALUE_TYPE_END()
