// The joint base, its record header and the factory that builds the ten kinds.
#pragma once
#include "engine/physics2d/solver/StepInfo.h"

struct p2Joint;
struct p2RigidBody;
struct p2SmallBlockAllocator;

enum p2JointKind : int32_t
{
    kP2NoJoint = 0,
    kP2RevoluteJoint = 1,
    kP2PrismaticJoint = 2,
    kP2DistanceJoint = 3,
    kP2PulleyJoint = 4,
    kP2MouseJoint = 5,
    kP2WheelJoint = 7,
    kP2WeldJoint = 8,
    kP2FrictionJoint = 9,
    kP2RopeJoint = 10,
    kP2MotorJoint = 11,
};

enum p2LimitState : int32_t
{
    kP2LimitInactive = 0,
    kP2LimitAtLower = 1,
    kP2LimitAtUpper = 2,
    kP2LimitEqual = 3,
};

struct p2JointSpec
{
    int32_t kind = kP2NoJoint;
    void* userData = nullptr;
    p2RigidBody* bodyA = nullptr;
    p2RigidBody* bodyB = nullptr;
    bool collideConnected = false;
};

struct p2JointLink
{
    p2RigidBody* other;
    p2Joint* joint;
    p2JointLink* prev;
    p2JointLink* next;
};

struct p2Joint
{
    int32_t kind;
    p2Joint* prev;
    p2Joint* next;
    p2JointLink linkA; // in body A's list; other is body B
    p2JointLink linkB;
    p2RigidBody* bodyA;
    p2RigidBody* bodyB;
    int32_t indexA, indexB; // island indices during a solve
    bool islandFlag;
    bool collideConnected;
    void* userData;

    explicit p2Joint(const p2JointSpec& record);
    virtual ~p2Joint() = default;
    p2Joint(const p2Joint&) = delete;
    p2Joint& operator=(const p2Joint&) = delete;

    virtual p2Vector2 AnchorA() const = 0;
    virtual p2Vector2 AnchorB() const = 0;
    virtual p2Vector2 ReactionForce(float inverseDt) const = 0;
    virtual float ReactionTorque(float inverseDt) const = 0;
    virtual void MoveOrigin(p2Vector2) {}
    virtual void PrepareVelocity(const p2ConstraintContext& context) = 0;
    virtual void SolveVelocity(const p2ConstraintContext& context) = 0;
    virtual bool SolvePosition(const p2ConstraintContext& context) = 0;

protected:
    // Motors and limits wake both bodies before they change.
    void WakeBodies();
};

struct p2JointFactory
{
    static p2Joint* Build(const p2JointSpec& record, p2SmallBlockAllocator& allocator);
    static void Release(p2Joint* joint, p2SmallBlockAllocator& allocator);
};

// Soft-constraint coefficients for an effective mass at a frequency and damping ratio.
struct p2SoftConstraint
{
    float gamma;
    float bias;
};
p2SoftConstraint p2ComputeSoftConstraint(float mass, float frequencyHz, float dampingRatio, float h, float C);
