#include "engine/physics2d/solver/RigidBody.h"
#include <bit>
#include <new>
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/Joint.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

namespace
{
p2BodyComponentHooks* s_ComponentHooks = nullptr;

const float kMinAutoMass = 0.0001f;
const float kMaxAutoMass = 1000000.0f;
}

void SetBodyComponentHooks(p2BodyComponentHooks* hooks)
{
    s_ComponentHooks = hooks;
}

p2BodyComponentHooks* GetBodyComponentHooks()
{
    return s_ComponentHooks;
}

p2RigidBody::p2RigidBody(const p2RigidBodySpec& record, p2PhysicsWorld* owner)
    : type(record.type), flags(0), islandIndex(-1), arrayIndex(-1), linearVelocity(record.linearVelocity),
      angularVelocity(record.angularVelocity), force{0.0f, 0.0f}, torque(0.0f), world(owner), prev(nullptr),
      next(nullptr), attachmentList(nullptr), attachmentCount(0), jointList(nullptr), contactList(nullptr),
      linearDamping(record.linearDamping), angularDamping(record.angularDamping), gravityScale(record.gravityScale),
      sleepTime(0.0f), userData(record.userData)
{
    if (record.active)
        Set(Active);
    if (record.continuousDetection)
        Set(ContinuousDetection);
    if (record.fixedRotation)
        Set(FixedRotation);
    if (record.allowSleep)
        Set(AutoSleep);
    Set(record.awake ? Awake : HoldAsleep);

    transform = {record.position, p2Rotation::FromAngle(record.angle)};
    transformAngleBits = std::bit_cast<uint32_t>(record.angle);
    startRotation = {transformAngleBits, transform.q};
    sweep = {{0.0f, 0.0f}, record.position, record.position, record.angle, record.angle, 0.0f};
    mass = type == kP2DynamicBody ? 1.0f : 0.0f;
    inverseMass = mass;
    inertia = 0.0f;
    inverseInertia = 0.0f;
}

void p2RigidBody::Wake()
{
    sleepTime = 0.0f;
    if (!IsStatic())
    {
        Set(Awake);
        return;
    }
    Clear(Awake);
    linearVelocity = {0.0f, 0.0f};
    angularVelocity = 0.0f;
    force = {0.0f, 0.0f};
    torque = 0.0f;
}

void p2RigidBody::PutToSleep()
{
    Clear(Awake);
    sleepTime = 0.0f;
    linearVelocity = {0.0f, 0.0f};
    angularVelocity = 0.0f;
    force = {0.0f, 0.0f};
    torque = 0.0f;
}

void p2RigidBody::UpdateTransformFromSweep()
{
    UpdateTransformFromSweep(RotationOf(sweep.a));
}

void p2RigidBody::UpdateTransformFromSweep(const p2BodyRotation& hint)
{
    p2BodyRotation rotation = hint.angleBits == std::bit_cast<uint32_t>(sweep.a) ? hint : RotationOf(sweep.a);
    transform.q = rotation.q;
    transformAngleBits = rotation.angleBits;
    transform.p = sweep.c - Rotate(transform.q, sweep.localCenter);
}

p2BodyRotation p2RigidBody::RotationOf(float angle) const
{
    uint32_t bits = std::bit_cast<uint32_t>(angle);
    return bits == transformAngleBits ? p2BodyRotation{bits, transform.q} : p2BodyRotation::Of(angle);
}

void p2RigidBody::BeginSweep()
{
    sweep.c0 = sweep.c;
    sweep.a0 = sweep.a;
    startRotation = RotationOf(sweep.a);
}

void p2RigidBody::Advance(float alpha)
{
    sweep.AdvanceTo(alpha);
    sweep.c = sweep.c0;
    sweep.a = sweep.a0;
    UpdateTransformFromSweep();
}

void p2RigidBody::SetPositionAndAngle(p2Vector2 position, float angle)
{
    if (world->IsLocked())
        return;
    transform = {position, p2Rotation::FromAngle(angle)};
    transformAngleBits = std::bit_cast<uint32_t>(angle);
    sweep.c = Apply(transform, sweep.localCenter);
    sweep.a = angle;
    sweep.c0 = sweep.c;
    sweep.a0 = angle;
    for (p2ShapeAttachment* a = attachmentList; a != nullptr; a = a->next)
        a->Synchronize(world->contacts.broadPhase, transform, transform);
}

void p2RigidBody::SetType(int32_t newType)
{
    if (world->IsLocked() || newType == type)
        return;
    if (IsStatic())
        world->MoveToArray(this, false);
    type = newType;
    RecomputeMass();
    if (IsStatic())
    {
        linearVelocity = {0.0f, 0.0f};
        angularVelocity = 0.0f;
        sweep.a0 = sweep.a;
        sweep.c0 = sweep.c;
        SynchronizeAttachments();
        world->MoveToArray(this, true);
    }
    Wake();
    force = {0.0f, 0.0f};
    torque = 0.0f;

    while (contactList != nullptr)
        world->contacts.DestroyContact(contactList->contact);
    for (p2ShapeAttachment* a = attachmentList; a != nullptr; a = a->next)
    {
        for (int32_t i = 0; i < a->proxyCount; ++i)
            world->contacts.broadPhase.MarkProxyMoved(a->proxies[i].proxyId);
    }
}

