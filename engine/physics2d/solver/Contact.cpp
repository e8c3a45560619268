#include "engine/physics2d/solver/Contact.h"
#include <cmath>
#include <new>
#include "engine/physics2d/solver/Distance.h"
#include "engine/physics2d/solver/Manifolds.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverTuning.h"

namespace
{
template<class Shape>
const Shape& ShapeOf(const p2ShapeAttachment* attachment)
{
    return static_cast<const Shape&>(*attachment->shape);
}

p2PolygonShape SegmentPolygon(p2Vector2 a, p2Vector2 b, float radius)
{
    p2PolygonShape polygon;
    polygon.SetSegment(a, b);
    polygon.radius = radius;
    return polygon;
}

p2PolygonShape CapsulePolygon(const p2CapsuleShape& capsule)
{
    return SegmentPolygon(capsule.start, capsule.end, capsule.radius);
}

p2PolygonShape ChainChildPolygon(const p2ChainShape& chain, int32_t child)
{
    return SegmentPolygon(chain.vertices[child], chain.vertices[child + 1], chain.radius);
}

int32_t ProxyIdOf(const p2ShapeAttachment* attachment, int32_t child)
{
    return attachment->proxies != nullptr ? attachment->proxies[child].proxyId : p2NullNode;
}

bool BothSharp(float radiusA, float radiusB)
{
    float polygonRadius = GetSolverTuning().polygonRadius;
    return radiusA <= polygonRadius && radiusB <= polygonRadius;
}

struct p2CircleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2CircleVsCircle(out, ShapeOf<p2CircleShape>(attachmentA), poseA, ShapeOf<p2CircleShape>(attachmentB), poseB);
    }
};

struct p2PolygonAndCircleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2PolygonVsCircle(out, ShapeOf<p2PolygonShape>(attachmentA), poseA, ShapeOf<p2CircleShape>(attachmentB), poseB);
    }
};

struct p2PolygonContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        const p2PolygonShape& a = ShapeOf<p2PolygonShape>(attachmentA);
        const p2PolygonShape& b = ShapeOf<p2PolygonShape>(attachmentB);
        if (BothSharp(a.radius, b.radius))
            p2PolygonVsPolygon(out, a, poseA, b, poseB);
        else
            p2RoundedPolygons(out, a, poseA, b, poseB);
    }
};

struct p2EdgeAndCircleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2EdgeVsCircle(out, ShapeOf<p2EdgeShape>(attachmentA), poseA, ShapeOf<p2CircleShape>(attachmentB), poseB);
    }
};

struct p2EdgeAndPolygonContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2EdgeVsPolygon(out, ShapeOf<p2EdgeShape>(attachmentA), poseA, ShapeOf<p2PolygonShape>(attachmentB), poseB);
    }
};

struct p2ChainAndCircleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2EdgeShape edge;
        p2ChainChildEdge(ShapeOf<p2ChainShape>(attachmentA), edge, childIndexA);
        p2EdgeVsCircle(out, edge, poseA, ShapeOf<p2CircleShape>(attachmentB), poseB);
    }
};

struct p2ChainAndPolygonContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        const p2ChainShape& chain = ShapeOf<p2ChainShape>(attachmentA);
        const p2PolygonShape& polygon = ShapeOf<p2PolygonShape>(attachmentB);
        if (BothSharp(chain.radius, polygon.radius))
        {
            p2EdgeShape edge;
            p2ChainChildEdge(chain, edge, childIndexA);
            p2EdgeVsPolygon(out, edge, poseA, polygon, poseB);
            return;
        }
        p2PolygonShape segment = ChainChildPolygon(chain, childIndexA);
        p2RoundedPolygons(out, segment, poseA, polygon, poseB);
    }
};

struct p2CapsuleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2PolygonShape a = CapsulePolygon(ShapeOf<p2CapsuleShape>(attachmentA));
        p2PolygonShape b = CapsulePolygon(ShapeOf<p2CapsuleShape>(attachmentB));
        p2RoundedPolygons(out, a, poseA, b, poseB);
    }
};

struct p2CapsuleAndCircleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        const p2CapsuleShape& capsule = ShapeOf<p2CapsuleShape>(attachmentA);
        p2EdgeShape edge;
        edge.SetEnds(capsule.start, capsule.end);
        edge.radius = capsule.radius;
        p2EdgeVsCircle(out, edge, poseA, ShapeOf<p2CircleShape>(attachmentB), poseB);
    }
};

