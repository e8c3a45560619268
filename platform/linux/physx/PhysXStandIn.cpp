// The physics kit's foundation, physics, materials, shapes and actors on Linux.
#include "platform/linux/physx/PhysXStandIn.h"
#include <algorithm>
#include <cstring>

namespace physx
{
namespace standin
{
namespace
{
class FoundationImpl final : public PxFoundation
{
public:
    FoundationImpl(PxAllocatorCallback& a, PxErrorCallback& e) : allocator(a), errors(e) {}
    void release() override { delete this; }
    PxErrorCallback& getErrorCallback() override { return errors; }
    PxAllocatorCallback& allocator;
    PxErrorCallback& errors;
};

class MaterialImpl final : public PxMaterial
{
public:
    MaterialImpl(float s, float d, float r) : staticFriction(s), dynamicFriction(d), restitution(r) {}
    void release() override { delete this; }
    void setDynamicFriction(PxReal v) override { dynamicFriction = v; }
    void setStaticFriction(PxReal v) override { staticFriction = v; }
    void setRestitution(PxReal v) override { restitution = v; }
    PxReal getDynamicFriction() const override { return dynamicFriction; }
    PxReal getStaticFriction() const override { return staticFriction; }
    PxReal getRestitution() const override { return restitution; }
    float staticFriction, dynamicFriction, restitution;
};

// The overrides every actor shares; Base is PxRigidStatic or PxRigidDynamic.
template <typename Base>
class ActorImpl : public Base
{
public:
    ActorImpl(const PxTransform& pose, bool dynamic)
    {
        state.self = this;
        state.dynamic = dynamic;
        state.pose = pose;
    }
    ~ActorImpl() override
    {
        ForgetJointActor(*this);
        for (ShapeImpl* shape : state.shapes)
            shape->actor = nullptr;
    }
    void release() override
    {
        if (state.scene)
            state.scene->removeActor(*this, true);
        for (ShapeImpl* shape : std::vector<ShapeImpl*>(state.shapes))
            detachShape(*shape, false);
        delete this;
    }
    PxActorType::Enum getType() const override { return state.dynamic ? PxActorType::eRIGID_DYNAMIC : PxActorType::eRIGID_STATIC; }
    PxScene* getScene() const override { return state.scene; }
    void setActorFlag(PxActorFlag::Enum flag, bool value) override
    {
        state.actorFlags = value ? (state.actorFlags | flag) : (state.actorFlags & ~flag);
    }
    bool getActorFlag(PxActorFlag::Enum flag) const override { return (state.actorFlags & flag) != 0; }
    PxTransform getGlobalPose() const override { return state.pose; }
    void setGlobalPose(const PxTransform& pose, bool autowake) override
    {
        state.pose = pose;
        if (autowake && state.dynamic)
        {
            state.sleeping = false;
            state.sleepTimer = 0;
        }
    }
    bool attachShape(PxShape& shape) override
    {
        ShapeImpl& s = static_cast<ShapeImpl&>(shape);
        if (s.actor)
            return false;
        s.actor = &state;
        state.shapes.push_back(&s);
        if (state.scene)
            state.scene->ShapeAdded(s);
        return true;
    }
    void detachShape(PxShape& shape, bool wakeOnLostTouch) override
    {
        ShapeImpl& s = static_cast<ShapeImpl&>(shape);
        auto it = std::find(state.shapes.begin(), state.shapes.end(), &s);
        if (it == state.shapes.end())
            return;
        if (state.scene)
            state.scene->ShapeRemoved(s, wakeOnLostTouch);
        state.shapes.erase(it);
        s.actor = nullptr;
    }
    PxU32 getNbShapes() const override { return static_cast<PxU32>(state.shapes.size()); }
    PxU32 getShapes(PxShape** buffer, PxU32 size) const override
    {
        PxU32 n = 0;
        for (; n < size && n < state.shapes.size(); ++n)
            buffer[n] = state.shapes[n];
        return n;
    }
    ActorState state;
};

class StaticImpl final : public ActorImpl<PxRigidStatic>
{
public:
    explicit StaticImpl(const PxTransform& pose) : ActorImpl(pose, false) {}
};

class DynamicImpl final : public ActorImpl<PxRigidDynamic>
{
public:
    explicit DynamicImpl(const PxTransform& pose) : ActorImpl(pose, true) {}
    void setMass(PxReal mass) override
    {
        state.mass = mass;
        state.invMass = mass > 0 ? 1.0f / mass : 0.0f;
    }
    PxReal getMass() const override { return state.mass; }
    void setMassSpaceInertiaTensor(const PxVec3& inertia) override
    {
        state.inertia = inertia;
        for (int i = 0; i < 3; ++i)
            state.invInertia[i] = inertia[i] > 0 ? 1.0f / inertia[i] : 0.0f;
    }
    PxVec3 getMassSpaceInertiaTensor() const override { return state.inertia; }
    void setCMassLocalPose(const PxTransform& pose) override { state.cmass = pose; }
    PxTransform getCMassLocalPose() const override { return state.cmass; }
    void setLinearVelocity(const PxVec3& v, bool autowake) override
    {
        state.linearVelocity = v;
        if (autowake && !v.isZero())
            wakeUp();
    }
    PxVec3 getLinearVelocity() const override { return state.linearVelocity; }
    void setAngularVelocity(const PxVec3& v, bool autowake) override
    {
        state.angularVelocity = v;
        if (autowake && !v.isZero())
            wakeUp();
    }
    PxVec3 getAngularVelocity() const override { return state.angularVelocity; }
    void setLinearDamping(PxReal d) override { state.linearDamping = d; }
    PxReal getLinearDamping() const override { return state.linearDamping; }
    void setAngularDamping(PxReal d) override { state.angularDamping = d; }
    PxReal getAngularDamping() const override { return state.angularDamping; }
    void setMaxAngularVelocity(PxReal v) override { state.maxAngularVelocity = v; }
    PxReal getMaxAngularVelocity() const override { return state.maxAngularVelocity; }
    void setMaxDepenetrationVelocity(PxReal v) override { state.maxDepenetrationVelocity = v; }
    PxReal getMaxDepenetrationVelocity() const override { return state.maxDepenetrationVelocity; }
    void addForce(const PxVec3& f, PxForceMode::Enum mode, bool autowake) override
    {
        if (state.kinematic())
            return;
        switch (mode)
        {
        case PxForceMode::eFORCE: state.force += f * state.invMass; break;
        case PxForceMode::eACCELERATION: state.force += f; break;
        case PxForceMode::eIMPULSE: state.linearVelocity += f * state.invMass; break;
        case PxForceMode::eVELOCITY_CHANGE: state.linearVelocity += f; break;
        }
        if (autowake && !f.isZero())
            wakeUp();
    }
    void addTorque(const PxVec3& t, PxForceMode::Enum mode, bool autowake) override
    {
        if (state.kinematic())
            return;
        const PxQuat frame = state.pose.q * state.cmass.q;
        const PxVec3 scaled = frame.rotate(state.invInertia.multiply(frame.rotateInv(t)));
        switch (mode)
        {
        case PxForceMode::eFORCE: state.torque += scaled; break;
        case PxForceMode::eACCELERATION: state.torque += t; break;
        case PxForceMode::eIMPULSE: state.angularVelocity += scaled; break;
        case PxForceMode::eVELOCITY_CHANGE: state.angularVelocity += t; break;
        }
        if (autowake && !t.isZero())
            wakeUp();
    }
    void clearForce() override
    {
        state.force = {};
        state.torque = {};
    }
    void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) override
    {
        state.bodyFlags = value ? (state.bodyFlags | flag) : (state.bodyFlags & ~flag);
        if (flag == PxRigidBodyFlag::eKINEMATIC)
        {
            state.hasTarget = false;
            if (value)
            {
                state.linearVelocity = {};
                state.angularVelocity = {};
                clearForce();
            }
        }
    }
    bool getRigidBodyFlag(PxRigidBodyFlag::Enum flag) const override { return (state.bodyFlags & flag) != 0; }
    void setRigidDynamicLockFlags(PxU8 flags) override { state.lockFlags = flags; }
    PxU8 getRigidDynamicLockFlags() const override { return state.lockFlags; }
    void setKinematicTarget(const PxTransform& target) override
    {
        if (!state.kinematic())
            return;
        state.target = target;
        state.hasTarget = true;
        wakeUp();
    }
    bool getKinematicTarget(PxTransform& target) const override
    {
        if (state.kinematic() && state.hasTarget)
            target = state.target;
        return state.kinematic() && state.hasTarget;
    }
    bool isSleeping() const override { return state.sleeping; }
    void wakeUp() override
    {
        state.sleeping = false;
        state.sleepTimer = 0;
    }
    void putToSleep() override
    {
        state.sleeping = true;
        state.linearVelocity = {};
        state.angularVelocity = {};
        clearForce();
    }
    void setSleepThreshold(PxReal t) override { state.sleepThreshold = t; }
    PxReal getSleepThreshold() const override { return state.sleepThreshold; }
    void setSolverIterationCounts(PxU32 position, PxU32 velocity) override
    {
        state.positionIterations = std::clamp<PxU32>(position, 1, 255);
        state.velocityIterations = std::clamp<PxU32>(velocity, 1, 255);
    }
    void getSolverIterationCounts(PxU32& position, PxU32& velocity) const override
    {
        position = state.positionIterations;
        velocity = state.velocityIterations;
    }
};

class PhysicsImpl final : public PxPhysics
{
public:
    PhysicsImpl(PxFoundation& f, const PxTolerancesScale& s) : foundation(f), scale(s) {}
    void release() override { delete this; }
    PxFoundation& getFoundation() override { return foundation; }
    PxScene* createScene(const PxSceneDesc& desc) override { return new SceneImpl(desc); }
    PxRigidStatic* createRigidStatic(const PxTransform& pose) override { return new StaticImpl(pose); }
    PxRigidDynamic* createRigidDynamic(const PxTransform& pose) override { return new DynamicImpl(pose); }
    PxMaterial* createMaterial(PxReal s, PxReal d, PxReal r) override { return new MaterialImpl(s, d, r); }
    PxShape* createShape(const PxGeometry& geometry, PxMaterial& material, bool, PxShapeFlags flags) override
    {
        // As the kit does: a degenerate or NaN box or sphere gets no shape.
        if (geometry.getType() == PxGeometryType::eBOX && !static_cast<const PxBoxGeometry&>(geometry).isValid())
            return nullptr;
        if (geometry.getType() == PxGeometryType::eSPHERE && !static_cast<const PxSphereGeometry&>(geometry).isValid())
            return nullptr;
        return new ShapeImpl(geometry, material, flags);
    }
    const PxTolerancesScale& getTolerancesScale() const override { return scale; }
    PxTriangleMesh* createTriangleMesh(PxInputStream& stream) override { return ReadCookedTriangleMesh(stream); }
    PxConvexMesh* createConvexMesh(PxInputStream& stream) override { return ReadCookedConvexMesh(stream); }
    PxFoundation& foundation;
    // Kept and reported only: the stand-in's tolerances are fixed figures, none scaled by it.
    PxTolerancesScale scale;
};

class ControllerManagerImpl final : public PxControllerManager
{
public:
    explicit ControllerManagerImpl(PxScene& s) : scene(s) {}
    void release() override { delete this; }
    PxScene& getScene() const override { return scene; }
    PxScene& scene;
};
} // namespace

ActorState* StateOf(PxRigidActor* actor)
{
    if (!actor)
        return nullptr;
    if (actor->getType() == PxActorType::eRIGID_DYNAMIC)
        return &static_cast<DynamicImpl*>(actor)->state;
    return &static_cast<StaticImpl*>(actor)->state;
}

ShapeImpl::ShapeImpl(const PxGeometry& geometry, PxMaterial& m, PxShapeFlags f) : type(geometry.getType()), flags(f), material(&m)
{
    setGeometry(geometry);
}

ShapeImpl::~ShapeImpl()
{
    if (lastScene && SceneImpl::IsLive(lastScene))
        lastScene->ForgetShape(*this);
}

void ShapeImpl::release()
{
    if (actor)
        actor->self->detachShape(*this);
    delete this;
}

void ShapeImpl::setGeometry(const PxGeometry& geometry)
{
    // An invalid geometry is refused and the shape keeps its own.
    if (geometry.getType() == PxGeometryType::eBOX && !static_cast<const PxBoxGeometry&>(geometry).isValid())
        return;
    if (geometry.getType() == PxGeometryType::eSPHERE && !static_cast<const PxSphereGeometry&>(geometry).isValid())
        return;
    type = geometry.getType();
    if (type == PxGeometryType::eBOX)
        halfExtents = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
    else if (type == PxGeometryType::eSPHERE)
        radius = static_cast<const PxSphereGeometry&>(geometry).radius;
    else if (type == PxGeometryType::eTRIANGLEMESH)
        triangleMesh = static_cast<const PxTriangleMeshGeometry&>(geometry).triangleMesh;
    else if (type == PxGeometryType::eCONVEXMESH)
        convexMesh = static_cast<const PxConvexMeshGeometry&>(geometry).convexMesh;
}

bool ShapeImpl::getConvexMeshGeometry(PxConvexMeshGeometry& g) const
{
    if (type != PxGeometryType::eCONVEXMESH)
        return false;
    g.convexMesh = convexMesh;
    return true;
}

bool ShapeImpl::getTriangleMeshGeometry(PxTriangleMeshGeometry& g) const
{
    if (type != PxGeometryType::eTRIANGLEMESH)
        return false;
    g.triangleMesh = triangleMesh;
    return true;
}

bool ShapeImpl::getBoxGeometry(PxBoxGeometry& g) const
{
    if (type != PxGeometryType::eBOX)
        return false;
    g.halfExtents = halfExtents;
    return true;
}

bool ShapeImpl::getSphereGeometry(PxSphereGeometry& g) const
{
    if (type != PxGeometryType::eSPHERE)
        return false;
    g.radius = radius;
    return true;
}

void ShapeImpl::setSimulationFilterData(const PxFilterData& data)
{
    simulationFilter = data;
    if (actor && actor->scene)
        actor->scene->resetFiltering(*actor->self);
}

void ShapeImpl::setFlag(PxShapeFlag::Enum flag, bool value)
{
    if (value)
        flags |= flag;
    else
        flags.clear(flag);
    if (flag == PxShapeFlag::eTRIGGER_SHAPE && actor && actor->scene)
        actor->scene->resetFiltering(*actor->self);
}

PxBounds3 ShapeImpl::worldBounds() const
{
    const PxTransform pose = worldPose();
    // Contacts start within the contact offset beyond the rest surface.
    const float margin = contactOffset + std::max(restOffset, 0.0f);
    const PxVec3 pad(margin, margin, margin);
    PxVec3 extent;
    if (type == PxGeometryType::eSPHERE)
        extent = {radius, radius, radius};
    else if (type == PxGeometryType::eBOX)
    {
        const PxVec3 ax = pose.q.rotate({1, 0, 0}), ay = pose.q.rotate({0, 1, 0}), az = pose.q.rotate({0, 0, 1});
        for (int i = 0; i < 3; ++i)
            extent[i] = std::fabs(ax[i]) * halfExtents.x + std::fabs(ay[i]) * halfExtents.y + std::fabs(az[i]) * halfExtents.z;
    }
    else if (type == PxGeometryType::eCONVEXMESH && convexMesh != nullptr && convexMesh->getNbVertices() > 0)
    {
        PxBounds3 hull{pose.transform(convexMesh->getVertices()[0]), pose.transform(convexMesh->getVertices()[0])};
        for (PxU32 i = 1; i < convexMesh->getNbVertices(); ++i)
        {
            const PxVec3 p = pose.transform(convexMesh->getVertices()[i]);
            for (int axis = 0; axis < 3; ++axis)
                hull.minimum[axis] = std::min(hull.minimum[axis], p[axis]), hull.maximum[axis] = std::max(hull.maximum[axis], p[axis]);
        }
        return {hull.minimum - pad, hull.maximum + pad};
    }
    else
        extent = {1e9f, 1e9f, 1e9f};
    return {pose.p - extent - pad, pose.p + extent + pad};
}
} // namespace standin

