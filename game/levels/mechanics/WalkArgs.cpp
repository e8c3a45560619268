#include "game/levels/mechanics/WalkArgs.h"

#include <limits>
#include "api/core/Object.h"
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

REDER_VALUE_TYPE_BEGIN(WalkArgs, "", "WalkArgs")
    REDER_FIELD(point);
    REDER_FIELD(transform);
    REDER_FIELD(body);
    REDER_FIELD(kind);
    REDER_FIELD(data);
    REDER_FIELD(value);
    REDER_FIELD(time);
    REDER_METHOD(get_Point);
    REDER_METHOD(set_Point);
    REDER_METHOD(get_WorldPoint);
REDER_VALUE_TYPE_END()