void p2RigidBody::SetActive(bool active)
{
    if (active == Has(Active))
        return;
    p2ProxyBroadPhase& broadPhase = world->contacts.broadPhase;
    if (active)
    {
        Set(Active);
        for (p2ShapeAttachment* a = attachmentList; a != nullptr; a = a->next)
            a->CreateProxies(broadPhase, transform);
        return;
    }
    Clear(Active);
    for (p2ShapeAttachment* a = attachmentList; a != nullptr; a = a->next)
        a->DestroyProxies(broadPhase);
    while (contactList != nullptr)
        world->contacts.DestroyContact(contactList->contact);
}

void p2RigidBody::SetFixedRotation(bool fixedRotation)
{
    if (fixedRotation == Has(FixedRotation))
        return;
    if (fixedRotation)
        Set(FixedRotation);
    else
        Clear(FixedRotation);
    angularVelocity = 0.0f;
    RecomputeMass();
}

void p2RigidBody::RecomputeMass()
{
    mass = 0.0f;
    inverseMass = 0.0f;
    inertia = 0.0f;
    inverseInertia = 0.0f;
    sweep.localCenter = {0.0f, 0.0f};
    if (type != kP2DynamicBody)
    {
        sweep.c0 = transform.p;
        sweep.c = transform.p;
        sweep.a0 = sweep.a;
        return;
    }

    float M = 0.0f;
    p2Vector2 S{0.0f, 0.0f};
    float I = 0.0f;
    for (p2ShapeAttachment* a = attachmentList; a != nullptr; a = a->next)
    {
        if (a->density == 0.0f || a->isSensor)
            continue;
        p2MassProperties p;
        a->shape->ComputeMassProperties(p, a->density);
        a->massProperties = p;
        M += p.mass;
        S += p.mass * p.center;
        I += p.I;
    }
    p2Vector2 C;
    if (M > 0.0f)
    {
        inverseMass = 1.0f / M;
        C = {S.x / M, S.y / M};
    }
    else
    {
        M = 1.0f;
        inverseMass = 1.0f;
        C = S;
    }
    mass = M;

    // Without a component (ground bodies, tests) the attachments' mass stands, as with
    // automatic mass, and nothing else is asked.
    p2BodyComponentHooks* hooks = GetBodyComponentHooks();
    p2BodyMassSettings* settings = userData != nullptr && hooks != nullptr ? &hooks->MassSettings(userData) : nullptr;
    if (settings == nullptr || settings->useAutoMass)
    {
        M = M < kMinAutoMass ? kMinAutoMass : (M > kMaxAutoMass ? kMaxAutoMass : M);
        mass = M;
        if (settings != nullptr)
            settings->mass = M;
    }
    float componentMass = settings != nullptr ? settings->mass : mass;

    if (Has(FixedRotation))
    {
        mass = componentMass;
        inverseMass = 1.0f / mass;
        inertia = 0.0f;
        inverseInertia = 0.0f;
    }
    else
    {
        float m = mass;
        if (I > 0.0f)
        {
            float centred = I - m * Dot(C, C);
            if (centred < p2Epsilon)
                centred = p2Epsilon;
            mass = componentMass;
            inertia = settings != nullptr && settings->hasExplicitInertia ? settings->explicitInertia
                                                                          : (componentMass / m) * centred;
        }
        else
        {
            inertia = settings != nullptr && settings->hasExplicitInertia ? settings->explicitInertia : 1.0f;
            mass = componentMass;
        }
        inverseInertia = 1.0f / inertia;
        inverseMass = 1.0f / mass;
    }
    if (settings != nullptr && settings->hasExplicitCenter)
        C = settings->explicitCenter;

    p2Vector2 oldCenter = sweep.c;
    sweep.localCenter = C;
    sweep.c = Apply(transform, C);
    sweep.c0 = sweep.c;
    linearVelocity.x -= angularVelocity * (sweep.c.y - oldCenter.y);
    linearVelocity.y += angularVelocity * (sweep.c.x - oldCenter.x);

    if (settings != nullptr)
        hooks->RefreshConstraints(userData, false);
}

void p2RigidBody::SynchronizeAttachments()
{
    p2Pose start;
    start.q = startRotation.angleBits == std::bit_cast<uint32_t>(sweep.a0) ? startRotation.q : RotationOf(sweep.a0).q;
    start.p = sweep.c0 - Rotate(start.q, sweep.localCenter);
    for (p2ShapeAttachment* a = attachmentList; a != nullptr; a = a->next)
        a->Synchronize(world->contacts.broadPhase, start, transform);
}

bool p2RigidBody::ShouldCollideWith(const p2RigidBody& other) const
{
    if (IsStatic() && other.IsStatic())
        return false;
    for (p2JointLink* link = jointList; link != nullptr; link = link->next)
    {
        if (link->other == &other && !link->joint->collideConnected)
            return false;
    }
    return true;
}

