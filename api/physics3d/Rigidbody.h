// RederEngine.Rigidbody: the script face of a 3D body. Every member forwards to one internal call;
// the state lives in the native component.
#pragma once
#include <cstdint>
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Quaternion.h"
#include "api/core/math/Vector3.h"

namespace RederEngine
{
enum class ForceMode : int32_t
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    Acceleration = 5,
};

enum class RigidbodyConstraints : int32_t
{
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class Rigidbody final : public Component
{
    REDER_CLASS(Rigidbody, Component);

    Vector3 get_velocity();
    void set_velocity(Vector3 value);
    Vector3 get_angularVelocity();
    void set_angularVelocity(Vector3 value);
    float get_mass();
    void set_mass(float value);
    bool get_isKinematic();
    void set_isKinematic(bool value);
    RigidbodyConstraints get_constraints();
    void set_constraints(RigidbodyConstraints value);
    Vector3 get_position();
    void set_position(Vector3 value);
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    void AddForce(Vector3 force, ForceMode mode);
    void AddForce(Vector3 force) { AddForce(force, ForceMode::Force); }
    void AddForce(float x, float y, float z, ForceMode mode) { AddForce(Vector3{x, y, z}, mode); }
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius, float upwardsModifier, ForceMode mode);
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius)
    {
        AddExplosionForce(explosionForce, explosionPosition, explosionRadius, 0.0f, ForceMode::Force);
    }
    bool IsSleeping();
};
} // namespace RederEngine

REDER_ENUM(RederEngine::ForceMode);
REDER_ENUM(RederEngine::RigidbodyConstraints);
