#include "game/world/bodies/BodyMovers.h"

#include <cmath>
#include "api/core/Random.h"
#include "api/core/Renderer.h"
#include "api/core/Transform.h"
#include "api/physics2d/Physics2D.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/characters/core/GameMath.h"
#include "game/characters/ropes/Rope.h"
#include "game/session/wiring/ObjectWiring.h"

using RederEngine::Object;
using RederEngine::Rigidbody2D;
using RederEngine::Vector2;
using RederEngine::Vector3;

void RigidbodyFollower::SetTarget(Ref<Rigidbody2D> value)
{
    target = value;
    const bool alive = Object::OperatorBool(target);
    set_enabled(alive);
    if (!alive)
    {
        if (Object::OperatorBool(ownBody))
        {
            ownBody->set_interpolation(RederEngine::RigidbodyInterpolation2D::None);
            ownBody->set_velocity({0.0f, 0.0f});
        }
        return;
    }
    const Vector2 own = ownBody->get_position();
    const Vector3 local = target->get_transform()->InverseTransformPoint({own.x, own.y, 0.0f});
    localPoint = {local.x, local.y};
    ownBody->set_interpolation(target->get_interpolation());
}

void RigidbodyFollower::Step()
{
    if (!Object::OperatorBool(target))
    {
        set_enabled(false);
        return;
    }
    if (target->IsSleeping())
        return;
    ownBody->set_position(target->GetRelativePoint(localPoint));
    ownBody->set_velocity(target->GetRelativePointVelocity(localPoint));
}

void ThrowAtTargetElement::ctor()
{
    flightTime = 1.0f;
    minSpeed = 3.0f;
    spread = 2.0f;
}

Ref<System::Object> ThrowAtTargetElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
    case 1:
        Throw(Cast<Rigidbody2D>(value));
        break;
    case 2:
        spread = Unbox<float>(value);
        break;
    case 3:
        minSpeed = Unbox<float>(value);
        break;
    default:
        body = Cast<Rigidbody2D>(value);
        break;
    }
    return nullptr;
}

void ThrowAtTargetElement::Throw(Ref<Rigidbody2D> reference)
{
    Ref<Rigidbody2D> aimBody = Cast<Rigidbody2D>(ObjectWiring::Fire(this, 0, nullptr));
    if (!aimBody || !body || !reference)
        ThrowNew<System::NullReferenceException>(Str("a throw needs a body, a reference and a target"));
    const Vector2 aim = aimBody->get_worldCenterOfMass();
    const Vector2 origin = body->get_position();
    const float g = RederEngine::Physics2D::get_gravity().y * body->get_gravityScale();
    const Vector2 d{aim.x - origin.x, aim.y - origin.y};
    const float raw = d.x / flightTime + RederEngine::Random::Range(-spread, spread);
    const float vx = reference->get_position().x - origin.x < 0.0f ? std::fmax(minSpeed, raw) : std::fmin(-minSpeed, raw);
    const float vy = d.y / flightTime - 0.5f * g * flightTime;
    body->set_velocity({vx, vy});
}

void JointAnchorSync::SnapJoints()
{
    for (int32_t i = 0; joints && i < joints->get_Length(); ++i)
    {
        Ref<RederEngine::AnchoredJoint2D> joint = (*joints)[i];
        const Vector2 at = joint->get_connectedBody()->GetRelativePoint(joint->get_connectedAnchor());
        joint->get_transform()->set_position({at.x, at.y, 0.0f});
        if (Ref<Rigidbody2D> own = joint->GetComponent<Rigidbody2D>(); Object::OperatorBool(own))
            own->set_velocity({0.0f, 0.0f});
    }
}

void HingeChainStraightener::ctor()
{
    maxTorque = 1000.0f;
    maxMotorSpeed = 150.0f;
    angleRange = 180.0f;
}

void HingeChainStraightener::ResolveChain()
{
    if (!Object::OperatorBool(rope))
        rope = GetComponent<Rope>();
}

void HingeChainStraightener::Setup()
{
    const int32_t count = rope->get_LinkCount();
    for (int32_t i = 0; i < count; ++i)
        rope->GetLink(i)->body->set_gravityScale(0.0f);
    hinges = System::Array<RederEngine::HingeJoint2D>::New(count > 1 ? count - 1 : 0);
    for (int32_t i = 1; i < count; ++i)
    {
        Ref<RederEngine::HingeJoint2D> hinge = rope->GetLink(i)->body->GetComponent<RederEngine::HingeJoint2D>();
        (*hinges)[i - 1] = hinge;
        hinge->set_useMotor(true);
        RederEngine::JointMotor2D motor = hinge->get_motor();
        motor.set_maximumMotorForce(0.3f * maxTorque);
        hinge->set_motor(motor);
    }
}

void HingeChainStraightener::Step()
{
    if (!rope->renderer->get_isVisible())
        return;
    for (int32_t i = 0; hinges && i < hinges->get_Length(); ++i)
        DriveHinge((*hinges)[i]);
}

void HingeChainStraightener::DriveHinge(Ref<RederEngine::HingeJoint2D> hinge)
{
    const float a = GameMath::WrapDegrees(hinge->get_jointAngle());
    const float c = std::fmin(1.0f, std::fabs(a) / angleRange);
    RederEngine::JointMotor2D motor = hinge->get_motor();
    motor.set_motorSpeed(a > 0.0f ? -c * maxMotorSpeed : c * maxMotorSpeed);
    motor.set_maximumMotorForce(c * maxTorque);
    hinge->set_motor(motor);
}

REDER_CLASS_BEGIN(RigidbodyFollower, "", "RigidbodyFollower")
    REDER_FIELD(ownBody);
    REDER_FIELD(target);
    REDER_FIELD(localPoint);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SetTarget);
    REDER_METHOD(Step);
    REDER_METHOD(Update);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ThrowAtTargetElement, "", "ThrowAtTargetElement")
    REDER_FIELD(body);
    REDER_FIELD(flightTime);
    REDER_FIELD(minSpeed);
    REDER_FIELD(spread);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnInput);
    REDER_METHOD(Throw);
REDER_CLASS_END()

REDER_CLASS_BEGIN(JointAnchorSync, "", "JointAnchorSync")
    REDER_FIELD(joints);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(SnapJoints);
    REDER_METHOD(Start);
REDER_CLASS_END()

REDER_CLASS_BEGIN(HingeChainStraightener, "", "HingeChainStraightener")
    REDER_FIELD(rope);
    REDER_FIELD(maxTorque);
    REDER_FIELD(maxMotorSpeed);
    REDER_FIELD(angleRange);
    REDER_FIELD(hinges);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ResolveChain);
    REDER_METHOD(Setup);
    REDER_METHOD(Start);
    REDER_METHOD(Step);
    REDER_METHOD(Update);
    REDER_METHOD(DriveHinge);
REDER_CLASS_END()
