#include "game/characters/core/CharacterMotion.h"

#include <cmath>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Input.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedString.h"

using RederEngine::Object;
using RederEngine::Vector2;

namespace
{
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyD = 100;
} // namespace

float CharacterMotion::DriveAlongGround(Ref<RederEngine::Rigidbody2D> body, Ref<RederEngine::Rigidbody2D> ground, bool always, float maxSpeed,
                                        Vector2 localPoint, float acceleration, float direction, Vector2 groundNormal, Vector2 groundPoint)
{
    const Vector2 tangent{groundNormal.y, -groundNormal.x};
    const Vector2 velocity = body->get_velocity();
    float u = velocity.x * tangent.x + velocity.y * tangent.y;
    float g = 0.0f;
    const bool groundAlive = Object::OperatorBool(ground);
    if (groundAlive)
    {
        const Vector2 groundVelocity = ground->GetPointVelocity(groundPoint);
        g = groundVelocity.x * tangent.x + groundVelocity.y * tangent.y;
        u -= g;
    }
    if (!always && ((direction > 0.0f && u > maxSpeed) || (direction < 0.0f && u < -maxSpeed)))
        return g;
    // A zero walk speed (a Walk(-1, 0) or a wire setting it) would divide by zero below.
    if (!(maxSpeed > 0.0f))
        return g;
    const Vector2 point = body->GetRelativePoint(localPoint);
    const float k = std::fmin(1.0f, (maxSpeed * direction - u) / maxSpeed);
    const Vector2 f = tangent * (k * acceleration * body->get_mass());
    bool& debugLogNext = StaticsOf<CharacterMotion>().debugLogNext;
    if (debugLogNext)
    {
        RederEngine::Debug::Log(System::String::Format(Str("CharacterMotion force ({0}, {1}) toward {2}"), Box(f.x), Box(f.y), Box(maxSpeed * direction)));
        debugLogNext = false;
    }
    body->AddForceAtPosition(f, point);
    if (groundAlive)
        ground->AddForceAtPosition(-f, point);
    return g;
}

float CharacterMotion::Drive(Ref<RederEngine::Rigidbody2D> body, Ref<RederEngine::Rigidbody2D> ground, float maxSpeed, Vector2 localPoint,
                             float acceleration, float direction, Vector2 groundNormal)
{
    return DriveAlongGround(body, ground, false, maxSpeed, localPoint, acceleration, direction, groundNormal, {0.0f, 0.0f});
}

float CharacterMotion::DriveFrom(Ref<RederEngine::Rigidbody2D> ground, float direction, Vector2 groundNormal)
{
    return DriveFromAt(ground, direction, groundNormal, {0.0f, 0.0f});
}

float CharacterMotion::DriveFromAt(Ref<RederEngine::Rigidbody2D> ground, float direction, Vector2 groundNormal, Vector2 groundPoint)
{
    return DriveAlongGround(body, ground, false, maxSpeed, forcePoint, force, direction, groundNormal, groundPoint);
}

Ref<CharacterMotion> CharacterMotion::AddTo(Ref<RederEngine::Component> target, float angle, float force)
{
    return AddTo(target, angle, force, 0.0f, {0.0f, 0.0f});
}

Ref<CharacterMotion> CharacterMotion::AddTo(Ref<RederEngine::Component> target, float angle, float force, float maxSpeed)
{
    return AddTo(target, angle, force, maxSpeed, {0.0f, 0.0f});
}

Ref<CharacterMotion> CharacterMotion::AddTo(Ref<RederEngine::Component> target, float angle, float force, float maxSpeed, Vector2 forcePoint)
{
    Ref<CharacterMotion> motion = target->get_gameObject()->AddComponent<CharacterMotion>();
    motion->tiltSine = std::sin(angle * 3.14159265f / 180.0f);
    motion->force = force;
    motion->body = Cast<RederEngine::Rigidbody2D>(target);
    motion->maxSpeed = maxSpeed;
    motion->forcePoint = forcePoint;
    return motion;
}

void CharacterMotion::EnableDebugLog()
{
    StaticsOf<CharacterMotion>().debugLogNext = true;
}

void CharacterMotion::Update()
{
    RederEngine::Vector3 a = RederEngine::Input::get_acceleration();
    const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const float ax = length > 1e-5f ? a.x / length : 0.0f;
    const float x = std::fmax(-tiltSine, std::fmin(tiltSine, ax)) / tiltSine;
    float d = std::fabs(x) < 0.5f ? 0.0f : x;
    if (!(std::fabs(d) >= 0.01f))
        d = RederEngine::Input::GetKey(kKeyD) ? 1.0f : (RederEngine::Input::GetKey(kKeyA) ? -1.0f : 0.0f);
    const float v = body->get_velocity().x;
    if ((d > 0.0f && v > maxSpeed) || (d < 0.0f && v < -maxSpeed))
        return;
    const Vector2 position = body->get_position();
    const Vector2 at{position.x + (d < 0.0f ? -forcePoint.x : forcePoint.x), position.y + forcePoint.y};
    body->AddForceAtPosition(Vector2{d * force, 0.0f} * body->get_mass(), at);
}

REDER_CLASS_BEGIN(CharacterMotion, "", "CharacterMotion")
    REDER_STATICS();
    REDER_STATIC_FIELD(debugLogNext);
    REDER_FIELD(tiltSine);
    REDER_FIELD(force);
    REDER_FIELD(body);
    REDER_FIELD(maxSpeed);
    REDER_FIELD(forcePoint);
    REDER_METHOD(DriveAlongGround);
    REDER_METHOD(Drive);
    REDER_METHOD(DriveFrom);
    REDER_METHOD(DriveFromAt);
    REDER_STATIC_METHOD_SIGNATURE(AddTo, Ref<CharacterMotion>(Ref<RederEngine::Component>, float, float));
    REDER_STATIC_METHOD_SIGNATURE(AddTo, Ref<CharacterMotion>(Ref<RederEngine::Component>, float, float, float));
    REDER_STATIC_METHOD_SIGNATURE(AddTo, Ref<CharacterMotion>(Ref<RederEngine::Component>, float, float, float, RederEngine::Vector2));
    REDER_METHOD(EnableDebugLog);
    REDER_METHOD(Update);
REDER_CLASS_END()