PxFoundation* PxCreateFoundation(PxU32, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
{
    return new standin::FoundationImpl(allocator, errorCallback);
}

PxPhysics* PxCreatePhysics(PxU32, PxFoundation& foundation, const PxTolerancesScale& scale)
{
    return new standin::PhysicsImpl(foundation, scale);
}

// The stand-in's joints need no registration: the extensions are always there.
bool PxInitExtensions(PxPhysics&, PxPvd*)
{
    return true;
}

void PxCloseExtensions() {}

namespace
{
standin::HeightFieldKind s_HeightFields = standin::HeightFieldKind::kNone;
} // namespace

standin::HeightFieldKind standin::RegisteredHeightFields()
{
    return s_HeightFields;
}

void PxRegisterUnifiedHeightFields(PxPhysics&)
{
    s_HeightFields = standin::HeightFieldKind::kUnified;
}

void PxRegisterHeightFields(PxPhysics&)
{
    s_HeightFields = standin::HeightFieldKind::kClassic;
}

PxControllerManager* PxCreateControllerManager(PxScene& scene)
{
    return new standin::ControllerManagerImpl(scene);
}

PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes a0, PxFilterData, PxFilterObjectAttributes a1, PxFilterData, PxPairFlags& pairFlags,
                                              const void*, PxU32)
{
    if (PxFilterObjectIsTrigger(a0) || PxFilterObjectIsTrigger(a1))
    {
        pairFlags = PxPairFlag::eTRIGGER_DEFAULT;
        return PxFilterFlag::eDEFAULT;
    }
    pairFlags = PxPairFlag::eCONTACT_DEFAULT;
    return PxFilterFlag::eDEFAULT;
}

