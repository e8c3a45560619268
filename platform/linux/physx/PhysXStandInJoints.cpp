// The stand-in's joints: revolute and six-axis joints keep every setting the glue gives them; the
// step holds their anchors together (linear part only) and breaks a joint whose force passes its
// break force. Angular limits, drives and motors are stored, not simulated.
#include <algorithm>
#include <limits>
#include <mutex>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace standin
{
namespace
{
class JointCore : public PxConstraint
{
public:
    PxConstraintFlags getFlags() const override { return flags; }
    void setMinResponseThreshold(PxReal threshold) override { minResponse = threshold; }
    PxReal getMinResponseThreshold() const override { return minResponse; }
    void getForce(PxVec3& linear, PxVec3& angular) const override
    {
        linear = force;
        angular = torque;
    }

    PxJoint* joint = nullptr;
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxTransform frames[2];
    float breakForce = std::numeric_limits<float>::max(), breakTorque = std::numeric_limits<float>::max();
    float invMassScale[2] = {1, 1}, invInertiaScale[2] = {1, 1};
    PxConstraintFlags flags;
    float minResponse = 0;
    PxVec3 force, torque;
};

std::mutex g_JointsMutex;
std::vector<JointCore*> g_Joints;

void Register(JointCore& core)
{
    std::lock_guard<std::mutex> lock(g_JointsMutex);
    g_Joints.push_back(&core);
}

void Unregister(JointCore& core)
{
    std::lock_guard<std::mutex> lock(g_JointsMutex);
    g_Joints.erase(std::remove(g_Joints.begin(), g_Joints.end(), &core), g_Joints.end());
}

template <class Base>
class JointImpl : public Base
{
public:
    JointImpl(PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
    {
        core.joint = this;
        core.actors[0] = actor0;
        core.actors[1] = actor1;
        core.frames[0] = frame0;
        core.frames[1] = frame1;
        Register(core);
    }
    ~JointImpl() override { Unregister(core); }
    void release() override { delete this; }
    void setActors(PxRigidActor* actor0, PxRigidActor* actor1) override
    {
        std::lock_guard<std::mutex> lock(g_JointsMutex);
        core.actors[0] = actor0;
        core.actors[1] = actor1;
    }
    void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const override
    {
        std::lock_guard<std::mutex> lock(g_JointsMutex);
        actor0 = core.actors[0];
        actor1 = core.actors[1];
    }
    void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& pose) override { core.frames[actor] = pose; }
    PxTransform getLocalPose(PxJointActorIndex::Enum actor) const override { return core.frames[actor]; }
    void setBreakForce(PxReal force, PxReal torque) override
    {
        core.breakForce = force;
        core.breakTorque = torque;
    }
    void getBreakForce(PxReal& force, PxReal& torque) const override
    {
        force = core.breakForce;
        torque = core.breakTorque;
    }
    void setConstraintFlag(PxConstraintFlag::Enum flag, bool value) override
    {
        if (value)
            core.flags |= flag;
        else
            core.flags.clear(flag);
    }
    PxConstraintFlags getConstraintFlags() const override { return core.flags; }
    void setInvMassScale0(PxReal scale) override { core.invMassScale[0] = scale; }
    void setInvInertiaScale0(PxReal scale) override { core.invInertiaScale[0] = scale; }
    void setInvMassScale1(PxReal scale) override { core.invMassScale[1] = scale; }
    void setInvInertiaScale1(PxReal scale) override { core.invInertiaScale[1] = scale; }
    PxReal getInvMassScale0() const override { return core.invMassScale[0]; }
    PxReal getInvMassScale1() const override { return core.invMassScale[1]; }
    PxConstraint* getConstraint() const override { return const_cast<JointCore*>(&core); }

    JointCore core;
};

class RevoluteImpl final : public JointImpl<PxRevoluteJoint>
{
public:
    using JointImpl::JointImpl;
    PxJointConcreteType::Enum getConcreteType() const override { return PxJointConcreteType::eREVOLUTE; }
    void setLimit(const PxJointAngularLimitPair& value) override { limit = value; }
    PxJointAngularLimitPair getLimit() const override { return limit; }
    void setDriveVelocity(PxReal velocity) override { driveVelocity = velocity; }
    PxReal getDriveVelocity() const override { return driveVelocity; }
    void setDriveForceLimit(PxReal value) override { driveForceLimit = value; }
    PxReal getDriveForceLimit() const override { return driveForceLimit; }
    void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value) override
    {
        if (value)
            revoluteFlags |= flag;
        else
            revoluteFlags.clear(flag);
    }
    PxRevoluteJointFlags getRevoluteJointFlags() const override { return revoluteFlags; }

    PxJointAngularLimitPair limit;
    float driveVelocity = 0, driveForceLimit = std::numeric_limits<float>::max();
    PxRevoluteJointFlags revoluteFlags;
};

class D6Impl final : public JointImpl<PxD6Joint>
{
public:
    using JointImpl::JointImpl;
    PxJointConcreteType::Enum getConcreteType() const override { return PxJointConcreteType::eD6; }
    void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion) override { motions[axis] = motion; }
    PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const override { return motions[axis]; }
    void setTwistLimit(const PxJointAngularLimitPair& value) override { twistLimit = value; }
    PxJointAngularLimitPair getTwistLimit() const override { return twistLimit; }
    void setDrive(PxD6Drive::Enum drive, const PxD6JointDrive& value) override { drives[drive] = value; }
    PxD6JointDrive getDrive(PxD6Drive::Enum drive) const override { return drives[drive]; }
    void setDrivePosition(const PxTransform& pose) override { drivePosition = pose; }
    PxTransform getDrivePosition() const override { return drivePosition; }

    PxD6Motion::Enum motions[PxD6Axis::eCOUNT] = {PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED,
                                                  PxD6Motion::eLOCKED, PxD6Motion::eLOCKED, PxD6Motion::eLOCKED};
    PxJointAngularLimitPair twistLimit;
    PxD6JointDrive drives[PxD6Drive::eCOUNT];
    PxTransform drivePosition;
};

