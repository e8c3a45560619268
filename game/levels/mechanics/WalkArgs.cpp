#include "game/levels/mechanics/WalkArgs.h"

#include <limits>
#include "api/core/Object.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"

RederEngine::Vector2 WalkArgs::get_WorldPoint() const
{
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    switch (kind)
    {
    case 0:
        if (RederEngine::Object::OperatorBool(body))
            return body->get_worldCenterOfMass();
        return {kNone, kNone};
    case 2:
        return {kNone, kNone};
    case 3:
        if (RederEngine::Object::OperatorBool(transform))
        {
            const RederEngine::Vector3 p = transform->TransformPoint({point.x, point.y, 0.0f});
            return {p.x, p.y};
        }
        return point;
    default:
        return point;
    }
}

WalkArgs WalkArgs::Create(bool flag, int32_t kind, Ref<RederEngine::Rigidbody2D> target, Ref<System::Object> owner, float x, float y)
{
    WalkArgs args{};
    args.flag = flag;
    args.kind = kind;
    args.SetTarget(target);
    args.data = owner;
    args.point = {x, y};
    if (kind == 3 && RederEngine::Object::OperatorBool(args.transform))
    {
        const RederEngine::Vector3 local = args.transform->InverseTransformPoint({x, y, 0.0f});
        args.point = {local.x, local.y};
    }
    args.time = RederEngine::Time::get_time();
    return args;
}

void WalkArgs::SetTarget(Ref<RederEngine::Rigidbody2D> target)
{
    body = target;
    if (RederEngine::Object::OperatorBool(target))
        transform = target->get_transform();
}

REDER_VALUE_TYPE_BEGIN(WalkArgs, "", "WalkArgs")
    REDER_FIELD(point);
    REDER_FIELD(transform);
    REDER_FIELD(body);
    REDER_FIELD(kind);
    REDER_FIELD(data);
    REDER_FIELD(value);
    REDER_FIELD(time);
    REDER_FIELD(flag);
    REDER_METHOD(Create);
    REDER_METHOD(SetTarget);
    REDER_METHOD(get_Point);
    REDER_METHOD(set_Point);
    REDER_METHOD(get_WorldPoint);
REDER_VALUE_TYPE_END()
