// Bodies and the shape attachments that bind shapes to them.
#pragma once
#include "engine/physics2d/solver/Shape.h"

class p2PhysicsWorld;
struct p2ShapeAttachment;
struct p2ProxyBroadPhase;
struct p2JointLink;
struct p2ContactLink;
struct p2SmallBlockAllocator;
struct p2RigidBody;

// What the solver reads of the component behind a body's user data.
struct p2BodyMassSettings
{
    float mass = 1.0f;
    bool useAutoMass = false;
    bool hasExplicitCenter = false;
    p2Vector2 explicitCenter{0.0f, 0.0f};
    bool hasExplicitInertia = false;
    float explicitInertia = 0.0f;
};

// Installed by the 2D physics components: reads their mass settings and refreshes the joints
// that freeze a body's axes after every mass recomputation.
class p2BodyComponentHooks
{
public:
    virtual ~p2BodyComponentHooks() = default;
    virtual p2BodyMassSettings& MassSettings(void* rigidbody) = 0;
    virtual void RefreshConstraints(void* rigidbody, bool keepJoints) = 0;
};

void SetBodyComponentHooks(p2BodyComponentHooks* hooks);
p2BodyComponentHooks* GetBodyComponentHooks();

enum p2BodyType : int32_t
{
    kP2StaticBody = 0,
    kP2KinematicBody = 1,
    kP2DynamicBody = 2,
};

struct p2RigidBodySpec
{
    int32_t type = kP2StaticBody;
    p2Vector2 position{0.0f, 0.0f};
    float angle = 0.0f;
    p2Vector2 linearVelocity{0.0f, 0.0f};
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool continuousDetection = false;
    bool active = true;
    void* userData = nullptr;
    float gravityScale = 1.0f;
};

struct p2AttachmentProxy
{
    p2Bounds bounds;
    p2ShapeAttachment* attachment;
    int32_t childIndex;
    int32_t proxyId;
    p2PoseBounds end; // the box where the last sweep ended
};

struct p2ShapeAttachmentSpec
{
    const p2Shape* shape = nullptr;
    void* userData = nullptr;
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool isSensor = false;
    uint16_t categoryBits = 1;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct p2ShapeAttachment
{
    p2MassProperties massProperties{};
    float density = 0.0f;
    p2ShapeAttachment* next = nullptr;
    p2RigidBody* body = nullptr;
    p2Shape* shape = nullptr;
    float friction = 0.0f;
    float restitution = 0.0f;
    p2AttachmentProxy* proxies = nullptr;
    int32_t proxyCount = 0;
    uint16_t categoryBits = 1;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
    bool isSensor = false;
    void* userData = nullptr;

    void CreateProxies(p2ProxyBroadPhase& broadPhase, const p2Pose& pose);
    void DestroyProxies(p2ProxyBroadPhase& broadPhase);
    void Synchronize(p2ProxyBroadPhase& broadPhase, const p2Pose& pose1, const p2Pose& pose2);
    void Refilter();
    // Gives back the proxy array and the shape; the proxies must be out of the broad phase.
    void Release(p2SmallBlockAllocator& allocator);
};

struct p2RigidBody
{
    enum Flags : uint16_t
    {
        Island = 0x0001,
        Awake = 0x0002,
        AutoSleep = 0x0004,
        ContinuousDetection = 0x0008,
        FixedRotation = 0x0010,
        Active = 0x0020,
        HoldAsleep = 0x0100,
    };

    int32_t type;
    uint16_t flags;
    int32_t islandIndex;
    int32_t arrayIndex; // in the world's moving or static array; beside the type the search reads
    p2Pose transform;
    uint32_t transformAngleBits; // the angle transform.q was taken from
    p2BodyRotation startRotation;  // taken when the sweep last began, for the attachments' sweep
    p2SweptPose sweep;
    p2Vector2 linearVelocity;
    float angularVelocity;
    p2Vector2 force;
    float torque;
    p2PhysicsWorld* world;
    p2RigidBody* prev;
    p2RigidBody* next;
    p2ShapeAttachment* attachmentList;
    int32_t attachmentCount;
    p2JointLink* jointList;
    p2ContactLink* contactList;
    float mass, inverseMass;
    float inertia, inverseInertia; // about the centre of mass
    float linearDamping, angularDamping, gravityScale;
    float sleepTime;
    void* userData;

    p2RigidBody(const p2RigidBodySpec& record, p2PhysicsWorld* owner);

    bool Has(uint16_t flag) const { return (flags & flag) != 0; }
    void Set(uint16_t flag) { flags = uint16_t(flags | flag); }
    void Clear(uint16_t flag) { flags = uint16_t(flags & ~flag); }
    bool IsStatic() const { return type == kP2StaticBody; }
    bool IsAwake() const { return Has(Awake); }

    // Awake with a fresh sleep timer; a static body is put to sleep instead.
    void Wake();
    void PutToSleep();

    void SetPositionAndAngle(p2Vector2 position, float angle);
    void SetType(int32_t newType);
    void SetActive(bool active);
    void SetFixedRotation(bool fixedRotation);
    void RecomputeMass();
    void SynchronizeAttachments();
    bool ShouldCollideWith(const p2RigidBody& other) const;
    // Starts the step's sweep where the body stands.
    void BeginSweep();
    // Moves the sweep's start to fraction alpha and puts the body there.
    void Advance(float alpha);
    void UpdateTransformFromSweep();
    // As above, taking the rotation from the hint when it was taken from the sweep's angle.
    void UpdateTransformFromSweep(const p2BodyRotation& hint);
    // The rotation of an angle: the transform's own when it was taken from the same angle.
    p2BodyRotation RotationOf(float angle) const;

    p2ShapeAttachment* CreateAttachment(const p2ShapeAttachmentSpec& record, bool recomputeMass);
    void DestroyAttachment(p2ShapeAttachment* attachment, bool recomputeMass);

    p2Vector2 GetPosition() const { return transform.p; }
    float GetAngle() const { return sweep.a; }
    p2Vector2 GetWorldCenter() const { return sweep.c; }
    void ApplyForce(p2Vector2 f) { force += f; }
};
