#include "game/world/effects/SmoothFollower.h"

#include <cmath>
#include <limits>
#include "api/core/Time.h"
#include "api/core/Transform.h"
#include "api/core/math/Quaternion.h"
#include "engine/scripting/runtime/ClassRegistration.h"

using RederEngine::Vector3;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}

void SmoothFollower::ctor()
{
    distance = 5.0f;
    followFactor = 0.1f;
    lookFactor = 0.1f;
    minBounds = {-kInfinity, -kInfinity};
    maxBounds = {kInfinity, kInfinity};
}

void SmoothFollower::Start()
{
    cachedTransform = get_transform();
    basePosition = cachedTransform->get_localPosition();
    distance = -basePosition.z;
    followOffset.x = 0.0f;
    followOffset.z = 0.0f;
    if (RederEngine::Object::OperatorBool(target))
        lastTargetPosition = target->get_transform()->get_position();
    ResetBounds();
}

void SmoothFollower::ResetBounds()
{
    minBounds = {-kInfinity, -kInfinity};
    maxBounds = {kInfinity, kInfinity};
}

Vector3 SmoothFollower::FollowPoint(Vector3 targetPosition)
{
    return targetPosition + Vector3{followOffset.x, followOffset.y * 0.3f - 5.0f, followOffset.z};
}

void SmoothFollower::Snap()
{
    if (!RederEngine::Object::OperatorBool(target))
        return;
    const Vector3 position = target->get_transform()->get_position();
    Follow(1.0f, FollowPoint(position));
    Look(1.0f, position + Vector3{12.0f, 0.0f, 0.0f});
    lastTargetPosition = position;
}

void SmoothFollower::Update()
{
    shakeTime -= RederEngine::Time::get_deltaTime();
    if (!RederEngine::Object::OperatorBool(target))
        return;
    const Vector3 position = target->get_transform()->get_position();
    Follow(followFactor, FollowPoint(position));
    Look(lookFactor, position + Vector3{12.0f, 0.0f, 0.0f});
    targetSpeed += ((position.x - lastTargetPosition.x) - targetSpeed) * 0.1f;
    lastTargetPosition = position;
}

void SmoothFollower::Follow(float factor, Vector3 point)
{
    const Vector3 p = basePosition + (point - basePosition) * factor;
    const float x = std::min(std::max(p.x + offsetX, minBounds.x), maxBounds.x);
    const float y = std::min(std::max(p.y, minBounds.y), maxBounds.y);
    SetPosition(x, y, -distance);
}

void SmoothFollower::Look(float factor, Vector3 point)
{
    if (factor == 0.0f)
        return;
    const float a = factor == 1.0f ? 1.0f : Smooth(factor);
    const RederEngine::Quaternion wanted = RederEngine::Quaternion::LookRotation(point - basePosition, Vector3::get_up());
    cachedTransform->set_localRotation(RederEngine::Quaternion::Lerp(cachedTransform->get_localRotation(), wanted, a));
}

void SmoothFollower::SetPosition(float x, float y, float z)
{
    basePosition = {x, y, z};
    const float d = shakeTime;
    if (d > 0.0f)
    {
        // A triangle wave of 7 cycles a second whose amplitude falls from 5.5 to 0.
        const float cycles = d * 7.0f;
        const float e = cycles - std::floor(cycles);
        const float w = 4.0f * e <= 2.0f ? 4.0f * e : 4.0f - 4.0f * e;
        y += (d * 5.5f / kShakeSeconds) * (w - 1.0f);
    }
    cachedTransform->set_localPosition({x, y, z});
}

float SmoothFollower::Smooth(float factor)
{
    return SmoothPow(factor, RederEngine::Time::get_deltaTime() * 60.0f);
}

float SmoothFollower::SmoothPow(float factor, float power)
{
    return 1.0f - std::pow(1.0f - factor, power);
}

REDER_CLASS_BEGIN(SmoothFollower, "", "SmoothFollower")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(target);
    REDER_FIELD(distance);
    REDER_FIELD(followFactor);
    REDER_FIELD(lookFactor);
    REDER_FIELD_ACCESS(cachedTransform, kFieldPrivate);
    REDER_FIELD(minBounds);
    REDER_FIELD(maxBounds);
    REDER_FIELD_ACCESS(lastTargetPosition, kFieldPrivate);
    REDER_FIELD_ACCESS(offsetX, kFieldPrivate);
    REDER_FIELD(followOffset);
    REDER_FIELD_ACCESS(basePosition, kFieldPrivate);
    REDER_FIELD_ACCESS(shakeTime, kFieldPrivate);
    REDER_FIELD_ACCESS(targetSpeed, kFieldPrivate);
    REDER_METHOD(Start);
    REDER_METHOD(Update);
    REDER_METHOD(Shake);
    REDER_METHOD(Snap);
    REDER_METHOD(ResetBounds);
    REDER_METHOD(SetPosition);
    REDER_METHOD(get_OffsetX);
    REDER_METHOD(set_OffsetX);
    REDER_METHOD(get_BasePosition);
    REDER_METHOD(Smooth);
    REDER_METHOD(SmoothPow);
REDER_CLASS_END()