bool InScene(const JointCore& core, const SceneImpl& scene)
{
    for (PxRigidActor* actor : core.actors)
        if (actor && StateOf(actor)->scene != &scene)
            return false;
    return core.actors[0] || core.actors[1];
}

PxVec3 AnchorOf(const JointCore& core, int side)
{
    const PxRigidActor* actor = core.actors[side];
    return actor ? StateOf(const_cast<PxRigidActor*>(actor))->pose.transform(core.frames[side].p) : core.frames[side].p;
}

float InverseMassOf(const JointCore& core, int side)
{
    const ActorState* state = StateOf(core.actors[side]);
    return state && state->movable() ? state->invMass * core.invMassScale[side] : 0.0f;
}
} // namespace

void SolveJoints(SceneImpl& scene, float dt, PxU32 iterations)
{
    std::lock_guard<std::mutex> lock(g_JointsMutex);
    std::vector<JointCore*> active;
    for (JointCore* core : g_Joints)
        if (!core->flags.isSet(PxConstraintFlag::eBROKEN) && InScene(*core, scene))
            active.push_back(core);
    for (JointCore* core : active)
        core->force = core->torque = PxVec3();
    const float bias = 0.2f / dt;
    for (PxU32 iteration = 0; iteration < iterations; ++iteration)
    {
        for (JointCore* core : active)
        {
            const float inverse0 = InverseMassOf(*core, 0), inverse1 = InverseMassOf(*core, 1);
            if (inverse0 + inverse1 <= 0)
                continue;
            ActorState* body0 = StateOf(core->actors[0]);
            ActorState* body1 = StateOf(core->actors[1]);
            const PxVec3 velocity0 = body0 ? body0->linearVelocity : PxVec3();
            const PxVec3 velocity1 = body1 ? body1->linearVelocity : PxVec3();
            const PxVec3 error = AnchorOf(*core, 1) - AnchorOf(*core, 0);
            // Impulse on body 0 that closes the gap; body 1 takes the opposite.
            const PxVec3 impulse = (velocity1 - velocity0 + error * (iteration == 0 ? bias : 0.0f)) * (1.0f / (inverse0 + inverse1));
            if (inverse0 > 0)
                body0->linearVelocity += impulse * inverse0;
            if (inverse1 > 0)
                body1->linearVelocity -= impulse * inverse1;
            core->force += impulse * (1.0f / dt);
        }
    }
    for (JointCore* core : active)
    {
        if (core->force.magnitude() <= core->breakForce)
            continue;
        core->flags |= PxConstraintFlag::eBROKEN;
        if (core->flags.isSet(PxConstraintFlag::eREPORTING))
        {
            PxConstraintInfo info;
            info.constraint = core;
            info.externalReference = core->joint;
            info.type = static_cast<PxU32>(core->joint->getConcreteType());
            scene.queuedBreaks.push_back(info);
        }
    }
}

void ForgetJointActor(PxRigidActor& actor)
{
    std::lock_guard<std::mutex> lock(g_JointsMutex);
    for (JointCore* core : g_Joints)
        for (PxRigidActor*& other : core->actors)
            if (other == &actor)
                other = nullptr;
}
} // namespace standin

PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics&, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    return new standin::RevoluteImpl(actor0, frame0, actor1, frame1);
}

PxD6Joint* PxD6JointCreate(PxPhysics&, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1)
{
    return new standin::D6Impl(actor0, frame0, actor1, frame1);
}
} // namespace physx
