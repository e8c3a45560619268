// One pair of shape children whose broad-phase boxes overlap: its manifold, touching state and
// mixed material, and its links into the world's lists.
#pragma once
#include "engine/physics2d/solver/AabbTree.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/solver/SolverMath.h"

struct p2Contact;
struct p2RigidBody;
struct p2ShapeAttachment;
struct p2SmallBlockAllocator;
class p2ContactListener;

struct p2ContactLink
{
    p2RigidBody* other;
    p2Contact* contact;
    p2ContactLink* prev;
    p2ContactLink* next;
};

struct p2ManifoldSnapshot
{
    p2ContactManifold manifold;
    float radiusA, radiusB;
};

struct p2Contact
{
    enum Flags : uint32_t
    {
        Island = 0x01,
        Touching = 0x02,
        Enabled = 0x04,
        Filter = 0x08,
        TimeOfImpact = 0x20,
        UserDisabled = 0x40,
        Continuous = 0x80,
        // Either attachment is a sensor; fixed at creation, as the attachments' flags are.
        Sensor = 0x200,
    };
    // Left in the flags by a collide job for the stepping thread's replay; clear otherwise.
    enum DeferredActions : uint32_t
    {
        DeferDestroy = 0x10000,
        DeferWake = 0x20000,
        DeferBegan = 0x40000,
        DeferBeforeSolve = 0x80000,
        DeferEnded = 0x100000,
        AllDeferredActions = 0x1F0000,
    };

    // What every collide pass reads comes first, in as few cache lines as possible: the flags,
    // the bodies (in the links), the broad-phase proxies of the overlap test and the manifold.
    uint32_t flags;
    // Fixed for the contact's life: a proxy leaves the tree only after its contacts are gone.
    int32_t proxyIdA, proxyIdB;
    int32_t childIndexA;
    p2ContactLink linkA; // in body A's list; other is body B (set from the start)
    p2ContactLink linkB;
    p2ShapeAttachment* attachmentA;
    p2ShapeAttachment* attachmentB;
    int32_t childIndexB;
    float radiusA, radiusB;
    float friction, restitution;
    int32_t islandIndexA, islandIndexB;
    p2ContactManifold manifold;
    int32_t toiCount;
    float toi;
    int32_t arrayIndex;
    int32_t componentIndex;
    p2Contact* prev;
    p2Contact* next;
    void* componentData;
    p2ManifoldSnapshot savedManifold;

    p2Contact(p2ShapeAttachment* a, int32_t childA, p2ShapeAttachment* b, int32_t childB);
    virtual ~p2Contact() = default;
    p2Contact(const p2Contact&) = delete;
    p2Contact& operator=(const p2Contact&) = delete;

    virtual void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) = 0;

    // Null when the two shape types have no contact kind; A and B may come out swapped.
    static p2Contact* Create(p2ShapeAttachment* a, int32_t childA, p2ShapeAttachment* b, int32_t childB,
                             p2SmallBlockAllocator& allocator);
    static void Destroy(p2Contact* contact, p2SmallBlockAllocator& allocator);

    void Update(p2ContactListener* listener);
    // Update as a job does it: no calls and no waking; savedManifold keeps the old manifold and
    // the deferred-action bits say what the replay must do.
    void UpdateDeferred(bool hasListener);
    void FlagForFiltering() { flags |= Filter; }

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    bool IsTouching() const { return Has(Touching); }
    // Inline, and the sensor bit kept here: the island search, the sensor pass and the contact
    // phases ask for every contact, and the attachments live elsewhere in memory.
    bool IsSensor() const { return Has(Sensor); }
    // From the links, which sit beside the flags: no load through the attachments.
    p2RigidBody* BodyA() const { return linkB.other; }
    p2RigidBody* BodyB() const { return linkA.other; }

private:
    // New manifold (impulses carried over from old) or sensor overlap; sets Touching. Inline,
    // defined in Contact.cpp (its only user), so that both updates take it in.
    inline bool Refresh(const p2ManifoldSnapshot& old);
};

// Loops over arrays of contacts wait mostly for memory: each contact, its bodies, its proxies'
// tree nodes, its attachments and their shapes live apart. Called at index i, this starts loading
// the contact 8 further on, what that contact points to for the one 4 further on and the shapes
// of the one 2 further on, so that each is in cache by the time the loop reaches it.
// Always inlined: a call left standing is one the optimiser sees without side effects, and drops.
__attribute__((always_inline)) inline void p2PrefetchContacts(p2Contact* const* array, size_t count, size_t i, const p2AabbTree& tree)
{
    if (i + 8 < count)
    {
        const char* contact = reinterpret_cast<const char*>(array[i + 8]);
        __builtin_prefetch(contact);
        __builtin_prefetch(contact + 64);
        __builtin_prefetch(contact + 128);
        __builtin_prefetch(contact + 192);
    }
    if (i + 4 < count)
    {
        const p2Contact* c = array[i + 4];
        __builtin_prefetch(c->BodyA());
        __builtin_prefetch(c->BodyB());
        __builtin_prefetch(tree.nodes + c->proxyIdA);
        __builtin_prefetch(tree.nodes + c->proxyIdB);
        __builtin_prefetch(c->attachmentA);
        __builtin_prefetch(c->attachmentB);
    }
    if (i + 2 < count)
    {
        const char* shapeA = reinterpret_cast<const char*>(array[i + 2]->attachmentA->shape);
        const char* shapeB = reinterpret_cast<const char*>(array[i + 2]->attachmentB->shape);
        __builtin_prefetch(shapeA);
        __builtin_prefetch(shapeA + 64);
        __builtin_prefetch(shapeB);
        __builtin_prefetch(shapeB + 64);
    }
}

float p2MixFriction(float a, float b);
float p2MixRestitution(float a, float b);
