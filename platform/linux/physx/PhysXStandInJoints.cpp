// The stand-in's joints: revolute and six-axis joints keep every setting the glue gives them; the
// step holds their anchors together, keeps the frames' x axes aligned (swing locked), holds the
// twist about that axis inside its limit, drives it by the motor or the twist spring, and breaks a
// joint whose force passes its break force.
#include <algorithm>
#include <cmath>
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
// The body's inverse inertia (scaled for this side) times v, in world space; none for a body the
// solver does not move now (static, kinematic or asleep).
PxVec3 InverseInertiaTimes(const JointCore& core, int side, const PxVec3& v)
{
    const ActorState* state = StateOf(core.actors[side]);
    if (state == nullptr || !state->awake())
        return {};
    const PxQuat frame = state->pose.q * state->cmass.q;
    return frame.rotate(state->invInertia.multiply(frame.rotateInv(v))) * core.invInertiaScale[side];
}

PxQuat WorldFrame(const JointCore& core, int side)
{
    const ActorState* state = StateOf(core.actors[side]);
    return state ? state->pose.q * core.frames[side].q : core.frames[side].q;
}

// The rotation's angle about the x axis, in (-pi, pi].
float TwistAngle(const PxQuat& q)
{
    float angle = 2.0f * std::atan2(q.x, q.w);
    if (angle > 3.14159265f)
        angle -= 6.2831853f;
    else if (angle <= -3.14159265f)
        angle += 6.2831853f;
    return angle;
}

// Angular rows of one joint for one solver pass: impulses about world directions between the two
// bodies. Every pass aims at the same speeds, which feed a fifth of the angular error back per
// step; the spring acts once per step.
class AngularSolve
{
public:
    AngularSolve(JointCore& core, float dt, bool firstPass) : m_Core(core), m_Dt(dt), m_Bias(0.2f / dt), m_FirstPass(firstPass)
    {
        const PxQuat q0 = WorldFrame(core, 0), q1 = WorldFrame(core, 1);
        m_Axis = q0.rotate(PxVec3(1, 0, 0));
        m_Misalignment = m_Axis.cross(q1.rotate(PxVec3(1, 0, 0)));
        m_Twist = TwistAngle(q0.getConjugate() * q1);
    }

    void Run()
    {
        if (auto* revolute = dynamic_cast<RevoluteImpl*>(m_Core.joint))
        {
            LockSwing();
            if (revolute->revoluteFlags.isSet(PxRevoluteJointFlag::eLIMIT_ENABLED))
                Limit(revolute->limit);
            if (revolute->revoluteFlags.isSet(PxRevoluteJointFlag::eDRIVE_ENABLED))
                Motor(revolute->driveVelocity, revolute->driveForceLimit, revolute->revoluteFlags.isSet(PxRevoluteJointFlag::eDRIVE_FREESPIN));
            return;
        }
        auto* d6 = static_cast<D6Impl*>(m_Core.joint);
        if (d6->motions[PxD6Axis::eSWING1] == PxD6Motion::eLOCKED || d6->motions[PxD6Axis::eSWING2] == PxD6Motion::eLOCKED)
            LockSwing();
        if (d6->motions[PxD6Axis::eTWIST] == PxD6Motion::eLOCKED)
            Row(m_Axis, -m_Bias * m_Twist, -kUnbounded, kUnbounded);
        else if (d6->motions[PxD6Axis::eTWIST] == PxD6Motion::eLIMITED)
            Limit(d6->twistLimit);
        const PxD6JointDrive& drive = d6->drives[PxD6Drive::eTWIST];
        if (m_FirstPass && (drive.stiffness > 0 || drive.damping > 0))
            Spring(drive, TwistAngle(d6->drivePosition.q));
    }

private:
    static constexpr float kUnbounded = std::numeric_limits<float>::max();

