// Components that move 2D bodies directly: a follower glued to a moving target, a thrower that
// lobs a body onto a target another element names, joints snapped onto their anchors, and a motor
// per hinge that straightens a chain of rope links.
#pragma once
#include "api/physics2d/Joint2D.h"
#include "api/physics2d/Rigidbody2D.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "game/session/wiring/ObjectOperationsElement.h"

class Rope;

class RigidbodyFollower final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RigidbodyFollower, RederEngine::MonoBehaviour);
    void SetTarget(Ref<RederEngine::Rigidbody2D> value);
    void Step();
    void Update() { Step(); }

    Ref<RederEngine::Rigidbody2D> ownBody;
    Ref<RederEngine::Rigidbody2D> target;
    RederEngine::Vector2 localPoint;
};

class ThrowAtTargetElement final : public PointElement
{
    REDER_CLASS(ThrowAtTargetElement, PointElement);
    void ctor();
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Asks output 0 for the target and lobs the body onto it, away from the reference's side.
    void Throw(Ref<RederEngine::Rigidbody2D> reference);

    Ref<RederEngine::Rigidbody2D> body;
    float flightTime;
    float minSpeed;
    float spread;
};

class JointAnchorSync final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(JointAnchorSync, RederEngine::MonoBehaviour);
    void SnapJoints();
    void Start() { SnapJoints(); }

    Ref<System::Array<RederEngine::AnchoredJoint2D>> joints;
};

class HingeChainStraightener final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(HingeChainStraightener, RederEngine::MonoBehaviour);
    void ctor();
    void ResolveChain();
    void Setup();
    void Start()
    {
        ResolveChain();
        Setup();
    }
    void Step();
    void Update() { Step(); }
    void DriveHinge(Ref<RederEngine::HingeJoint2D> hinge);

    Ref<Rope> rope;
    float maxTorque;
    float maxMotorSpeed;
    float angleRange;
    Ref<System::Array<RederEngine::HingeJoint2D>> hinges;
};
