// How scripts and the animator move and inspect a Rigidbody2D: teleports, one-step move
// requests, velocities, forces, space conversions and the sleep and touch queries.
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/PhysicsManager2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/RootMotionData.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

namespace
{
constexpr float kMotionDegToRad2D = 0.017453292f;
constexpr float kMotionRadToDeg2D = 57.29578f;

void SyncBeforeMotion2D()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2DInstance())
        manager->AutoSyncTransforms();
}

float ClampTeleport2D(float value)
{
    // NaN is kept out of the solver too.
    if (!(value >= -1e6f))
        return std::isnan(value) ? 0.0f : -1e6f;
    return value > 1e6f ? 1e6f : value;
}

float FixedDeltaTime2D()
{
    TimeManager* time = FindTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

bool CanTurn2D(const p2RigidBody& body)
{
    return !body.IsStatic() && !body.Has(p2RigidBody::FixedRotation);
}

// Twice the angle about z of a unit quaternion, in radians.
float RootMotionAngle2D(Quaternionf q)
{
    if (q.w < 0.0f)
        q = q * -1.0f;
    return 2.0f * std::atan2(q.z, q.w);
}
} // namespace

void Rigidbody2DInterpolation::MovePosition(const Vector2f& target)
{
    p2RigidBody* body = owner->GetBody();
    if (!linearVelocitySaved)
        savedLinearVelocity = Vector2f(body->linearVelocity.x, body->linearVelocity.y);
    if (!body->IsStatic())
    {
        float step = FixedDeltaTime2D();
        p2Vector2 position = body->GetPosition();
        p2Vector2 velocity{(target.x - position.x) / step, (target.y - position.y) / step};
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            body->Wake();
        body->linearVelocity = velocity;
    }
    body->linearDamping = 0.0f;
    linearVelocitySaved = true;
}

void Rigidbody2DInterpolation::MoveRotation(float radians)
{
    p2RigidBody* body = owner->GetBody();
    if (!angularVelocitySaved)
        savedAngularVelocity = body->angularVelocity;
    float difference = radians - body->GetAngle();
    float turn = std::atan2(std::sin(difference), std::cos(difference));
    if (CanTurn2D(*body))
    {
        float velocity = turn / FixedDeltaTime2D();
        if (velocity != 0.0f)
            body->Wake();
        body->angularVelocity = velocity;
    }
    body->angularDamping = 0.0f;
    angularVelocitySaved = true;
}

Vector2f Rigidbody2D::GetPosition() const
{
    SyncBeforeMotion2D();
    if (m_Body != nullptr)
        return Vector2f(m_Body->GetPosition().x, m_Body->GetPosition().y);
    Transform* transform = GetGameObject().GetTransform();
    Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return Vector2f(position.x, position.y);
}

void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetPositionAndAngle(p2Vector2{ClampTeleport2D(position.x), ClampTeleport2D(position.y)}, m_Body->GetAngle());
    WakeBody();
    m_Interpolation.EndMovePosition();
    m_Interpolation.previousPoseValid = false;
}

