#include "engine/physics2d/PhysicsScene2D.h"
#include <algorithm>
#include "engine/physics2d/Joint2D.h"
#include "engine/physics2d/solver/Joint.h"
#include <cmath>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/PhysicsContacts2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics2d/WorldContactFilter2D.h"
#include "engine/physics2d/solver/PhysicsWorld.h"

ColliderPairKey MakeColliderPairKey(const Collider2D* a, const Collider2D* b)
{
    return a->GetInstanceID() <= b->GetInstanceID() ? ColliderPairKey(a, b) : ColliderPairKey(b, a);
}

PhysicsScene2D::PhysicsScene2D(PhysicsSceneHandle2D handle, MemLabelId label)
    : m_Label(label), m_Handle(handle), m_IgnoredPairs(label), m_Interpolation(label)
{
}

PhysicsScene2D::~PhysicsScene2D()
{
    DestroyWorld();
}

void PhysicsScene2D::CreateWorld()
{
    if (m_World != nullptr)
        return;
    Vector2f gravity(0.0f, 0.0f);
    if (Physics2DSettings* settings = GetPhysics2DSettings())
        gravity = settings->GetGravity();
    m_World = REDER_NEW(p2PhysicsWorld, m_Label)(p2Vector2{gravity.x, gravity.y});
    m_Contacts = REDER_NEW(PhysicsContacts2D, m_Label)(m_Label);
    m_Listener = REDER_NEW(WorldContactListener2D, m_Label)(*m_Contacts);
    m_World->SetContactListener(m_Listener);
    m_Filter = REDER_NEW(WorldContactFilter2D, m_Label)(*this);
    m_World->SetContactFilter(m_Filter);
    p2RigidBodySpec ground;
    ground.type = kP2StaticBody;
    ground.awake = false;
    m_GroundBody = m_World->CreateBody(ground);
}

void PhysicsScene2D::AddBreakableJoint(Joint2D* joint)
{
    RemoveBreakableJoint(joint);
    m_BreakableJoints.push_back(joint);
}

void PhysicsScene2D::RemoveBreakableJoint(Joint2D* joint)
{
    auto it = std::find(m_BreakableJoints.begin(), m_BreakableJoints.end(), joint);
    if (it != m_BreakableJoints.end())
        m_BreakableJoints.erase(it);
}

void PhysicsScene2D::CheckJointBreaks(float step)
{
    // Below this step the reaction forces would be meaningless: nothing breaks.
    if (m_BreakableJoints.empty() || step < 0.0001f)
        return;
    // Messages may add, remove or destroy breakable joints: walk a copy of the IDs.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Joint2D* joint : m_BreakableJoints)
        ids.push_back(joint->GetInstanceID());
    for (InstanceID id : ids)
    {
        Joint2D* joint = ObjectCast<Joint2D>(ResolveInstanceID(id));
        if (joint == nullptr || std::find(m_BreakableJoints.begin(), m_BreakableJoints.end(), joint) == m_BreakableJoints.end())
            continue;
        if (!joint->ShouldBreak(1.0f / step))
            continue;
        uint32_t previous = SetExecutionRestrictions(GetExecutionRestrictions() | kRestrictImmediateDestroy);
        joint->GetGameObject().SendMessage(kOnJointBreak2D, MessageData{&Joint2D::s_TypeRecord, joint});
        SetExecutionRestrictions(previous);
        if (Joint2D* survivor = ObjectCast<Joint2D>(ResolveInstanceID(id)))
            if (survivor->GetGameObjectPtr() != nullptr)
                DestroyObjectHighLevel(survivor);
    }
}

void PhysicsScene2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    m_World->SetContactListener(nullptr);
    m_World->SetContactFilter(nullptr);
    // Components still in this world (a scene destroyed before its objects) let go of it.
    for (p2RigidBody* body = m_World->bodyList; body != nullptr; body = body->next)
    {
        for (p2ShapeAttachment* attachment = body->attachmentList; attachment != nullptr; attachment = attachment->next)
            if (Collider2D* collider = static_cast<Collider2D*>(attachment->userData); collider != nullptr && collider->GetScene() == this)
                collider->ForgetWorld();
        for (p2JointLink* link = body->jointList; link != nullptr; link = link->next)
            if (link->joint->userData != nullptr)
                static_cast<Joint2D*>(link->joint->userData)->ForgetWorld();
        if (Rigidbody2D* rigidbody = GetRigidbody2D(body))
            rigidbody->ForgetWorld();
    }
    for (Joint2D* joint : m_BreakableJoints)
        joint->ForgetWorld();
    m_BreakableJoints.clear();
    REDER_DELETE(m_Listener, m_Label);
    REDER_DELETE(m_Filter, m_Label);
    REDER_DELETE(m_Contacts, m_Label);
    m_Listener = nullptr;
    m_Filter = nullptr;
    m_Contacts = nullptr;
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    REDER_DELETE(m_World, m_Label);
    m_World = nullptr;
    m_IgnoredPairs.clear();
}

bool PhysicsScene2D::IsEmpty() const
{
    if (m_World == nullptr)
        return true;
    return m_World->bodyCount == 1 && m_GroundBody != nullptr && m_GroundBody->attachmentCount == 0 && m_GroundBody->jointList == nullptr;
}