namespace PxRigidBodyExt
{
namespace
{
// Mass, centre and principal inertia of one shape at unit density, in the actor's frame.
void ShapeMass(const standin::ShapeImpl& shape, float& mass, PxVec3& inertia)
{
    if (shape.type == PxGeometryType::eSPHERE)
    {
        mass = 4.0f / 3.0f * 3.14159265f * shape.radius * shape.radius * shape.radius;
        const float i = 0.4f * mass * shape.radius * shape.radius;
        inertia = {i, i, i};
    }
    else if (shape.type == PxGeometryType::eBOX)
    {
        const PxVec3 s = shape.halfExtents * 2.0f;
        mass = s.x * s.y * s.z;
        inertia = {mass / 12.0f * (s.y * s.y + s.z * s.z), mass / 12.0f * (s.x * s.x + s.z * s.z), mass / 12.0f * (s.x * s.x + s.y * s.y)};
    }
    else
    {
        mass = 0;
        inertia = {};
    }
}

bool Compute(PxRigidDynamic& body, float density, float totalMass, const PxVec3* massLocalPose)
{
    standin::ActorState& state = *standin::StateOf(&body);
    float mass = 0;
    PxVec3 center;
    for (const standin::ShapeImpl* shape : state.shapes)
    {
        if (!shape->flags.isSet(PxShapeFlag::eSIMULATION_SHAPE))
            continue;
        float m;
        PxVec3 i;
        ShapeMass(*shape, m, i);
        mass += m;
        center += shape->localPose.p * m;
    }
    if (mass <= 0)
    {
        body.setMass(totalMass > 0 ? totalMass : 1.0f);
        body.setMassSpaceInertiaTensor({1, 1, 1});
        body.setCMassLocalPose(PxTransform(massLocalPose ? *massLocalPose : PxVec3()));
        return false;
    }
    center *= 1.0f / mass;
    if (massLocalPose)
        center = *massLocalPose;
    // Parallel axis for the offsets; shape rotations are ignored (boxes are meant axis-aligned in their body).
    PxVec3 inertia;
    for (const standin::ShapeImpl* shape : state.shapes)
    {
        if (!shape->flags.isSet(PxShapeFlag::eSIMULATION_SHAPE))
            continue;
        float m;
        PxVec3 i;
        ShapeMass(*shape, m, i);
        const PxVec3 r = shape->localPose.p - center;
        inertia += i + PxVec3(r.y * r.y + r.z * r.z, r.x * r.x + r.z * r.z, r.x * r.x + r.y * r.y) * m;
    }
    const float scale = totalMass > 0 ? totalMass / mass : density;
    body.setMass(mass * scale);
    body.setMassSpaceInertiaTensor(inertia * scale);
    body.setCMassLocalPose(PxTransform(center));
    return true;
}
} // namespace

bool updateMassAndInertia(PxRigidDynamic& body, PxReal density, const PxVec3* massLocalPose)
{
    return Compute(body, density, 0, massLocalPose);
}

bool setMassAndUpdateInertia(PxRigidDynamic& body, PxReal mass, const PxVec3* massLocalPose)
{
    return Compute(body, 1, mass, massLocalPose);
}

void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode, bool wakeup)
{
    const PxVec3 center = body.getGlobalPose().transform(body.getCMassLocalPose().p);
    body.addForce(force, mode, wakeup);
    body.addTorque((position - center).cross(force), mode, wakeup);
}
} // namespace PxRigidBodyExt

namespace PxBroadPhaseExt
{
PxU32 createRegionsFromWorldBounds(PxBounds3* regions, const PxBounds3& bounds, PxU32 nbSubdiv, PxU32 upAxis)
{
    const PxU32 a0 = upAxis == 0 ? 1 : 0, a1 = upAxis == 2 ? 1 : 2;
    const float step0 = (bounds.maximum[a0] - bounds.minimum[a0]) / static_cast<float>(nbSubdiv);
    const float step1 = (bounds.maximum[a1] - bounds.minimum[a1]) / static_cast<float>(nbSubdiv);
    PxU32 n = 0;
    for (PxU32 j = 0; j < nbSubdiv; ++j)
        for (PxU32 i = 0; i < nbSubdiv; ++i)
        {
            PxBounds3& r = regions[n++];
            r = bounds;
            r.minimum[a0] = bounds.minimum[a0] + step0 * static_cast<float>(i);
            r.maximum[a0] = r.minimum[a0] + step0;
            r.minimum[a1] = bounds.minimum[a1] + step1 * static_cast<float>(j);
            r.maximum[a1] = r.minimum[a1] + step1;
        }
    return n;
}
} // namespace PxBroadPhaseExt
} // namespace physx