float Rigidbody2D::GetRotation() const
{
    SyncBeforeMotion2D();
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kMotionRadToDeg2D;
    Transform* transform = GetGameObject().GetTransform();
    return transform != nullptr ? RootMotionAngle2D(transform->GetRotation()) * kMotionRadToDeg2D : 0.0f;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    m_Body->SetPositionAndAngle(m_Body->GetPosition(), ClampTeleport2D(degrees) * kMotionDegToRad2D);
    WakeBody();
    m_Interpolation.EndMoveRotation();
    m_Interpolation.previousPoseValid = false;
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    SyncBeforeMotion2D();
    if (m_BodyType == kRigidbodyStatic)
    {
        WarningStringObject("Cannot use 'MovePosition' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body != nullptr)
        m_Interpolation.MovePosition(target);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    SyncBeforeMotion2D();
    if (m_BodyType == kRigidbodyStatic)
    {
        WarningStringObject("Cannot use 'MoveRotation' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body != nullptr)
        m_Interpolation.MoveRotation(degrees * kMotionDegToRad2D);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr || m_Body->IsStatic())
        return Vector2f(0.0f, 0.0f);
    if (m_Interpolation.linearVelocitySaved)
        return m_Interpolation.savedLinearVelocity;
    return Vector2f(m_Body->linearVelocity.x, m_Body->linearVelocity.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_BodyType == kRigidbodyStatic)
    {
        WarningStringObject("Cannot use 'velocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr)
        return;
    if (m_Interpolation.linearVelocitySaved)
    {
        m_Interpolation.savedLinearVelocity = velocity;
        return;
    }
    if (m_Body->IsStatic())
        return;
    if (velocity.x != 0.0f || velocity.y != 0.0f)
        m_Body->Wake();
    m_Body->linearVelocity = p2Vector2{velocity.x, velocity.y};
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr || m_Body->IsStatic())
        return 0.0f;
    float radians = m_Interpolation.angularVelocitySaved ? m_Interpolation.savedAngularVelocity : m_Body->angularVelocity;
    return radians * kMotionRadToDeg2D;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_BodyType == kRigidbodyStatic)
    {
        WarningStringObject("Cannot use 'angularVelocity' on a static body.", GetInstanceID());
        return;
    }
    if (m_Body == nullptr)
        return;
    float radians = degreesPerSecond * kMotionDegToRad2D;
    if (m_Interpolation.angularVelocitySaved)
    {
        m_Interpolation.savedAngularVelocity = radians;
        return;
    }
    if (!CanTurn2D(*m_Body))
        return;
    if (radians != 0.0f)
        m_Body->Wake();
    m_Body->angularVelocity = radians;
}

void Rigidbody2D::AddForce(const Vector2f& force, int32_t mode)
{
    if (m_BodyType != kRigidbodyDynamic || m_Body == nullptr || m_Body->type != kP2DynamicBody)
        return;
    if (!m_Body->IsAwake())
        m_Body->Wake();
    if (mode == kForceMode2DImpulse)
        m_Body->linearVelocity += p2Vector2{force.x * m_Body->inverseMass, force.y * m_Body->inverseMass};
    else
        m_Body->force += p2Vector2{force.x, force.y};
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position, int32_t mode)
{
    if (m_BodyType != kRigidbodyDynamic || m_Body == nullptr || m_Body->type != kP2DynamicBody)
        return;
    AddForce(force, mode);
    p2Vector2 center = m_Body->GetWorldCenter();
    float moment = (position.x - center.x) * force.y - (position.y - center.y) * force.x;
    if (mode == kForceMode2DImpulse)
        m_Body->angularVelocity += moment * m_Body->inverseInertia;
    else
        m_Body->torque += moment;
}

void Rigidbody2D::AddTorque(float torque, int32_t mode)
{
    if (m_BodyType != kRigidbodyDynamic || m_Body == nullptr || m_Body->type != kP2DynamicBody)
        return;
    if (!m_Body->IsAwake())
        m_Body->Wake();
    if (mode == kForceMode2DImpulse)
        m_Body->angularVelocity += torque * m_Body->inverseInertia;
    else
        m_Body->torque += torque;
}

Vector2f Rigidbody2D::GetPoint(const Vector2f& point) const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    p2Vector2 local = InvApply(m_Body->transform, p2Vector2{point.x, point.y});
    return Vector2f(local.x, local.y);
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& point) const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    p2Vector2 world = Apply(m_Body->transform, p2Vector2{point.x, point.y});
    return Vector2f(world.x, world.y);
}

Vector2f Rigidbody2D::GetVector(const Vector2f& vector) const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    p2Vector2 local = InvRotate(m_Body->transform.q, p2Vector2{vector.x, vector.y});
    return Vector2f(local.x, local.y);
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& vector) const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    p2Vector2 world = Rotate(m_Body->transform.q, p2Vector2{vector.x, vector.y});
    return Vector2f(world.x, world.y);
}

Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& point) const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr || m_Body->IsStatic())
        return Vector2f(0.0f, 0.0f);
    p2Vector2 center = m_Body->GetWorldCenter();
    float w = m_Body->angularVelocity;
    return Vector2f(m_Body->linearVelocity.x - w * (point.y - center.y), m_Body->linearVelocity.y + w * (point.x - center.x));
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& point) const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    return GetPointVelocity(GetRelativePoint(point));
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    SyncBeforeMotion2D();
    if (m_Body == nullptr || m_Body->IsStatic())
        return Vector2f(0.0f, 0.0f);
    return Vector2f(m_Body->GetWorldCenter().x, m_Body->GetWorldCenter().y);
}

bool Rigidbody2D::IsTouching(const Collider2D* collider) const
{
    if (collider == nullptr || m_Body == nullptr || m_Body->attachmentCount == 0)
        return false;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* own : colliders)
        if (AreCollidersTouching2D(own, collider))
            return true;
    return false;
}

void Rigidbody2D::OnAnimatorMoveMessage(const MessageData& data)
{
    // The animator owns the record and reads the handled flag back after sending it.
    if (data.value != nullptr)
        OnAnimatorMove(*const_cast<RootMotionData*>(static_cast<const RootMotionData*>(data.value)));
}

void Rigidbody2D::OnAnimatorMove(RootMotionData& motion)
{
    if (m_Body == nullptr || m_BodyType == kRigidbodyStatic || motion.didApply)
        return;
    float angle = RootMotionAngle2D(motion.targetRotation);
    if (m_BodyType == kRigidbodyKinematic)
    {
        p2Vector2 position = m_Body->GetPosition();
        m_Body->SetPositionAndAngle(p2Vector2{position.x + motion.deltaPosition.x, position.y + motion.deltaPosition.y}, angle);
    }
    else
    {
        Transform* transform = GetGameObject().GetTransform();
        Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        Vector2f current = GetVelocity();
        TimeManager* time = FindTimeManager();
        float inverseFrame = time != nullptr ? time->GetInverseDeltaTime() : 0.0f;
        const float weight = motion.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            Physics2DSettings* settings = GetPhysics2DSettings();
            Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f);
            AddForce(gravity * (m_GravityScale * m_MassSettings.mass * -(1.0f - weight)), kForceMode2DForce);
        }
        if (!m_Body->IsStatic())
        {
            Quaternionf inverse = Inverse(rotation);
            Vector3f d = RotateVectorByQuat(inverse, motion.deltaPosition * inverseFrame);
            Vector3f e = RotateVectorByQuat(inverse, Vector3f(current.x, current.y, 0.0f));
            Vector3f velocity = RotateVectorByQuat(rotation, Vector3f(d.x, weight * e.y + (1.0f - weight) * d.y, d.z));
            if (velocity.x != 0.0f || velocity.y != 0.0f)
                m_Body->Wake();
            m_Body->linearVelocity = p2Vector2{velocity.x, velocity.y};
        }
        MoveRotation(angle * kMotionRadToDeg2D);
    }
    WakeBody();
    motion.didApply = 1;
}