struct p2PolygonAndCapsuleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2PolygonShape b = CapsulePolygon(ShapeOf<p2CapsuleShape>(attachmentB));
        p2RoundedPolygons(out, ShapeOf<p2PolygonShape>(attachmentA), poseA, b, poseB);
    }
};

struct p2EdgeAndCapsuleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        const p2EdgeShape& edge = ShapeOf<p2EdgeShape>(attachmentA);
        p2PolygonShape a = SegmentPolygon(edge.start, edge.end, edge.radius);
        p2PolygonShape b = CapsulePolygon(ShapeOf<p2CapsuleShape>(attachmentB));
        p2RoundedPolygons(out, a, poseA, b, poseB);
    }
};

struct p2ChainAndCapsuleContact : p2Contact
{
    using p2Contact::p2Contact;
    void Evaluate(p2ContactManifold& out, const p2Pose& poseA, const p2Pose& poseB) override
    {
        p2PolygonShape a = ChainChildPolygon(ShapeOf<p2ChainShape>(attachmentA), childIndexA);
        p2PolygonShape b = CapsulePolygon(ShapeOf<p2CapsuleShape>(attachmentB));
        p2RoundedPolygons(out, a, poseA, b, poseB);
    }
};

using CreateFunction = p2Contact* (*)(p2ShapeAttachment*, int32_t, p2ShapeAttachment*, int32_t, p2SmallBlockAllocator&);

struct KindEntry
{
    CreateFunction create;
    size_t size;
    bool primary;
};

template<class Kind, bool KeepsChildA>
p2Contact* CreateKind(p2ShapeAttachment* a, int32_t childA, p2ShapeAttachment* b, int32_t, p2SmallBlockAllocator& allocator)
{
    return new (allocator.Allocate(int32_t(sizeof(Kind)))) Kind(a, KeepsChildA ? childA : 0, b, 0);
}

template<class Kind, bool KeepsChildA = false>
constexpr KindEntry Primary()
{
    return {&CreateKind<Kind, KeepsChildA>, sizeof(Kind), true};
}

template<class Kind, bool KeepsChildA = false>
constexpr KindEntry Swapped()
{
    return {&CreateKind<Kind, KeepsChildA>, sizeof(Kind), false};
}

constexpr KindEntry None()
{
    return {nullptr, 0, false};
}

// Rows: the first attachment's shape type; columns: the second's. Swapped entries put the
// attachments in the kind's order first.
const KindEntry kKinds[5][5] = {
    {Primary<p2CircleContact>(), Swapped<p2EdgeAndCircleContact>(), Swapped<p2PolygonAndCircleContact>(),
     Swapped<p2ChainAndCircleContact, true>(), Swapped<p2CapsuleAndCircleContact>()},
    {Primary<p2EdgeAndCircleContact>(), None(), Primary<p2EdgeAndPolygonContact>(), None(), Primary<p2EdgeAndCapsuleContact>()},
    {Primary<p2PolygonAndCircleContact>(), Swapped<p2EdgeAndPolygonContact>(), Primary<p2PolygonContact>(),
     Swapped<p2ChainAndPolygonContact, true>(), Primary<p2PolygonAndCapsuleContact>()},
    {Primary<p2ChainAndCircleContact, true>(), None(), Primary<p2ChainAndPolygonContact, true>(), None(),
     Primary<p2ChainAndCapsuleContact, true>()},
    {Primary<p2CapsuleAndCircleContact>(), Swapped<p2EdgeAndCapsuleContact>(), Swapped<p2PolygonAndCapsuleContact>(),
     Swapped<p2ChainAndCapsuleContact, true>(), Primary<p2CapsuleContact>()},
};

const KindEntry* EntryOf(int32_t typeA, int32_t typeB)
{
    if (typeA < 0 || typeA > 4 || typeB < 0 || typeB > 4)
        return nullptr;
    const KindEntry& entry = kKinds[typeA][typeB];
    return entry.create != nullptr ? &entry : nullptr;
}
}

float p2MixFriction(float a, float b)
{
    return std::sqrt(a * b);
}

float p2MixRestitution(float a, float b)
{
    return a > b ? a : b;
}

