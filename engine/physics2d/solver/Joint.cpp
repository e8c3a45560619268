#include "engine/physics2d/solver/Joint.h"
#include <new>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/RigidBody.h"

namespace
{
template<class Kind, class Record>
p2Joint* BuildKind(const p2JointSpec& record, p2SmallBlockAllocator& allocator)
{
    return new (allocator.Allocate(int32_t(sizeof(Kind)))) Kind(static_cast<const Record&>(record));
}

int32_t SizeOfKind(int32_t kind)
{
    switch (kind)
    {
    case kP2RevoluteJoint: return int32_t(sizeof(p2RevoluteJoint));
    case kP2PrismaticJoint: return int32_t(sizeof(p2PrismaticJoint));
    case kP2DistanceJoint: return int32_t(sizeof(p2DistanceJoint));
    case kP2PulleyJoint: return int32_t(sizeof(p2PulleyJoint));
    case kP2MouseJoint: return int32_t(sizeof(p2MouseJoint));
    case kP2WheelJoint: return int32_t(sizeof(p2WheelJoint));
    case kP2WeldJoint: return int32_t(sizeof(p2WeldJoint));
    case kP2FrictionJoint: return int32_t(sizeof(p2FrictionJoint));
    case kP2RopeJoint: return int32_t(sizeof(p2RopeJoint));
    case kP2MotorJoint: return int32_t(sizeof(p2MotorJoint));
    default: return 0;
    }
}
}

p2Joint::p2Joint(const p2JointSpec& record)
    : kind(record.kind), prev(nullptr), next(nullptr), linkA{nullptr, nullptr, nullptr, nullptr},
      linkB{nullptr, nullptr, nullptr, nullptr}, bodyA(record.bodyA), bodyB(record.bodyB), indexA(-1), indexB(-1),
      islandFlag(false), collideConnected(record.collideConnected), userData(record.userData)
{
}

void p2Joint::WakeBodies()
{
    bodyA->Wake();
    bodyB->Wake();
}

p2Joint* p2JointFactory::Build(const p2JointSpec& record, p2SmallBlockAllocator& allocator)
{
    switch (record.kind)
    {
    case kP2RevoluteJoint: return BuildKind<p2RevoluteJoint, p2RevoluteJointSpec>(record, allocator);
    case kP2PrismaticJoint: return BuildKind<p2PrismaticJoint, p2PrismaticJointSpec>(record, allocator);
    case kP2DistanceJoint: return BuildKind<p2DistanceJoint, p2DistanceJointSpec>(record, allocator);
    case kP2PulleyJoint: return BuildKind<p2PulleyJoint, p2PulleyJointSpec>(record, allocator);
    case kP2MouseJoint: return BuildKind<p2MouseJoint, p2MouseJointSpec>(record, allocator);
    case kP2WheelJoint: return BuildKind<p2WheelJoint, p2WheelJointSpec>(record, allocator);
    case kP2WeldJoint: return BuildKind<p2WeldJoint, p2WeldJointSpec>(record, allocator);
    case kP2FrictionJoint: return BuildKind<p2FrictionJoint, p2FrictionJointSpec>(record, allocator);
    case kP2RopeJoint: return BuildKind<p2RopeJoint, p2RopeJointSpec>(record, allocator);
    case kP2MotorJoint: return BuildKind<p2MotorJoint, p2MotorJointSpec>(record, allocator);
    default: return nullptr;
    }
}

void p2JointFactory::Release(p2Joint* joint, p2SmallBlockAllocator& allocator)
{
    if (joint == nullptr)
        return;
    int32_t size = SizeOfKind(joint->kind);
    if (size == 0)
        return;
    joint->~p2Joint();
    allocator.Free(joint, size);
}

p2SoftConstraint p2ComputeSoftConstraint(float mass, float frequencyHz, float dampingRatio, float h, float C)
{
    float omega = p2TwoPi * frequencyHz;
    float d = 2.0f * mass * dampingRatio * omega;
    float k = mass * omega * omega;
    float gamma = h * (d + h * k);
    if (gamma != 0.0f)
        gamma = 1.0f / gamma;
    return {gamma, C * h * k * gamma};
}

void p2JointBodyCache::Load(const p2Joint& joint)
{
    localCenterA = joint.bodyA->sweep.localCenter;
    localCenterB = joint.bodyB->sweep.localCenter;
    invMassA = joint.bodyA->inverseMass;
    invMassB = joint.bodyB->inverseMass;
    invIA = joint.bodyA->inverseInertia;
    invIB = joint.bodyB->inverseInertia;
}