p2ShapeAttachment* p2RigidBody::CreateAttachment(const p2ShapeAttachmentSpec& record, bool recomputeMass)
{
    if (world->IsLocked() || record.shape == nullptr)
        return nullptr;
    p2SmallBlockAllocator& allocator = world->blockAllocator;
    p2ShapeAttachment* a = new (allocator.Allocate(int32_t(sizeof(p2ShapeAttachment)))) p2ShapeAttachment();
    a->userData = record.userData;
    a->friction = record.friction;
    a->restitution = record.restitution;
    a->categoryBits = record.categoryBits;
    a->maskBits = record.maskBits;
    a->groupIndex = record.groupIndex;
    a->isSensor = record.isSensor;
    a->density = record.density;
    a->body = this;
    a->shape = record.shape->Clone(allocator);
    int32_t childCount = a->shape->ChildCount();
    a->proxies = static_cast<p2AttachmentProxy*>(allocator.Allocate(int32_t(sizeof(p2AttachmentProxy)) * childCount));
    for (int32_t i = 0; i < childCount; ++i)
    {
        a->proxies[i].attachment = nullptr;
        a->proxies[i].proxyId = p2NullNode;
    }

    if (Has(Active))
        a->CreateProxies(world->contacts.broadPhase, transform);
    a->next = attachmentList;
    attachmentList = a;
    ++attachmentCount;
    if (recomputeMass && a->density > 0.0f)
        RecomputeMass();
    world->flags |= p2PhysicsWorld::NewAttachment;
    return a;
}

void p2RigidBody::DestroyAttachment(p2ShapeAttachment* attachment, bool recomputeMass)
{
    if (attachment == nullptr || world->IsLocked())
        return;
    for (p2ShapeAttachment** link = &attachmentList; *link != nullptr; link = &(*link)->next)
    {
        if (*link == attachment)
        {
            *link = attachment->next;
            break;
        }
    }
    for (p2ContactLink* link = contactList; link != nullptr;)
    {
        p2Contact* contact = link->contact;
        link = link->next;
        if (contact->attachmentA == attachment || contact->attachmentB == attachment)
            world->contacts.DestroyContact(contact);
    }
    if (Has(Active))
        attachment->DestroyProxies(world->contacts.broadPhase);
    attachment->body = nullptr;
    attachment->next = nullptr;
    attachment->Release(world->blockAllocator);
    attachment->~p2ShapeAttachment();
    world->blockAllocator.Free(attachment, int32_t(sizeof(p2ShapeAttachment)));
    --attachmentCount;
    if (recomputeMass)
        RecomputeMass();
}

void p2ShapeAttachment::CreateProxies(p2ProxyBroadPhase& broadPhase, const p2Pose& pose)
{
    proxyCount = shape->ChildCount();
    for (int32_t i = 0; i < proxyCount; ++i)
    {
        p2AttachmentProxy& proxy = proxies[i];
        proxy.end = p2PoseBoundsOf(*shape, i, pose);
        proxy.bounds = proxy.end.bounds;
        proxy.proxyId = broadPhase.AddProxy(proxy.bounds, &proxy);
        proxy.attachment = this;
        proxy.childIndex = i;
    }
}

void p2ShapeAttachment::DestroyProxies(p2ProxyBroadPhase& broadPhase)
{
    for (int32_t i = 0; i < proxyCount; ++i)
    {
        broadPhase.RemoveProxy(proxies[i].proxyId);
        proxies[i].proxyId = p2NullNode;
    }
    proxyCount = 0;
}

void p2ShapeAttachment::Synchronize(p2ProxyBroadPhase& broadPhase, const p2Pose& pose1, const p2Pose& pose2)
{
    for (int32_t i = 0; i < proxyCount; ++i)
    {
        p2AttachmentProxy& proxy = proxies[i];
        proxy.bounds = p2SweptBounds(*shape, proxy.childIndex, pose1, pose2, proxy.end);
        broadPhase.UpdateProxy(proxy.proxyId, proxy.bounds, pose2.p - pose1.p);
    }
}

void p2ShapeAttachment::Refilter()
{
    if (body == nullptr)
        return;
    for (p2ContactLink* link = body->contactList; link != nullptr; link = link->next)
    {
        p2Contact* contact = link->contact;
        if (contact->attachmentA == this || contact->attachmentB == this)
            contact->FlagForFiltering();
    }
    if (body->world == nullptr)
        return;
    for (int32_t i = 0; i < proxyCount; ++i)
        body->world->contacts.broadPhase.MarkProxyMoved(proxies[i].proxyId);
}

void p2ShapeAttachment::Release(p2SmallBlockAllocator& allocator)
{
    int32_t childCount = shape->ChildCount();
    allocator.Free(proxies, int32_t(sizeof(p2AttachmentProxy)) * childCount);
    proxies = nullptr;
    p2ReleaseShape(shape, allocator);
    shape = nullptr;
}