p2Contact::p2Contact(p2ShapeAttachment* a, int32_t childA, p2ShapeAttachment* b, int32_t childB)
    : flags(Enabled | (a->isSensor || b->isSensor ? uint32_t(Sensor) : 0u)), proxyIdA(ProxyIdOf(a, childA)),
      proxyIdB(ProxyIdOf(b, childB)), childIndexA(childA), linkA{b->body, this, nullptr, nullptr},
      linkB{a->body, this, nullptr, nullptr}, attachmentA(a), attachmentB(b), childIndexB(childB),
      radiusA(a->shape->radius), radiusB(b->shape->radius), friction(p2MixFriction(a->friction, b->friction)),
      restitution(p2MixRestitution(a->restitution, b->restitution)), islandIndexA(-1), islandIndexB(-1), manifold{},
      toiCount(0), toi(0.0f), arrayIndex(-1), componentIndex(-1), prev(nullptr), next(nullptr), componentData(nullptr),
      savedManifold{}
{
}

p2Contact* p2Contact::Create(p2ShapeAttachment* a, int32_t childA, p2ShapeAttachment* b, int32_t childB,
                             p2SmallBlockAllocator& allocator)
{
    const KindEntry* entry = EntryOf(a->shape->type, b->shape->type);
    if (entry == nullptr)
        return nullptr;
    if (entry->primary)
        return entry->create(a, childA, b, childB, allocator);
    return entry->create(b, childB, a, childA, allocator);
}

void p2Contact::Destroy(p2Contact* contact, p2SmallBlockAllocator& allocator)
{
    if (contact->manifold.pointCount > 0 && !contact->IsSensor())
    {
        contact->BodyA()->Wake();
        contact->BodyB()->Wake();
    }
    const KindEntry* entry = EntryOf(contact->attachmentA->shape->type, contact->attachmentB->shape->type);
    contact->~p2Contact();
    allocator.Free(contact, int32_t(entry->size));
}

inline bool p2Contact::Refresh(const p2ManifoldSnapshot& old)
{
    if (!Has(UserDisabled))
        flags |= Enabled;
    p2RigidBody* bodyA = BodyA();
    p2RigidBody* bodyB = BodyB();
    bool touching;
    if (!IsSensor())
    {
        radiusA = attachmentA->shape->radius;
        radiusB = attachmentB->shape->radius;
        Evaluate(manifold, bodyA->transform, bodyB->transform);
        touching = manifold.pointCount > 0;
        // Points that keep their feature carry their impulses over for warm starting.
        for (int32_t i = 0; i < manifold.pointCount; ++i)
        {
            p2ContactPoint& point = manifold.points[i];
            point.normalImpulse = 0.0f;
            point.tangentImpulse = 0.0f;
            for (int32_t j = 0; j < old.manifold.pointCount; ++j)
            {
                const p2ContactPoint& previous = old.manifold.points[j];
                if (previous.id.Key() == point.id.Key())
                {
                    point.normalImpulse = previous.normalImpulse;
                    point.tangentImpulse = previous.tangentImpulse;
                    break;
                }
            }
        }
    }
    else
    {
        touching = p2ShapesOverlap(*attachmentA->shape, childIndexA, *attachmentB->shape, childIndexB,
                                   bodyA->transform, bodyB->transform);
        manifold.pointCount = 0;
    }
    if (touching)
        flags |= Touching;
    else
        flags &= ~uint32_t(Touching);
    return touching;
}

void p2Contact::Update(p2ContactListener* listener)
{
    p2ManifoldSnapshot snapshot{manifold, radiusA, radiusB};
    bool wasTouching = IsTouching();
    bool sensor = IsSensor();
    bool touching = Refresh(snapshot);
    if (!sensor && touching != wasTouching)
    {
        BodyA()->Wake();
        BodyB()->Wake();
    }

    if (listener == nullptr)
        return;
    if (!wasTouching && touching)
        listener->ContactBegan(this);
    if (wasTouching && !touching)
        listener->ContactEnded(this);
    if (!sensor && touching)
        listener->BeforeContactSolve(this, &snapshot);
}

void p2Contact::UpdateDeferred(bool hasListener)
{
    savedManifold = {manifold, radiusA, radiusB};
    bool wasTouching = IsTouching();
    bool sensor = IsSensor();
    bool touching = Refresh(savedManifold);
    uint32_t actions = 0;
    if (!sensor && touching != wasTouching)
        actions |= DeferWake;
    if (hasListener)
    {
        if (touching && !wasTouching)
            actions |= DeferBegan;
        if (touching && !sensor)
            actions |= DeferBeforeSolve;
        if (!touching && wasTouching)
            actions |= DeferEnded;
    }
    flags |= actions;
}
