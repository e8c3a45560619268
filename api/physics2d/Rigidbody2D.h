// RederEngine.Rigidbody2D: the script face of a 2D body. Every member forwards to one internal
// call; the state lives in the native component.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Vector2.h"
#include "engine/scripting/runtime/ManagedArray.h"

namespace RederEngine
{
class Collider2D;
struct ContactPoint2D;

enum class RigidbodyType2D : int32_t
{
    Dynamic = 0,
    Kinematic = 1,
    Static = 2,
};

enum class RigidbodyConstraints2D : int32_t
{
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};

enum class RigidbodyInterpolation2D : int32_t
{
    None = 0,
    Interpolate = 1,
    Extrapolate = 2,
};

enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};

class Rigidbody2D final : public Component
{
    REDER_CLASS(Rigidbody2D, Component);

    Vector2 get_position();
    void set_position(Vector2 value);
    float get_rotation();
    void set_rotation(float value);
    Vector2 get_velocity();
    void set_velocity(Vector2 value);
    float get_angularVelocity();
    void set_angularVelocity(float value);
    float get_mass();
    void set_mass(float value);
    void set_centerOfMass(Vector2 value);
    Vector2 get_worldCenterOfMass();
    float get_drag();
    void set_drag(float value);
    float get_angularDrag();
    void set_angularDrag(float value);
    float get_gravityScale();
    void set_gravityScale(float value);
    RigidbodyType2D get_bodyType();
    void set_bodyType(RigidbodyType2D value);
    void set_freezeRotation(bool value);
    RigidbodyConstraints2D get_constraints();
    void set_constraints(RigidbodyConstraints2D value);
    bool get_simulated();
    void set_simulated(bool value);
    RigidbodyInterpolation2D get_interpolation();
    void set_interpolation(RigidbodyInterpolation2D value);

    void MovePosition(Vector2 position);
    void MoveRotation(float angle);
    bool IsSleeping();
    bool IsAwake();
    void WakeUp();
    bool IsTouching(Ref<Collider2D> collider);
    void AddForce(Vector2 force);
    void AddForce(Vector2 force, ForceMode2D mode);
    void AddForceAtPosition(Vector2 force, Vector2 position);
    void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode);
    void AddTorque(float torque);
    void AddTorque(float torque, ForceMode2D mode);
    Vector2 GetPoint(Vector2 point);
    Vector2 GetRelativePoint(Vector2 relativePoint);
    Vector2 GetVector(Vector2 vector);
    Vector2 GetRelativeVector(Vector2 relativeVector);
    Vector2 GetPointVelocity(Vector2 point);
    Vector2 GetRelativePointVelocity(Vector2 relativePoint);
    bool IsKinematic();
    // Kinematic for true, dynamic for false (never static).
    void SetKinematic(bool kinematic);
    // Every contact of the body, through an accept-all filter; at most contacts.Length.
    int32_t GetContacts(Ref<System::Array<ContactPoint2D>> contacts);
};
} // namespace RederEngine

REDER_ENUM(RederEngine::RigidbodyType2D);
REDER_ENUM(RederEngine::RigidbodyConstraints2D);
REDER_ENUM(RederEngine::RigidbodyInterpolation2D);
REDER_ENUM(RederEngine::ForceMode2D);