    float RelativeSpeed(const PxVec3& dir) const
    {
        const ActorState* body0 = StateOf(m_Core.actors[0]);
        const ActorState* body1 = StateOf(m_Core.actors[1]);
        const PxVec3 w0 = body0 ? body0->angularVelocity : PxVec3(), w1 = body1 ? body1->angularVelocity : PxVec3();
        return (w1 - w0).dot(dir);
    }
    // Applies the impulse along dir (on body 1, the opposite on body 0).
    void Apply(const PxVec3& dir, float impulse)
    {
        if (ActorState* body0 = StateOf(m_Core.actors[0]))
            body0->angularVelocity -= InverseInertiaTimes(m_Core, 0, dir * impulse);
        if (ActorState* body1 = StateOf(m_Core.actors[1]))
            body1->angularVelocity += InverseInertiaTimes(m_Core, 1, dir * impulse);
        m_Core.torque += dir * (impulse / m_Dt);
    }
    float InverseInertiaAlong(const PxVec3& dir) const
    {
        return InverseInertiaTimes(m_Core, 0, dir).dot(dir) + InverseInertiaTimes(m_Core, 1, dir).dot(dir);
    }
    // Drives the relative speed along dir to the target, the impulse kept within [low, high]. A
    // lower bound of 0 lets the speed rise above the target, an upper bound of 0 fall below it.
    void Row(const PxVec3& dir, float target, float low, float high)
    {
        const float k = InverseInertiaAlong(dir);
        if (k <= 0)
            return;
        Apply(dir, std::clamp((target - RelativeSpeed(dir)) / k, low, high));
    }
    void LockSwing()
    {
        const PxVec3 side = (std::fabs(m_Axis.x) > 0.57f ? PxVec3(m_Axis.y, -m_Axis.x, 0) : PxVec3(0, m_Axis.z, -m_Axis.y)).getNormalized();
        for (const PxVec3& dir : {side, m_Axis.cross(side)})
            Row(dir, -m_Bias * m_Misalignment.dot(dir), -kUnbounded, kUnbounded);
    }
    // The twist may move this step only as far as the bound (ahead of it, so it never passes and
    // springs back; past it, back to it).
    void Limit(const PxJointAngularLimitPair& limit)
    {
        Row(m_Axis, (limit.upper - m_Twist) / m_Dt, -kUnbounded, 0);
        Row(m_Axis, (limit.lower - m_Twist) / m_Dt, 0, kUnbounded);
    }
    // Free spin only speeds the twist up towards the target, never brakes it.
    void Motor(float velocity, float forceLimit, bool freeSpin)
    {
        const float speed = RelativeSpeed(m_Axis);
        if (freeSpin && speed * velocity > 0 && std::fabs(speed) >= std::fabs(velocity))
            return;
        const float most = forceLimit >= kUnbounded / m_Dt ? kUnbounded : forceLimit * m_Dt;
        Row(m_Axis, velocity, -most, most);
    }
    // Implicit in the new speed, so a stiff spring on a light body stays stable: the speed v' solves
    // I (v' - v) = h (k (target - twist - h v') - c v').
    void Spring(const PxD6JointDrive& drive, float targetAngle)
    {
        const float k = InverseInertiaAlong(m_Axis);
        if (k <= 0)
            return;
        const float inertia = 1.0f / k, h = m_Dt, speed = RelativeSpeed(m_Axis);
        const float next = (inertia * speed + drive.stiffness * h * (targetAngle - m_Twist)) / (inertia + drive.damping * h + drive.stiffness * h * h);
        const float most = drive.forceLimit >= kUnbounded / m_Dt ? kUnbounded : drive.forceLimit * m_Dt;
        Apply(m_Axis, std::clamp(inertia * (next - speed), -most, most));
    }

    JointCore& m_Core;
    float m_Dt;
    float m_Bias;
    bool m_FirstPass;
    PxVec3 m_Axis, m_Misalignment;
    float m_Twist;
};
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
        for (JointCore* core : active)
            AngularSolve(*core, dt, iteration == 0).Run();
    }
    for (JointCore* core : active)
    {
        if (core->force.magnitude() <= core->breakForce && core->torque.magnitude() <= core->breakTorque)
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
