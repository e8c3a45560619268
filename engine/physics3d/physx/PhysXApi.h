// The physics kit as the 3D physics glue calls it: the kit's class, method and flag names, declared
// here so that engine code never includes a platform header. A platform library defines the
// factory functions and the concrete objects (on Linux: platform/linux/physx).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace physx
{
using PxU8 = uint8_t;
using PxU16 = uint16_t;
using PxU32 = uint32_t;
using PxI32 = int32_t;
using PxU64 = uint64_t;
using PxReal = float;

struct PxVec3
{
    float x = 0, y = 0, z = 0;
    PxVec3() = default;
    PxVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    PxVec3 operator+(const PxVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PxVec3 operator-(const PxVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PxVec3 operator-() const { return {-x, -y, -z}; }
    PxVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    PxVec3& operator+=(const PxVec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    PxVec3& operator-=(const PxVec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    PxVec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float dot(const PxVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    PxVec3 cross(const PxVec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    float magnitudeSquared() const { return dot(*this); }
    float magnitude() const { return std::sqrt(magnitudeSquared()); }
    PxVec3 getNormalized() const { const float m = magnitude(); return m > 0 ? *this * (1.0f / m) : PxVec3(); }
    PxVec3 multiply(const PxVec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
};

struct PxQuat
{
    float x = 0, y = 0, z = 0, w = 1;
    PxQuat() = default;
    PxQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    PxQuat operator*(const PxQuat& q) const
    {
        return {w * q.x + q.w * x + y * q.z - q.y * z, w * q.y + q.w * y + z * q.x - q.z * x, w * q.z + q.w * z + x * q.y - q.x * y,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    PxQuat getConjugate() const { return {-x, -y, -z, w}; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    PxQuat getNormalized() const { const float m = magnitude(); return m > 0 ? PxQuat(x / m, y / m, z / m, w / m) : PxQuat(); }
    PxVec3 rotate(const PxVec3& v) const
    {
        const PxVec3 u(x, y, z);
        const PxVec3 t = u.cross(v) * 2.0f;
        return v + t * w + u.cross(t);
    }
    PxVec3 rotateInv(const PxVec3& v) const { return getConjugate().rotate(v); }
    bool isUnit() const { return std::fabs(magnitude() - 1.0f) < 1e-3f; }
};

struct PxTransform
{
    PxVec3 p;
    PxQuat q;
    PxTransform() = default;
    explicit PxTransform(const PxVec3& position) : p(position) {}
    PxTransform(const PxVec3& position, const PxQuat& rotation) : p(position), q(rotation) {}
    PxTransform transform(const PxTransform& src) const { return {q.rotate(src.p) + p, q * src.q}; }
    PxVec3 transform(const PxVec3& v) const { return q.rotate(v) + p; }
    PxVec3 transformInv(const PxVec3& v) const { return q.rotateInv(v - p); }
    PxTransform getInverse() const { return {q.rotateInv(-p), q.getConjugate()}; }
};

struct PxBounds3
{
    PxVec3 minimum, maximum;
};

// Flags of the kit as plain bit sets.
template <typename Enum, typename Storage>
struct PxFlags
{
    Storage bits = 0;
    PxFlags() = default;
    PxFlags(Enum e) : bits(static_cast<Storage>(e)) {}
    explicit PxFlags(Storage b, int) : bits(b) {}
    bool isSet(Enum e) const { return (bits & static_cast<Storage>(e)) == static_cast<Storage>(e); }
    PxFlags& operator|=(Enum e) { bits |= static_cast<Storage>(e); return *this; }
    PxFlags& operator|=(PxFlags o) { bits |= o.bits; return *this; }
    PxFlags& clear(Enum e) { bits &= ~static_cast<Storage>(e); return *this; }
    PxFlags operator|(Enum e) const { PxFlags r = *this; r |= e; return r; }
    PxFlags operator|(PxFlags o) const { return PxFlags(static_cast<Storage>(bits | o.bits), 0); }
    PxFlags operator&(Enum e) const { return PxFlags(static_cast<Storage>(bits & static_cast<Storage>(e)), 0); }
    explicit operator bool() const { return bits != 0; }
    bool operator==(const PxFlags& o) const { return bits == o.bits; }
};

struct PxForceMode
{
    enum Enum { eFORCE = 0, eIMPULSE = 1, eVELOCITY_CHANGE = 2, eACCELERATION = 3 };
};

struct PxGeometryType
{
    enum Enum { eSPHERE = 0, ePLANE, eCAPSULE, eBOX, eCONVEXMESH, eTRIANGLEMESH, eHEIGHTFIELD, eINVALID = -1 };
};

class PxGeometry
{
public:
    PxGeometryType::Enum getType() const { return mType; }

protected:
    explicit PxGeometry(PxGeometryType::Enum type) : mType(type) {}
    PxGeometryType::Enum mType;
};

class PxBoxGeometry : public PxGeometry
{
public:
    PxBoxGeometry() : PxGeometry(PxGeometryType::eBOX) {}
    explicit PxBoxGeometry(const PxVec3& halfExtents_) : PxGeometry(PxGeometryType::eBOX), halfExtents(halfExtents_) {}
    bool isValid() const { return halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0; }
    PxVec3 halfExtents;
};

class PxSphereGeometry : public PxGeometry
{
public:
    PxSphereGeometry() : PxGeometry(PxGeometryType::eSPHERE) {}
    explicit PxSphereGeometry(float radius_) : PxGeometry(PxGeometryType::eSPHERE), radius(radius_) {}
    bool isValid() const { return radius > 0; }
    float radius = 0;
};

class PxTriangleMesh;

// Stands for every mesh shape; the stand-in pairs but never collides it, and ray casts hit the
// triangles of its mesh.
class PxTriangleMeshGeometry : public PxGeometry
{
public:
    PxTriangleMeshGeometry() : PxGeometry(PxGeometryType::eTRIANGLEMESH) {}
    explicit PxTriangleMeshGeometry(PxTriangleMesh* mesh) : PxGeometry(PxGeometryType::eTRIANGLEMESH), triangleMesh(mesh) {}
    PxTriangleMesh* triangleMesh = nullptr;
};

class PxConvexMesh;

// A convex hull shape: the stand-in pairs but never collides it; queries test the hull itself.
class PxConvexMeshGeometry : public PxGeometry
{
public:
    PxConvexMeshGeometry() : PxGeometry(PxGeometryType::eCONVEXMESH) {}
    explicit PxConvexMeshGeometry(PxConvexMesh* mesh) : PxGeometry(PxGeometryType::eCONVEXMESH), convexMesh(mesh) {}
    PxConvexMesh* convexMesh = nullptr;
};

struct PxFilterData
{
    PxU32 word0 = 0, word1 = 0, word2 = 0, word3 = 0;
};

struct PxFilterFlag
{
    enum Enum : PxU16 { eKILL = 1 << 0, eSUPPRESS = 1 << 1, eCALLBACK = 1 << 2, eNOTIFY = eCALLBACK | (1 << 3), eDEFAULT = 0 };
};
using PxFilterFlags = PxFlags<PxFilterFlag::Enum, PxU16>;

struct PxPairFlag
{
    enum Enum : PxU16
    {
        eSOLVE_CONTACT = 1 << 0,
        eMODIFY_CONTACTS = 1 << 1,
        eNOTIFY_TOUCH_FOUND = 1 << 2,
        eNOTIFY_TOUCH_PERSISTS = 1 << 3,
        eNOTIFY_TOUCH_LOST = 1 << 4,
        eNOTIFY_TOUCH_CCD = 1 << 5,
        eNOTIFY_THRESHOLD_FORCE_FOUND = 1 << 6,
        eNOTIFY_CONTACT_POINTS = 1 << 9,
        eDETECT_DISCRETE_CONTACT = 1 << 10,
        eDETECT_CCD_CONTACT = 1 << 11,
        eCONTACT_DEFAULT = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT,
        eTRIGGER_DEFAULT = eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_LOST | eDETECT_DISCRETE_CONTACT,
    };
};
using PxPairFlags = PxFlags<PxPairFlag::Enum, PxU16>;

// Bits the kit passes to the filter shader about each shape's actor.
struct PxFilterObjectType
{
    enum Enum { eRIGID_STATIC = 0, eRIGID_DYNAMIC = 1 };
};
struct PxFilterObjectFlag
{
    enum Enum { eKINEMATIC = 1 << 4, eTRIGGER = 1 << 5 };
};
using PxFilterObjectAttributes = PxU32;
inline bool PxFilterObjectIsTrigger(PxFilterObjectAttributes a) { return (a & PxFilterObjectFlag::eTRIGGER) != 0; }
inline bool PxFilterObjectIsKinematic(PxFilterObjectAttributes a) { return (a & PxFilterObjectFlag::eKINEMATIC) != 0; }
inline PxFilterObjectType::Enum PxGetFilterObjectType(PxFilterObjectAttributes a) { return static_cast<PxFilterObjectType::Enum>(a & 0xF); }

using PxSimulationFilterShader = PxFilterFlags (*)(PxFilterObjectAttributes attributes0, PxFilterData filterData0, PxFilterObjectAttributes attributes1,
                                                   PxFilterData filterData1, PxPairFlags& pairFlags, const void* constantBlock, PxU32 constantBlockSize);

struct PxErrorCode
{
    enum Enum { eNO_ERROR = 0, eDEBUG_INFO = 1, eDEBUG_WARNING = 2, eINVALID_PARAMETER = 4, eINVALID_OPERATION = 8, eOUT_OF_MEMORY = 16,
                eINTERNAL_ERROR = 32, eABORT = 64, ePERF_WARNING = 128 };
};

class PxErrorCallback
{
public:
    virtual ~PxErrorCallback() = default;
    virtual void reportError(PxErrorCode::Enum code, const char* message, const char* file, int line) = 0;
};

class PxAllocatorCallback
{
public:
    virtual ~PxAllocatorCallback() = default;
    virtual void* allocate(size_t size, const char* typeName, const char* filename, int line) = 0;
    virtual void deallocate(void* ptr) = 0;
};

// A unit of the step's work; the dispatcher runs it and then calls release().
class PxBaseTask
{
public:
    virtual ~PxBaseTask() = default;
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    virtual void release() = 0;
};

// A task that the kit runs once its work is done; a continuation, when set, is released with it.
class PxLightCpuTask : public PxBaseTask
{
public:
    void setContinuation(PxBaseTask* continuation) { mCont = continuation; }
    PxBaseTask* getContinuation() const { return mCont; }
    virtual void addReference() { ++mRefCount; }
    virtual void removeReference() { --mRefCount; }
    virtual PxI32 getReference() const { return mRefCount; }
    void release() override
    {
        if (mCont != nullptr)
            mCont->release();
    }

protected:
    PxU64 mContextID = 0;
    PxBaseTask* mCont = nullptr;
    PxI32 mRefCount = 0;
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() = default;
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

class PxFoundation
{
public:
    virtual ~PxFoundation() = default;
    virtual void release() = 0;
    virtual PxErrorCallback& getErrorCallback() = 0;
};

class PxScene;
class PxShape;
class PxRigidActor;

class PxMaterial
{
public:
    virtual ~PxMaterial() = default;
    virtual void release() = 0;
    virtual void setDynamicFriction(PxReal v) = 0;
    virtual void setStaticFriction(PxReal v) = 0;
    virtual void setRestitution(PxReal v) = 0;
    virtual PxReal getDynamicFriction() const = 0;
    virtual PxReal getStaticFriction() const = 0;
    virtual PxReal getRestitution() const = 0;
};

struct PxShapeFlag
{
    enum Enum : PxU8 { eSIMULATION_SHAPE = 1 << 0, eSCENE_QUERY_SHAPE = 1 << 1, eTRIGGER_SHAPE = 1 << 2, eVISUALIZATION = 1 << 3 };
};
using PxShapeFlags = PxFlags<PxShapeFlag::Enum, PxU8>;

class PxShape
{
public:
    virtual ~PxShape() = default;
    virtual void release() = 0;
    virtual PxGeometryType::Enum getGeometryType() const = 0;
    virtual void setGeometry(const PxGeometry& geometry) = 0;
    virtual bool getBoxGeometry(PxBoxGeometry& geometry) const = 0;
    virtual bool getSphereGeometry(PxSphereGeometry& geometry) const = 0;
    virtual bool getTriangleMeshGeometry(PxTriangleMeshGeometry& geometry) const = 0;
    virtual bool getConvexMeshGeometry(PxConvexMeshGeometry& geometry) const = 0;
    virtual void setLocalPose(const PxTransform& pose) = 0;
    virtual PxTransform getLocalPose() const = 0;
    virtual void setSimulationFilterData(const PxFilterData& data) = 0;
    virtual PxFilterData getSimulationFilterData() const = 0;
    virtual void setQueryFilterData(const PxFilterData& data) = 0;
    virtual PxFilterData getQueryFilterData() const = 0;
    virtual void setFlag(PxShapeFlag::Enum flag, bool value) = 0;
    virtual PxShapeFlags getFlags() const = 0;
    virtual void setMaterials(PxMaterial* const* materials, PxU16 count) = 0;
    virtual PxMaterial* getMaterial() const = 0;
    virtual void setContactOffset(PxReal offset) = 0;
    // Touching shapes come to rest this much farther apart (the sum of both shapes' offsets).
    virtual void setRestOffset(PxReal offset) = 0;
    virtual PxReal getRestOffset() const = 0;
    virtual PxRigidActor* getActor() const = 0;
    void* userData = nullptr;
};

struct PxActorFlag
{
    enum Enum : PxU8 { eVISUALIZATION = 1 << 0, eDISABLE_GRAVITY = 1 << 1, eSEND_SLEEP_NOTIFIES = 1 << 2, eDISABLE_SIMULATION = 1 << 3 };
};

struct PxActorType
{
    enum Enum { eRIGID_STATIC = 0, eRIGID_DYNAMIC = 1 };
};

class PxRigidActor
{
public:
    virtual ~PxRigidActor() = default;
    virtual void release() = 0;
    virtual PxActorType::Enum getType() const = 0;
    virtual PxScene* getScene() const = 0;
    virtual void setActorFlag(PxActorFlag::Enum flag, bool value) = 0;
    virtual bool getActorFlag(PxActorFlag::Enum flag) const = 0;
    virtual PxTransform getGlobalPose() const = 0;
    virtual void setGlobalPose(const PxTransform& pose, bool autowake = true) = 0;
    virtual bool attachShape(PxShape& shape) = 0;
    virtual void detachShape(PxShape& shape, bool wakeOnLostTouch = true) = 0;
    virtual PxU32 getNbShapes() const = 0;
    virtual PxU32 getShapes(PxShape** buffer, PxU32 size) const = 0;
    void* userData = nullptr;
};

class PxRigidStatic : public PxRigidActor
{
};

struct PxRigidBodyFlag
{
    enum Enum : PxU8 { eKINEMATIC = 1 << 0, eUSE_KINEMATIC_TARGET_FOR_SCENE_QUERIES = 1 << 1, eENABLE_CCD = 1 << 2, eENABLE_SPECULATIVE_CCD = 1 << 4 };
};

struct PxRigidDynamicLockFlag
{
    enum Enum : PxU8
    {
        eLOCK_LINEAR_X = 1 << 0, eLOCK_LINEAR_Y = 1 << 1, eLOCK_LINEAR_Z = 1 << 2,
        eLOCK_ANGULAR_X = 1 << 3, eLOCK_ANGULAR_Y = 1 << 4, eLOCK_ANGULAR_Z = 1 << 5
    };
};

class PxRigidDynamic : public PxRigidActor
{
public:
    virtual void setMass(PxReal mass) = 0;
    virtual PxReal getMass() const = 0;
    virtual void setMassSpaceInertiaTensor(const PxVec3& inertia) = 0;
    virtual PxVec3 getMassSpaceInertiaTensor() const = 0;
    virtual void setCMassLocalPose(const PxTransform& pose) = 0;
    virtual PxTransform getCMassLocalPose() const = 0;
    virtual void setLinearVelocity(const PxVec3& v, bool autowake = true) = 0;
    virtual PxVec3 getLinearVelocity() const = 0;
    virtual void setAngularVelocity(const PxVec3& v, bool autowake = true) = 0;
    virtual PxVec3 getAngularVelocity() const = 0;
    virtual void setLinearDamping(PxReal d) = 0;
    virtual PxReal getLinearDamping() const = 0;
    virtual void setAngularDamping(PxReal d) = 0;
    virtual PxReal getAngularDamping() const = 0;
    virtual void setMaxAngularVelocity(PxReal v) = 0;
    virtual PxReal getMaxAngularVelocity() const = 0;
    // The fastest the solver pushes the body out of a penetration.
    virtual void setMaxDepenetrationVelocity(PxReal v) = 0;
    virtual PxReal getMaxDepenetrationVelocity() const = 0;
    virtual void addForce(const PxVec3& force, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true) = 0;
    virtual void addTorque(const PxVec3& torque, PxForceMode::Enum mode = PxForceMode::eFORCE, bool autowake = true) = 0;
    virtual void clearForce() = 0;
    virtual void setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value) = 0;
    virtual bool getRigidBodyFlag(PxRigidBodyFlag::Enum flag) const = 0;
    virtual void setRigidDynamicLockFlags(PxU8 flags) = 0;
    virtual PxU8 getRigidDynamicLockFlags() const = 0;
    virtual void setKinematicTarget(const PxTransform& target) = 0;
    // False when no target waits for the next step.
    virtual bool getKinematicTarget(PxTransform& target) const = 0;
    virtual bool isSleeping() const = 0;
    virtual void wakeUp() = 0;
    virtual void putToSleep() = 0;
    virtual void setSleepThreshold(PxReal threshold) = 0;
    virtual PxReal getSleepThreshold() const = 0;
    virtual void setSolverIterationCounts(PxU32 position, PxU32 velocity = 1) = 0;
    virtual void getSolverIterationCounts(PxU32& position, PxU32& velocity) const = 0;
};

struct PxContactPairPoint
{
    PxVec3 position;
    PxReal separation = 0;
    PxVec3 normal;
    PxU32 internalFaceIndex0 = 0;
    PxVec3 impulse;
    PxU32 internalFaceIndex1 = 0;
};

struct PxContactPairFlag
{
    enum Enum : PxU16 { eREMOVED_SHAPE_0 = 1 << 0, eREMOVED_SHAPE_1 = 1 << 1, eACTOR_PAIR_HAS_FIRST_TOUCH = 1 << 2, eACTOR_PAIR_LOST_TOUCH = 1 << 3 };
};

struct PxContactPair
{
    PxShape* shapes[2] = {nullptr, nullptr};
    PxU16 contactCount = 0;
    PxU16 flags = 0; // PxContactPairFlag bits
    PxPairFlags events;
    const PxContactPairPoint* points = nullptr;
    PxU32 extractContacts(PxContactPairPoint* buffer, PxU32 bufferSize) const
    {
        const PxU32 n = contactCount < bufferSize ? contactCount : bufferSize;
        for (PxU32 i = 0; i < n; ++i)
            buffer[i] = points[i];
        return n;
    }
};

struct PxContactPairHeaderFlag
{
    enum Enum : PxU16 { eREMOVED_ACTOR_0 = 1 << 0, eREMOVED_ACTOR_1 = 1 << 1 };
};

struct PxContactPairHeader
{
    PxRigidActor* actors[2] = {nullptr, nullptr};
    PxU16 flags = 0;
};

struct PxTriggerPairFlag
{
    enum Enum : PxU8 { eREMOVED_SHAPE_TRIGGER = 1 << 0, eREMOVED_SHAPE_OTHER = 1 << 1 };
};

struct PxTriggerPair
{
    PxShape* triggerShape = nullptr;
    PxRigidActor* triggerActor = nullptr;
    PxShape* otherShape = nullptr;
    PxRigidActor* otherActor = nullptr;
    PxPairFlag::Enum status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    PxU8 flags = 0;
};

struct PxConstraintInfo
{
    void* constraint = nullptr;
    void* externalReference = nullptr;
    PxU32 type = 0;
};

class PxSimulationEventCallback
{
public:
    virtual ~PxSimulationEventCallback() = default;
    virtual void onConstraintBreak(PxConstraintInfo* constraints, PxU32 count) = 0;
    virtual void onWake(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onSleep(PxRigidActor** actors, PxU32 count) = 0;
    virtual void onContact(const PxContactPairHeader& pairHeader, const PxContactPair* pairs, PxU32 nbPairs) = 0;
    virtual void onTrigger(PxTriggerPair* pairs, PxU32 count) = 0;
};

struct PxSceneFlag
{
    enum Enum : PxU32 { eENABLE_ACTIVE_ACTORS = 1 << 0, eENABLE_CCD = 1 << 1, eADAPTIVE_FORCE = 1 << 4, eENABLE_KINEMATIC_STATIC_PAIRS = 1 << 5,
                        eENABLE_KINEMATIC_PAIRS = 1 << 6, eENABLE_PCM = 1 << 9, eENABLE_ENHANCED_DETERMINISM = 1 << 10, eENABLE_TRIGGER_PAIR_REPORTS = 1 << 16 };
};
using PxSceneFlags = PxFlags<PxSceneFlag::Enum, PxU32>;

struct PxFrictionType
{
    enum Enum { ePATCH = 0, eONE_DIRECTIONAL = 1, eTWO_DIRECTIONAL = 2 };
};

struct PxSceneDesc
{
    PxSceneFlags flags;
    PxVec3 gravity;
    PxSimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    PxU32 filterShaderDataSize = 0;
    PxSimulationEventCallback* simulationEventCallback = nullptr;
    PxCpuDispatcher* cpuDispatcher = nullptr;
    PxReal bounceThresholdVelocity = 2.0f;
    PxReal frictionOffsetThreshold = 0.04f;
    PxU32 solverIterations = 6;
};

struct PxBroadPhaseRegion
{
    PxBounds3 bounds;
    void* userData = nullptr;
};


// ---- Streams of cooked data
class PxOutputStream
{
public:
    virtual ~PxOutputStream() = default;
    virtual PxU32 write(const void* source, PxU32 count) = 0;
};

class PxInputStream
{
public:
    virtual ~PxInputStream() = default;
    virtual PxU32 read(void* destination, PxU32 count) = 0;
};

// ---- Scene queries
struct PxQueryHitType
{
    enum Enum { eNONE = 0, eTOUCH = 1, eBLOCK = 2 };
};

struct PxQueryFlag
{
    enum Enum : PxU16 { eSTATIC = 1 << 0, eDYNAMIC = 1 << 1, ePREFILTER = 1 << 2, ePOSTFILTER = 1 << 3, eANY_HIT = 1 << 4 };
};

struct PxHitFlag
{
    // eMTD: a sweep that starts overlapping answers the negative penetration depth and the
    // direction that separates the swept shape.
    enum Enum : PxU16 { ePOSITION = 1 << 0, eNORMAL = 1 << 1, eDISTANCE = 1 << 2, eUV = 1 << 3, eMESH_BOTH_SIDES = 1 << 7, eMTD = 1 << 9 };
};

struct PxQueryFilterData
{
    PxFilterData data;
    PxU16 flags = PxQueryFlag::eSTATIC | PxQueryFlag::eDYNAMIC;
};

struct PxQueryHit
{
    PxRigidActor* actor = nullptr;
    PxShape* shape = nullptr;
    PxU32 faceIndex = 0xFFFFFFFFu;
};

struct PxLocationHit : PxQueryHit
{
    PxU16 flags = 0;
    PxVec3 position;
    PxVec3 normal;
    PxReal distance = 0;
};

struct PxRaycastHit : PxLocationHit
{
    PxReal u = 0, v = 0;
};
struct PxSweepHit : PxLocationHit
{
};
struct PxOverlapHit : PxQueryHit
{
};

class PxQueryFilterCallback
{
public:
    virtual ~PxQueryFilterCallback() = default;
    virtual PxQueryHitType::Enum preFilter(const PxFilterData& filterData, const PxShape* shape, const PxRigidActor* actor, PxU16& queryFlags) = 0;
    virtual PxQueryHitType::Enum postFilter(const PxFilterData& filterData, const PxQueryHit& hit) = 0;
};

// Touches go into `touches`; when it is full, and once more at the end for what is left,
// processTouches gets them and answers whether the query goes on. The nearest block, if any, is
// `block` with `hasBlock` set.
template <typename Hit>
class PxHitCallback
{
public:
    PxHitCallback(Hit* touchBuffer, PxU32 touchCapacity) : touches(touchBuffer), maxNbTouches(touchCapacity) {}
    virtual ~PxHitCallback() = default;
    virtual bool processTouches(const Hit* buffer, PxU32 count) = 0;
    virtual void finalizeQuery() {}
    Hit block;
    bool hasBlock = false;
    Hit* touches;
    PxU32 maxNbTouches;
    PxU32 nbTouches = 0;
};

// A block and no touches.
template <typename Hit>
class PxHitBuffer : public PxHitCallback<Hit>
{
public:
    PxHitBuffer() : PxHitCallback<Hit>(nullptr, 0) {}
    bool processTouches(const Hit*, PxU32) override { return false; }
};

using PxRaycastCallback = PxHitCallback<PxRaycastHit>;
using PxSweepCallback = PxHitCallback<PxSweepHit>;
using PxOverlapCallback = PxHitCallback<PxOverlapHit>;

struct PxSimulationStatistics
{
    PxU32 nbStaticBodies = 0;
    PxU32 nbDynamicBodies = 0; // kinematic ones too
};

class PxScene
{
public:
    virtual ~PxScene() = default;
    virtual void release() = 0;
    virtual void addActor(PxRigidActor& actor) = 0;
    virtual void removeActor(PxRigidActor& actor, bool wakeOnLostTouch = true) = 0;
    virtual PxU32 getNbActors() const = 0;
    virtual void getSimulationStatistics(PxSimulationStatistics& statistics) const = 0;
    virtual void setGravity(const PxVec3& gravity) = 0;
    virtual PxVec3 getGravity() const = 0;
    virtual void setBounceThresholdVelocity(PxReal v) = 0;
    virtual void setFrictionType(PxFrictionType::Enum type) = 0;
    virtual PxFrictionType::Enum getFrictionType() const = 0;
    virtual void setSimulationEventCallback(PxSimulationEventCallback* callback) = 0;
    virtual void setFilterShaderData(const void* data, PxU32 size) = 0;
    // Pairs of the shape are filtered again at the next step (after a layer or trigger change).
    virtual void resetFiltering(PxRigidActor& actor) = 0;
    // The completion task, when given, is run and released once the step's work is done.
    virtual bool simulate(PxReal elapsedTime, PxBaseTask* completion = nullptr) = 0;
    virtual bool checkResults(bool block = false) = 0;
    virtual bool fetchResults(bool block = false, PxU32* errorState = nullptr) = 0;
    virtual PxU32 addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool populateRegion = false) = 0;
    virtual PxU32 getNbBroadPhaseRegions() const = 0;
    // Actors moved by the last fetchResults; valid until the next simulate.
    virtual PxRigidActor** getActiveActors(PxU32& count) = 0;
    virtual PxCpuDispatcher* getCpuDispatcher() const = 0;
    virtual PxSceneFlags getFlags() const = 0;
    // Queries against the scene-query shapes of the actors the query flags name.
    virtual bool raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hits, PxU16 hitFlags,
                         const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const = 0;
    virtual bool sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance, PxSweepCallback& hits,
                       PxU16 hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const = 0;
    virtual bool overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hits, const PxQueryFilterData& filterData,
                         PxQueryFilterCallback* filterCall) const = 0;
};

namespace PxGeometryQuery
{
// At most one hit of the ray against the geometry at the pose; a ray starting inside hits at 0.
PxU32 raycast(const PxVec3& origin, const PxVec3& unitDir, const PxGeometry& geometry, const PxTransform& pose, PxReal maxDist, PxU16 hitFlags,
              PxU32 maxHits, PxRaycastHit* rayHits);
// A sphere moved along the direction against the geometry; an initial overlap hits at 0, or
// with eMTD (box and sphere targets) at minus the penetration depth.
bool sweep(const PxVec3& unitDir, PxReal distance, const PxSphereGeometry& sphere, const PxTransform& spherePose, const PxGeometry& geometry,
           const PxTransform& pose, PxSweepHit& hit, PxU16 hitFlags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE);
bool overlap(const PxGeometry& a, const PxTransform& poseA, const PxGeometry& b, const PxTransform& poseB);
PxBounds3 getWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation = 1.01f);
} // namespace PxGeometryQuery

struct PxTolerancesScale
{
    PxReal length = 1.0f;
    PxReal mass = 1000.0f; // the typical mass of an object
    PxReal speed = 10.0f;
};

// Triangle meshes: cooked into bytes by PxCooking, created from those bytes by PxPhysics.
struct PxBoundedData
{
    PxU32 count = 0;
    PxU32 stride = 0;
    const void* data = nullptr;
};

struct PxMeshFlag
{
    enum Enum : PxU16 { eFLIPNORMALS = 1 << 0 };
};

struct PxTriangleMeshDesc
{
    PxBoundedData points;    // PxVec3 each
    PxBoundedData triangles; // three PxU32 each
    PxU16 flags = 0;
};

// What every kit mesh shares, so one release serves each kind.
class PxBase
{
public:
    virtual ~PxBase() = default;
    virtual void release() = 0;
};

class PxTriangleMesh : public PxBase
{
public:
    virtual PxU32 getNbVertices() const = 0;
    virtual const PxVec3* getVertices() const = 0;
    virtual PxU32 getNbTriangles() const = 0;
    // Three PxU32 per triangle.
    virtual const void* getTriangles() const = 0;
    // The source triangle of each cooked one.
    virtual const PxU32* getTrianglesRemap() const = 0;
};

// A cooked convex hull: its vertices and the triangles of its faces, outward.
class PxConvexMesh : public PxBase
{
public:
    virtual PxU32 getNbVertices() const = 0;
    virtual const PxVec3* getVertices() const = 0;
    virtual PxU32 getNbTriangles() const = 0;
    // Three PxU32 per triangle.
    virtual const PxU32* getTriangles() const = 0;
    virtual PxBounds3 getLocalBounds() const = 0;
};

struct PxConvexFlag
{
    enum Enum : PxU16 { eCOMPUTE_CONVEX = 1 << 1 };
};

struct PxConvexMeshDesc
{
    PxBoundedData points; // PxVec3 each
    PxU16 flags = 0;
    PxU16 vertexLimit = 255;
    PxU16 quantizedCount = 255;
};

struct PxConvexMeshCookingResult
{
    enum Enum { eSUCCESS = 0, eZERO_AREA_TEST_FAILED = 1, ePOLYGONS_LIMIT_REACHED = 2, eFAILURE = 3 };
};

struct PxMeshPreprocessingFlag
{
    enum Enum : PxU32 { eWELD_VERTICES = 1 << 0, eDISABLE_CLEAN_MESH = 1 << 1 };
};

struct PxMeshCookingHint
{
    enum Enum { eSIM_PERFORMANCE = 0, eCOOKING_PERFORMANCE = 1 };
};

struct PxCookingParams
{
    explicit PxCookingParams(const PxTolerancesScale& scale_) : scale(scale_) {}
    PxTolerancesScale scale;
    PxMeshCookingHint::Enum meshCookingHint = PxMeshCookingHint::eSIM_PERFORMANCE;
    PxU32 meshPreprocessParams = 0;
};

class PxCooking
{
public:
    virtual ~PxCooking() = default;
    virtual void release() = 0;
    virtual void setParams(const PxCookingParams& params) = 0;
    virtual const PxCookingParams& getParams() const = 0;
    // False for a descriptor without points or triangles, or with an index past the points.
    virtual bool cookTriangleMesh(const PxTriangleMeshDesc& desc, PxOutputStream& stream) const = 0;
    // The hull of the points; at most 255 vertices and 256 polygons (coplanar triangles count once).
    virtual bool cookConvexMesh(const PxConvexMeshDesc& desc, PxOutputStream& stream, PxConvexMeshCookingResult::Enum* result = nullptr) const = 0;
};

class PxPhysics
{
public:
    virtual ~PxPhysics() = default;
    virtual void release() = 0;
    virtual PxFoundation& getFoundation() = 0;
    virtual PxScene* createScene(const PxSceneDesc& desc) = 0;
    virtual PxRigidStatic* createRigidStatic(const PxTransform& pose) = 0;
    virtual PxRigidDynamic* createRigidDynamic(const PxTransform& pose) = 0;
    virtual PxMaterial* createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution) = 0;
    virtual PxShape* createShape(const PxGeometry& geometry, PxMaterial& material, bool isExclusive = true,
                                 PxShapeFlags flags = PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE, 0)) = 0;
    virtual const PxTolerancesScale& getTolerancesScale() const = 0;
    // Null when the bytes are not a whole cooked mesh.
    virtual PxTriangleMesh* createTriangleMesh(PxInputStream& stream) = 0;
    virtual PxConvexMesh* createConvexMesh(PxInputStream& stream) = 0;
};

// Joints: a constraint between two actors (or an actor and the world) through a local frame on each.
struct PxConstraintFlag
{
    enum Enum : PxU16 { eBROKEN = 1 << 0, eCOLLISION_ENABLED = 1 << 3, eREPORTING = 1 << 4, eVISUALIZATION = 1 << 5, eDISABLE_PREPROCESSING = 1 << 8 };
};
using PxConstraintFlags = PxFlags<PxConstraintFlag::Enum, PxU16>;

class PxConstraint
{
public:
    virtual ~PxConstraint() = default;
    virtual PxConstraintFlags getFlags() const = 0;
    virtual void setMinResponseThreshold(PxReal threshold) = 0;
    virtual PxReal getMinResponseThreshold() const = 0;
    // The force and torque the constraint applied in the last step.
    virtual void getForce(PxVec3& linear, PxVec3& angular) const = 0;
};

struct PxJointActorIndex
{
    enum Enum { eACTOR0 = 0, eACTOR1 = 1 };
};

struct PxJointConcreteType
{
    enum Enum { eREVOLUTE = 1, eD6 = 2 };
};

class PxJoint
{
public:
    virtual ~PxJoint() = default;
    virtual void release() = 0;
    virtual PxJointConcreteType::Enum getConcreteType() const = 0;
    virtual void setActors(PxRigidActor* actor0, PxRigidActor* actor1) = 0;
    virtual void getActors(PxRigidActor*& actor0, PxRigidActor*& actor1) const = 0;
    virtual void setLocalPose(PxJointActorIndex::Enum actor, const PxTransform& pose) = 0;
    virtual PxTransform getLocalPose(PxJointActorIndex::Enum actor) const = 0;
    virtual void setBreakForce(PxReal force, PxReal torque) = 0;
    virtual void getBreakForce(PxReal& force, PxReal& torque) const = 0;
    virtual void setConstraintFlag(PxConstraintFlag::Enum flag, bool value) = 0;
    virtual PxConstraintFlags getConstraintFlags() const = 0;
    virtual void setInvMassScale0(PxReal scale) = 0;
    virtual void setInvInertiaScale0(PxReal scale) = 0;
    virtual void setInvMassScale1(PxReal scale) = 0;
    virtual void setInvInertiaScale1(PxReal scale) = 0;
    virtual PxReal getInvMassScale0() const = 0;
    virtual PxReal getInvMassScale1() const = 0;
    virtual PxConstraint* getConstraint() const = 0;
    void* userData = nullptr;
};

struct PxJointAngularLimitPair
{
    PxReal restitution = 0, bounceThreshold = 0, stiffness = 0, damping = 0, contactDistance = 0;
    PxReal upper = 0, lower = 0;
};

struct PxRevoluteJointFlag
{
    enum Enum : PxU16 { eLIMIT_ENABLED = 1 << 0, eDRIVE_ENABLED = 1 << 1, eDRIVE_FREESPIN = 1 << 2 };
};
using PxRevoluteJointFlags = PxFlags<PxRevoluteJointFlag::Enum, PxU16>;

class PxRevoluteJoint : public PxJoint
{
public:
    virtual void setLimit(const PxJointAngularLimitPair& limit) = 0;
    virtual PxJointAngularLimitPair getLimit() const = 0;
    virtual void setDriveVelocity(PxReal velocity) = 0;
    virtual PxReal getDriveVelocity() const = 0;
    virtual void setDriveForceLimit(PxReal limit) = 0;
    virtual PxReal getDriveForceLimit() const = 0;
    virtual void setRevoluteJointFlag(PxRevoluteJointFlag::Enum flag, bool value) = 0;
    virtual PxRevoluteJointFlags getRevoluteJointFlags() const = 0;
};

struct PxD6Axis
{
    enum Enum { eX = 0, eY = 1, eZ = 2, eTWIST = 3, eSWING1 = 4, eSWING2 = 5, eCOUNT = 6 };
};
struct PxD6Motion
{
    enum Enum { eLOCKED = 0, eLIMITED = 1, eFREE = 2 };
};
struct PxD6Drive
{
    enum Enum { eX = 0, eY = 1, eZ = 2, eSWING = 3, eTWIST = 4, eSLERP = 5, eCOUNT = 6 };
};
struct PxD6JointDrive
{
    PxReal stiffness = 0, damping = 0, forceLimit = 0;
    PxU32 flags = 0;
};

class PxD6Joint : public PxJoint
{
public:
    virtual void setMotion(PxD6Axis::Enum axis, PxD6Motion::Enum motion) = 0;
    virtual PxD6Motion::Enum getMotion(PxD6Axis::Enum axis) const = 0;
    virtual void setTwistLimit(const PxJointAngularLimitPair& limit) = 0;
    virtual PxJointAngularLimitPair getTwistLimit() const = 0;
    virtual void setDrive(PxD6Drive::Enum drive, const PxD6JointDrive& value) = 0;
    virtual PxD6JointDrive getDrive(PxD6Drive::Enum drive) const = 0;
    virtual void setDrivePosition(const PxTransform& pose) = 0;
    virtual PxTransform getDrivePosition() const = 0;
};

// Character controllers: the engine only supplies the callbacks a controller would call.
struct PxExtendedVec3
{
    double x = 0, y = 0, z = 0;
};

class PxController
{
public:
    virtual ~PxController() = default;
    virtual PxRigidDynamic* getActor() const = 0;
    virtual void* getUserData() const = 0;
};

struct PxControllerHit
{
    PxController* controller = nullptr;
    PxExtendedVec3 worldPos;
    PxVec3 worldNormal;
    PxVec3 dir;
    PxReal length = 0;
};

struct PxControllerShapeHit : PxControllerHit
{
    PxShape* shape = nullptr;
    PxRigidActor* actor = nullptr;
    PxU32 triangleIndex = 0;
};

struct PxControllersHit : PxControllerHit
{
    PxController* other = nullptr;
};

struct PxControllerObstacleHit : PxControllerHit
{
    const void* userData = nullptr;
};

class PxControllerFilterCallback
{
public:
    virtual ~PxControllerFilterCallback() = default;
    virtual bool filter(const PxController& a, const PxController& b) = 0;
};

class PxUserControllerHitReport
{
public:
    virtual void onShapeHit(const PxControllerShapeHit& hit) = 0;
    virtual void onControllerHit(const PxControllersHit& hit) = 0;
    virtual void onObstacleHit(const PxControllerObstacleHit& hit) = 0;

protected:
    virtual ~PxUserControllerHitReport() = default;
};

class PxControllerManager
{
public:
    virtual ~PxControllerManager() = default;
    virtual void release() = 0;
    virtual PxScene& getScene() const = 0;
};

namespace PxRigidBodyExt
{
// Mass, centre and principal inertia from the attached box and sphere shapes at the given density.
bool updateMassAndInertia(PxRigidDynamic& body, PxReal density, const PxVec3* massLocalPose = nullptr);
// Same shapes, but scaled so that the total is the given mass.
bool setMassAndUpdateInertia(PxRigidDynamic& body, PxReal mass, const PxVec3* massLocalPose = nullptr);
// The force at the centre of mass plus the torque of its arm; force and impulse modes only.
void addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position, PxForceMode::Enum mode = PxForceMode::eFORCE, bool wakeup = true);
} // namespace PxRigidBodyExt

namespace PxBroadPhaseExt
{
// Splits the world bounds into nbSubdiv x nbSubdiv regions in the plane across the up axis.
PxU32 createRegionsFromWorldBounds(PxBounds3* regions, const PxBounds3& globalBounds, PxU32 nbSubdiv, PxU32 upAxis = 1);
} // namespace PxBroadPhaseExt

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback);
PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale);
PxControllerManager* PxCreateControllerManager(PxScene& scene);
// Height-field collision: the unified implementation or the classic one.
void PxRegisterUnifiedHeightFields(PxPhysics& physics);
void PxRegisterHeightFields(PxPhysics& physics);
PxCooking* PxCreateCooking(PxU32 version, PxFoundation& foundation, const PxCookingParams& params);
// Joints and the other extension objects; the debugger object may be null (this system has none).
class PxPvd;
bool PxInitExtensions(PxPhysics& physics, PxPvd* pvd);
void PxCloseExtensions();
PxRevoluteJoint* PxRevoluteJointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
PxD6Joint* PxD6JointCreate(PxPhysics& physics, PxRigidActor* actor0, const PxTransform& frame0, PxRigidActor* actor1, const PxTransform& frame1);
PxFilterFlags PxDefaultSimulationFilterShader(PxFilterObjectAttributes attributes0, PxFilterData filterData0, PxFilterObjectAttributes attributes1,
                                              PxFilterData filterData1, PxPairFlags& pairFlags, const void* constantBlock, PxU32 constantBlockSize);
constexpr PxU32 PX_PHYSICS_VERSION = (4 << 24) + (1 << 16);

// Test hook: queue a report that the next fetchResults of the scene delivers as if the step found it.
void PxStandInQueueContactReport(PxScene& scene, const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count);
void PxStandInQueueTriggerReport(PxScene& scene, const PxTriggerPair& pair);
void PxStandInQueueBreakReport(PxScene& scene, const PxConstraintInfo& info);
} // namespace physx