void PhysicsScene2D::IgnoreCollision(Collider2D* collider1, Collider2D* collider2, bool ignore)
{
    if (collider1 == nullptr || collider2 == nullptr || collider1 == collider2)
        return;
    ColliderPairKey key = MakeColliderPairKey(collider1, collider2);
    if (ignore)
        m_IgnoredPairs.insert(key);
    else if (m_IgnoredPairs.erase(key) == 0)
        return;
    const_cast<Collider2D*>(key.first)->RefreshShapes();
    const_cast<Collider2D*>(key.second)->RefreshShapes();
}

bool PhysicsScene2D::IsIgnoringCollision(const Collider2D* collider1, const Collider2D* collider2) const
{
    if (collider1 == nullptr || collider2 == nullptr || collider1 == collider2 || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.contains(MakeColliderPairKey(collider1, collider2));
}

void PhysicsScene2D::RemoveIgnoredCollisions(const Collider2D* collider)
{
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
    {
        if (it->first == collider || it->second == collider)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
    }
}

void PhysicsScene2D::AddToDepthList(Rigidbody2D& body)
{
    if (body.m_Depth >= 0)
        RemoveFromDepthList(body);
    int32_t depth = body.GetGameObjectPtr() != nullptr && body.GetGameObject().GetTransform() != nullptr
                        ? body.GetGameObject().GetTransform()->GetDepth()
                        : 0;
    depth = depth < kPhysics2DDepthListCount - 1 ? depth : kPhysics2DDepthListCount - 1;
    body.m_Depth = depth;
    body.m_DepthPrev = m_DepthTails[depth];
    body.m_DepthNext = nullptr;
    if (m_DepthTails[depth] != nullptr)
        m_DepthTails[depth]->m_DepthNext = &body;
    else
        m_DepthHeads[depth] = &body;
    m_DepthTails[depth] = &body;
    m_InterpolationDirty = true;
}

void PhysicsScene2D::RemoveFromDepthList(Rigidbody2D& body)
{
    if (body.m_Depth >= 0)
    {
        int32_t depth = body.m_Depth;
        if (body.m_DepthPrev != nullptr)
            body.m_DepthPrev->m_DepthNext = body.m_DepthNext;
        else
            m_DepthHeads[depth] = body.m_DepthNext;
        if (body.m_DepthNext != nullptr)
            body.m_DepthNext->m_DepthPrev = body.m_DepthPrev;
        else
            m_DepthTails[depth] = body.m_DepthPrev;
        body.m_DepthPrev = nullptr;
        body.m_DepthNext = nullptr;
        body.m_Depth = -1;
    }
    Rigidbody2DInterpolation& record = body.GetInterpolation();
    if (record.index >= 0)
    {
        if (size_t(record.index) < m_Interpolation.size())
            m_Interpolation[size_t(record.index)] = nullptr;
        record.index = -1;
    }
    m_InterpolationDirty = true;
}

void PhysicsScene2D::Step(float step, int32_t velocityIterations, int32_t positionIterations)
{
    m_Contacts->AdvanceStepStamp();
    m_World->Step(step, velocityIterations, positionIterations);
}

void PhysicsScene2D::StorePreviousPoses(size_t first, size_t count)
{
    for (size_t i = first; i < first + count; ++i)
    {
        Rigidbody2DInterpolation* record = m_Interpolation[i];
        if (record == nullptr || !record->owner->GetSimulated())
            continue;
        if (record->owner->GetInterpolationMode() != kInterpolateNone)
        {
            record->previousPosition = record->currentPosition;
            record->previousRotation = record->currentRotation;
            record->previousPoseValid = true;
        }
        else
            record->previousPoseValid = false;
    }
}

void PhysicsScene2D::ComputeInterpolatedPoses(size_t first, size_t count, float fraction, float elapsed)
{
    for (size_t i = first; i < first + count; ++i)
    {
        Rigidbody2DInterpolation* record = m_Interpolation[i];
        if (record == nullptr)
            continue;
        Rigidbody2D& owner = *record->owner;
        if (!owner.GetSimulated() || owner.GetInterpolationMode() == kInterpolateNone || !record->previousPoseValid || !owner.IsAwake())
            continue;
        if (owner.GetInterpolationMode() == kInterpolateInterpolate)
        {
            record->transformPosition.x = fraction * record->currentPosition.x + (1.0f - fraction) * record->previousPosition.x;
            record->transformPosition.y = fraction * record->currentPosition.y + (1.0f - fraction) * record->previousPosition.y;
            record->transformPosition.z = record->previousPosition.z;
            record->transformRotation = Slerp(record->previousRotation, record->currentRotation, fraction);
        }
        else
        {
            const p2RigidBody* body = owner.GetBody();
            record->transformPosition.x = record->currentPosition.x + body->linearVelocity.x * elapsed;
            record->transformPosition.y = record->currentPosition.y + body->linearVelocity.y * elapsed;
            record->transformPosition.z = record->previousPosition.z;
            float omega = body->angularVelocity;
            if (std::fabs(omega) > 0.00001f)
            {
                float half = 0.5f * omega * elapsed;
                record->transformRotation = Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half)) * record->currentRotation;
            }
            else
                record->transformRotation = record->currentRotation;
        }
    }
}

void PhysicsScene2D::WriteInterpolatedPoses()
{
    for (Rigidbody2DInterpolation* record : m_Interpolation)
    {
        if (record == nullptr || !record->previousPoseValid)
            continue;
        Rigidbody2D& owner = *record->owner;
        if (owner.GetInterpolationMode() == kInterpolateNone || !owner.IsAwake() || !owner.GetSimulated())
            continue;
        if (Transform* transform = owner.GetGameObject().GetTransform())
            transform->SetPositionAndRotation(record->transformPosition, record->transformRotation);
    }
}
