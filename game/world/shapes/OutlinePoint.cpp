#include "game/world/shapes/OutlinePoint.h"

#include <cmath>
#include <numbers>
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/characters/core/GameMath.h"

using RederEngine::Vector2;

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

OutlineDirection OutlineDirection::FromAngle(float a)
{
    return {a, {std::cos(a), std::sin(a)}};
}

OutlineDirection OutlineDirection::FromVector(Vector2 v)
{
    return {std::atan2(v.y, v.x), v};
}

OutlineDirection OutlineDirection::Opposite(OutlineDirection d)
{
    return {d.angle + kPi, {-d.vector.x, -d.vector.y}};
}

float OutlinePoint::get_turnAngle() const
{
    return GameMath::WrapRadians(outAngle - inAngle);
}

REDER_VALUE_TYPE_BEGIN(OutlineDirection, "", "OutlineDirection")
    REDER_FIELD(angle);
    REDER_FIELD(vector);
    REDER_METHOD(FromAngle);
    REDER_METHOD(FromVector);
    REDER_METHOD(Opposite);
    REDER_METHOD(get_normal);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(OutlinePoint, "", "OutlinePoint")
    REDER_FIELD(kind);
    REDER_FIELD(index);
    REDER_FIELD(outAngle);
    REDER_FIELD(outDir);
    REDER_FIELD(startNormal);
    REDER_FIELD(startTrim);
    REDER_FIELD(inAngle);
    REDER_FIELD(inDir);
    REDER_FIELD(endNormal);
    REDER_FIELD(endTrim);
    REDER_FIELD(reserved);
    REDER_FIELD(widthScale);
    REDER_FIELD(innerCorner);
    REDER_FIELD(position);
    REDER_METHOD(get_turnAngle);
    REDER_METHOD(get_bisector);
    REDER_METHOD(get_isStraight);
REDER_VALUE_TYPE_END()

REDER_VALUE_TYPE_BEGIN(RunMarker, "", "RunMarker")
    REDER_FIELD(pointIndex);
    REDER_FIELD(isStart);
REDER_VALUE_TYPE_END()
