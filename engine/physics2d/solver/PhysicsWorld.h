// The root of the 2D solver: bodies, attachments, joints, contacts, the broad phase and the
// step that moves them.
#pragma once
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/ContactRegistry.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/StepInfo.h"

struct p2Contact;
struct p2Joint;
struct p2JointSpec;
struct p2ManifoldSnapshot;
struct p2SolverIsland;

class p2ContactFilter
{
public:
    virtual ~p2ContactFilter() = default;
    // Equal non-zero groups decide by their sign; otherwise each mask must take the other's category.
    virtual bool AllowCollision(p2ShapeAttachment* attachmentA, p2ShapeAttachment* attachmentB);
};

struct p2PostSolveImpulses
{
    float normalImpulses[p2MaxManifoldPoints];
    float tangentImpulses[p2MaxManifoldPoints];
    int32_t count;
};

class p2ContactListener
{
public:
    virtual ~p2ContactListener() = default;
    virtual void ContactBegan(p2Contact*) {}
    virtual void ContactEnded(p2Contact*) {}
    // previousManifold: the manifold and radii before the update that triggered the call.
    virtual void BeforeContactSolve(p2Contact*, const p2ManifoldSnapshot* /*previousManifold*/) {}
    virtual void AfterContactSolve(p2Contact*, const p2PostSolveImpulses*) {}
};

class p2QueryCallback
{
public:
    virtual ~p2QueryCallback() = default;
    virtual bool ReportAttachment(p2ShapeAttachment* attachment) = 0;
};

class p2QueryProxyCallback
{
public:
    virtual ~p2QueryProxyCallback() = default;
    virtual bool ReportProxy(p2AttachmentProxy* proxy) = 0;
};

class p2RayCastCallback
{
public:
    virtual ~p2RayCastCallback() = default;
    // 0 ends the cast, a positive value becomes the new maximum fraction, a negative one
    // ignores the hit.
    virtual float ReportRayHit(p2ShapeAttachment* attachment, p2Vector2 point, p2Vector2 normal, float fraction) = 0;
};

class p2PhysicsWorld
{
public:
    enum Flags : uint32_t
    {
        NewAttachment = 0x1,
        Locked = 0x2,
        ClearForces = 0x4,
    };

    p2SmallBlockAllocator blockAllocator;
    p2ScratchStack scratchStack;
    uint32_t flags;
    p2ContactRegistry contacts;
    p2RigidBody* bodyList;
    p2Joint* jointList;
    int32_t bodyCount;
    int32_t jointCount;
    dynamic_array<p2RigidBody*> movingBodies;
    dynamic_array<p2RigidBody*> staticBodies;
    p2Vector2 gravity;
    bool allowSleep;
    float inverseDtPrevious;
    bool warmStarting;
    bool continuousPhysics;
    int32_t discreteIslandCount;
    int32_t continuousIslandCount;
    // The parallel continuous pass: whether the last pass ran to the end of the step, and
    // whether a pass stops after its first impact.
    bool stepComplete;
    bool subStepping;

    explicit p2PhysicsWorld(p2Vector2 gravityVector);
    ~p2PhysicsWorld();
    p2PhysicsWorld(const p2PhysicsWorld&) = delete;
    p2PhysicsWorld& operator=(const p2PhysicsWorld&) = delete;

    bool IsLocked() const { return (flags & Locked) != 0; }
    void SetContactFilter(p2ContactFilter* filter) { contacts.filter = filter; }
    void SetContactListener(p2ContactListener* listener) { contacts.listener = listener; }

    p2RigidBody* CreateBody(const p2RigidBodySpec& record);
    void DestroyBody(p2RigidBody* body);
    // Null for kinds the factory does not build, and while a step runs.
    p2Joint* CreateJoint(const p2JointSpec& record);
    void DestroyJoint(p2Joint* joint);

    void Step(float dt, int32_t velocityIterations, int32_t positionIterations);

    void QueryBounds(p2QueryCallback& callback, const p2Bounds& box) const;
    void QueryBoundsProxies(p2QueryProxyCallback& callback, const p2Bounds& box) const;
    void QueryRay(p2RayCastCallback& callback, p2Vector2 p1, p2Vector2 p2) const;

    // Phases of the step.
    void FindNewContacts();
    void CollideContacts(dynamic_array<p2Contact*>& array);
    void SolveIslands(const p2StepInfo& step);
    void SolveTimeOfImpact(const p2StepInfo& step);

    // The phases' job forms, taken when the job options ask for multithreading.
    void FindNewContactsParallel();
    void CollideParallel();
    void ClearForcesParallel();
    void UpdateTriggerContactsParallel();
    void ClearIslandFlagsParallel();
    void SolveIslandsParallel(const p2StepInfo& step);
    void SynchronizeAttachmentsParallel();
    void SolveTimeOfImpactParallel(const p2StepInfo& step);
    void SynchronizeContinuousParallel(p2SolverIsland& island);
    // Both continuous passes: the earliest impact's pair and its partners, solved from that time on.
    bool SolveImpactEvent(p2Contact* minContact, float minAlpha, const p2StepInfo& step, p2SolverIsland& island);

    // Moves a body between the two body arrays.
    void MoveToArray(p2RigidBody* body, bool toStatic);

private:
    void RefilterContactsBetween(p2RigidBody* bodyA, p2RigidBody* bodyB);
    void RemoveFromArray(p2RigidBody* body, dynamic_array<p2RigidBody*>& array);
};
