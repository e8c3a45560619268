#include "engine/physics3d/Collider.h"
#include <algorithm>
#include <cmath>
#include "engine/core/logging/LogAssert.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/objects/IPhysics.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/RenderQueries.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/physics3d/SimulationCallbacks.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Collider, "Collider", "", 56, kTypeAbstract, Collider::InitializeClass, nullptr, nullptr)
REDER_IMPLEMENT_TRANSFER(Collider)
REDER_IMPLEMENT_CLASS(BoxCollider, "BoxCollider", "", 65, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(BoxCollider)
REDER_IMPLEMENT_CLASS(SphereCollider, "SphereCollider", "", 135, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(SphereCollider)

using namespace physx;

namespace
{
constexpr float kMinBoxExtent = 1.1920929e-7f;
constexpr float kMinRadius = 1e-5f;

bool MaskHas(uint32_t mask, const MessageId& message)
{
    const int32_t bit = message.GetIndex();
    return bit >= 0 && bit < 32 && (mask & (1u << bit)) != 0;
}

PxTransform PoseOf(Transform& transform)
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    return PxTransform(ToPx(position), ToPx(rotation));
}
} // namespace

bool RendererBoundsToFit(GameObject* gameObject, AABB& bounds)
{
    const PhysicsRenderQueries& render = GetPhysicsRenderQueries();
    if (gameObject == nullptr || render.rendererLocalBounds == nullptr || !render.rendererLocalBounds(*gameObject, bounds))
        return false;
    return bounds.GetExtent() != Vector3f(0, 0, 0);
}

uint32_t ContactReportBitsForMask(uint32_t mask)
{
    if (MaskHas(mask, kOnCollisionStay))
        return 0x21C00;
    if (MaskHas(mask, kOnCollisionEnter) || MaskHas(mask, kOnCollisionExit))
        return 0x21400;
    return 0;
}

void Collider::InitializeClass()
{
    RegisterMessageMethod<Collider, &Collider::OnLayersChanged>(kOnLayersChanged);
    RegisterMessageMethod<Collider, &Collider::OnForceRecreateCollider>(kForceRecreateCollider);
}

Collider::Collider(MemLabelId label) : Behaviour(label)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

void Collider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_IsTrigger = false;
}

void Collider::AwakeAfterLoad(AwakeMode mode)
{
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material.id);
        SetIsTrigger(m_IsTrigger);
    }
    Super::AwakeAfterLoad(mode);
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::AddToManager()
{
    WaitForPhysicsJobs();
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && !m_IsRegistered)
    {
        manager->SetColliderInterest(*this, true);
        m_IsRegistered = true;
    }
    CreateShape();
}

void Collider::RemoveFromManager()
{
    WaitForPhysicsJobs();
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && m_IsRegistered)
        manager->SetColliderInterest(*this, false);
    m_IsRegistered = false;
    Cleanup();
}

void Collider::TransformChanged(bool positionOrRotation, bool scale, bool updateMass)
{
    if (scale)
    {
        // The scaled centre moves with the scale, so the pose goes first.
        PoseChanged(updateMass);
        ScaleChanged();
    }
    else if (positionOrRotation)
        PoseChanged(updateMass);
}

void Collider::ScaleChanged()
{
    WaitForPhysicsJobs();
    if (m_Shape == nullptr)
        return;
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    if (MakeGeometry(GetGameObject().GetTransform()->GetLossyScale(), box, sphere, true) == kGeometrySphere)
        m_Shape->setGeometry(sphere);
    else
        m_Shape->setGeometry(box);
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

PxTransform Collider::StaticPose() const
{
    Transform& transform = *GetGameObject().GetTransform();
    return PxTransform(ToPx(transform.TransformPoint(GetCenter())), ToPx(transform.GetRotation()));
}

void Collider::PoseChanged(bool updateMass)
{
    WaitForPhysicsJobs();
    if (m_Shape == nullptr)
        return;
    if (m_StaticActor != nullptr)
    {
        m_StaticActor->setGlobalPose(StaticPose());
        return;
    }
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
        return;
    SetPoseRelativeTo(*body);
    if (!body->GetIsKinematic() && body->GetActor()->getScene() != nullptr)
        body->GetActor()->wakeUp();
    if (&body->GetGameObject() != GetGameObjectPtr() || updateMass)
        body->UpdateMassDistribution();
}

void Collider::SetPoseRelativeTo(Rigidbody& body)
{
    Transform& transform = *GetGameObject().GetTransform();
    const Vector3f center = Scale(GetCenter(), transform.GetLossyScale());
    const PxTransform relative = PoseOf(*body.GetGameObject().GetTransform()).getInverse().transform(PoseOf(transform));
    const PxTransform local(relative.transform(ToPx(center)), relative.q);
    const float values[] = {local.p.x, local.p.y, local.p.z, local.q.x, local.q.y, local.q.z, local.q.w};
    for (float value : values)
        if (!std::isfinite(value))
        {
            // The shape keeps its previous local pose.
            const core::string message = core::string("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ") +
                                         FormatSceneHierarchyPath(this);
            ErrorStringObject(message.c_str(), GetInstanceID());
            return;
        }
    m_Shape->setLocalPose(local);
}

bool Collider::RecreateIfRigidbodyChanged()
{
    if (m_Shape == nullptr || GetRigidbody() == FindAttachedRigidbody())
        return false;
    ReCreate();
    return true;
}

void Collider::CleanupBeforeDestroy()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr(); manager != nullptr && m_IsRegistered)
        manager->SetColliderInterest(*this, false);
    m_IsRegistered = false;
    Cleanup();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DropDeferredMessages(GetInstanceID());
    // The colliders this one ignored forget it.
    std::vector<Collider*> ignored;
    ignored.swap(m_IgnoredColliders);
    for (Collider* other : ignored)
        other->SetIgnoreCollision(this, false);
    Super::CleanupBeforeDestroy();
}

void Collider::SetMaterial(InstanceID material)
{
    WaitForPhysicsJobs();
    m_Material.id = material;
    if (m_Shape == nullptr)
        return;
    PxMaterial* resolved = GetPhysXObjects().defaultMaterial;
    if (resolved != nullptr)
        m_Shape->setMaterials(&resolved, 1);
}

void Collider::SetIsTrigger(bool trigger)
{
    WaitForPhysicsJobs();
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    // The flags change in place, so the shape keeps the pairs it is in.
    ApplyShapeFlags();
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::ApplyShapeFlags()
{
    if (m_IsTrigger)
    {
        m_Shape->setFlag(PxShapeFlag::eSIMULATION_SHAPE, false);
        m_Shape->setFlag(PxShapeFlag::eTRIGGER_SHAPE, true);
    }
    else
    {
        m_Shape->setFlag(PxShapeFlag::eTRIGGER_SHAPE, false);
        m_Shape->setFlag(PxShapeFlag::eSIMULATION_SHAPE, true);
    }
    m_Shape->setFlag(PxShapeFlag::eSCENE_QUERY_SHAPE, true);
}

Rigidbody* Collider::GetRigidbody() const
{
    PxRigidActor* actor = m_Shape != nullptr ? m_Shape->getActor() : nullptr;
    if (actor == nullptr || actor->getType() != PxActorType::eRIGID_DYNAMIC)
        return nullptr;
    return static_cast<Rigidbody*>(actor->userData);
}

void Collider::SetContactReportBits(uint32_t bits)
{
    if (m_Shape == nullptr)
        return;
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word0 = (data.word0 & 0xFF) | bits;
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 = disabled ? (data.word2 | kFilterNoCollisionDetection) : (data.word2 & ~uint32_t(kFilterNoCollisionDetection));
    m_Shape->setSimulationFilterData(data);
}

void Collider::SetCollisionDetectionMode(int32_t mode)
{
    if (m_Shape == nullptr)
        return;
    PxFilterData data = m_Shape->getSimulationFilterData();
    data.word2 &= ~uint32_t(kFilterContinuousMask);
    if (mode == 1)
        data.word2 |= kFilterContinuous;
    else if (mode == 2 || mode == 3)
        data.word2 |= kFilterContinuousMask;
    m_Shape->setSimulationFilterData(data);
}

PhysicsScene* Collider::OwnPhysicsScene() const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return nullptr;
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? PhysicsManager::GetPhysicsSceneForGameObject(*gameObject) : PhysicsManager::GetPhysicsScene(manager->GetDefaultPhysicsSceneHandle());
}

void Collider::SupportedMessageMaskChanged(uint32_t mask)
{
    if (m_Shape == nullptr || m_StaticActor == nullptr)
        return;
    if (MaskHas(mask, kOnTriggerStay) && m_PhysicsScene != nullptr && m_PhysicsScene->callbackReceiver != nullptr)
        m_PhysicsScene->callbackReceiver->PromoteColliderPairs(*this);
    SetContactReportBits(ContactReportBitsForMask(mask));
}

void Collider::OnLayersChanged(const MessageData&)
{
    if (m_Shape == nullptr)
        return;
    const uint32_t layer = static_cast<uint32_t>(GetGameObject().GetLayer()) & 0xFF;
    PxFilterData simulation = m_Shape->getSimulationFilterData();
    PxFilterData query = m_Shape->getQueryFilterData();
    simulation.word0 = (simulation.word0 & ~0xFFu) | layer;
    query.word0 = simulation.word0;
    m_Shape->setSimulationFilterData(simulation);
    m_Shape->setQueryFilterData(query);
}

AABB Collider::GetBounds() const
{
    if (m_Shape != nullptr)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->AutoSyncTransforms();
    if (m_Shape == nullptr || m_Shape->getActor() == nullptr)
        return AABB(GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform()->GetPosition() : Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    const PxTransform pose = m_Shape->getActor()->getGlobalPose().transform(m_Shape->getLocalPose());
    PxBounds3 bounds;
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    if (m_Shape->getBoxGeometry(box))
        bounds = PxGeometryQuery::getWorldBounds(box, pose, 1.0f);
    else if (m_Shape->getSphereGeometry(sphere))
        bounds = PxGeometryQuery::getWorldBounds(sphere, pose, 1.0f);
    else
        return AABB(FromPx(pose.p), Vector3f(0, 0, 0));
    return AABB(FromPx((bounds.minimum + bounds.maximum) * 0.5f), FromPx((bounds.maximum - bounds.minimum) * 0.5f));
}

void Collider::DescribeShape(ColliderShapeDescription& description) const
{
    Transform& transform = *GetGameObject().GetTransform();
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    const GeometryKind kind = MakeGeometry(transform.GetLossyScale(), box, sphere);
    description.collider = const_cast<Collider*>(this);
    description.position = transform.TransformPoint(GetCenter());
    description.rotation = transform.GetRotation();
    if (kind == kGeometrySphere)
    {
        description.kind = ColliderShapeDescription::kSphere;
        description.size = Vector3f(2.0f * sphere.radius, 2.0f * sphere.radius, 2.0f * sphere.radius);
        return;
    }
    description.kind = ColliderShapeDescription::kBox;
    description.size = FromPx(box.halfExtents) * 2.0f;
}

void Collider::SetIgnoreCollision(Collider* other, bool ignore)
{
    WaitForPhysicsJobs();
    if (other == this || other == nullptr)
        return;
    // Setting the filter data again makes the kit filter the shape's pairs anew.
    if (m_Shape != nullptr)
        m_Shape->setSimulationFilterData(m_Shape->getSimulationFilterData());
    auto it = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), other);
    const bool present = it != m_IgnoredColliders.end() && *it == other;
    if (ignore && !present)
        m_IgnoredColliders.insert(it, other);
    else if (!ignore && present)
        m_IgnoredColliders.erase(it);
}

bool Collider::IsIgnoring(const Collider* other) const
{
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(other));
}

Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* ignored) const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    for (Transform* t = GetGameObject().GetTransform(); t != nullptr; t = t->GetParent())
    {
        Rigidbody* body = t->GetGameObject().QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignored && t->GetGameObject().IsActive())
            return body;
    }
    return nullptr;
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        CreateShape();
}

void Collider::CreateShape(Rigidbody* ignored)
{
    WaitForPhysicsJobs();
    Cleanup();
    PxPhysics* sdk = GetPhysXSDK();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (sdk == nullptr || manager == nullptr || GetGameObjectPtr() == nullptr)
        return;
    PhysicsScene* scene = OwnPhysicsScene();
    if (scene == nullptr || scene->scene == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransform();
    const Vector3f scale = transform.GetLossyScale();
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    // No shape exists yet, so no size message is queued.
    const bool isBox = MakeGeometry(scale, box, sphere, false) != kGeometrySphere;
    const PxGeometry& geometry = isBox ? static_cast<const PxGeometry&>(box) : static_cast<const PxGeometry&>(sphere);
    Rigidbody* body = FindAttachedRigidbody(ignored);
    // A body found before its own awake gets its actor into the scene now.
    if (body != nullptr && (body->GetActor() == nullptr || !body->IsAddedToScene()))
        body->Create(true);
    if (body != nullptr && body->GetActor() == nullptr)
    {
        ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
        return;
    }
    m_Shape = sdk->createShape(geometry, *GetPhysXObjects().defaultMaterial, true,
                               PxShapeFlags(PxShapeFlag::eSIMULATION_SHAPE, 0) | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION);
    if (m_Shape == nullptr)
    {
        ErrorStringObject("Could not create shape for collider. Maybe you are attaching too many shapes to rigidbody?", GetInstanceID());
        return;
    }
    m_Shape->userData = this;
    m_PhysicsScene = scene;
    ApplyShapeFlags();
    m_Shape->setRestOffset(0.0f);
    m_Shape->setContactOffset(m_ContactOffset);
    uint32_t mask = GetGameObject().GetSupportedMessageMask();
    if (body != nullptr)
        mask |= body->GetGameObject().GetSupportedMessageMask();
    PxFilterData filter;
    filter.word0 = (static_cast<uint32_t>(GetGameObject().GetLayer()) & 0xFF) | ContactReportBitsForMask(mask);
    const uint64_t address = reinterpret_cast<uintptr_t>(this);
    filter.word1 = static_cast<PxU32>(address);
    filter.word3 = static_cast<PxU32>(address >> 32);
    if (body)
    {
        filter.word2 = kFilterDynamicActor;
        SetPoseRelativeTo(*body);
        m_Shape->setSimulationFilterData(filter);
        filter.word2 = 0;
        m_Shape->setQueryFilterData(filter);
        body->GetActor()->attachShape(*m_Shape);
        SetCollisionsDisabled(!body->GetDetectCollisions());
        SetCollisionDetectionMode(body->GetCollisionDetectionMode());
        body->UpdateMassDistribution();
    }
    else
    {
        filter.word2 = kFilterStaticActor;
        m_Shape->setSimulationFilterData(filter);
        filter.word2 = 0;
        m_Shape->setQueryFilterData(filter);
        m_StaticActor = sdk->createRigidStatic(StaticPose());
        if (m_StaticActor == nullptr)
        {
            ErrorStringObject("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?", GetInstanceID());
            m_Shape->release();
            m_Shape = nullptr;
            m_PhysicsScene = nullptr;
            return;
        }
        m_StaticActor->userData = nullptr;
        m_StaticActor->attachShape(*m_Shape);
        scene->scene->addActor(*m_StaticActor);
    }
}

void Collider::Cleanup()
{
    if (m_PhysicsScene != nullptr && m_PhysicsScene->callbackReceiver != nullptr)
        m_PhysicsScene->callbackReceiver->ForgetColliderPairs(*this);
    m_PhysicsScene = nullptr;
    if (m_Shape == nullptr)
        return;
    WaitForPhysicsJobs();
    // The body keeps its actor (and its mass until something reshapes it); a static actor of
    // our own goes with the shape. Bodies resting on the shape wake rather than float.
    if (PxRigidActor* actor = m_Shape->getActor())
        actor->detachShape(*m_Shape, true);
    m_Shape->release();
    m_Shape = nullptr;
    if (m_StaticActor)
        m_StaticActor->release();
    m_StaticActor = nullptr;
}

void Collider::ReCreate()
{
    if (IsAddedToManager())
        CreateShape();
}

void Collider::OnForceRecreateCollider(const MessageData&)
{
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        ReCreate();
}

const char* const BoxCollider::kNegativeSizeMessage =
    "BoxColliders does not support negative scale or size.\nThe effective box size has been forced positive and is likely to give unexpected collision "
    "geometry.\nIf you absolutely need to use negative scaling you can use the convex MeshCollider.";
const char* const BoxCollider::kStaticCombinedMessage =
    "BoxColliders created at Runtime does not work well with Statically Combined meshes.\nStatically Combined meshes cannot be expected to have the same size "
    "as the original Mesh.\nPlease either add the BoxColliders in the Editor or avoid setting the GameObject to Static.";

namespace
{
void UnlinkBoxMessage(const Object& box, const char* message)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->DropDeferredMessage(message, box.GetInstanceID());
}
} // namespace

void BoxCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

void BoxCollider::AwakeAfterLoad(AwakeMode mode)
{
    WaitForPhysicsJobs();
    if (GetShape() != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void BoxCollider::CleanupBeforeDestroy()
{
    WaitForPhysicsJobs();
    UnlinkBoxMessage(*this, kNegativeSizeMessage);
    UnlinkBoxMessage(*this, kStaticCombinedMessage);
    Super::CleanupBeforeDestroy();
}

void BoxCollider::Cleanup()
{
    UnlinkBoxMessage(*this, kNegativeSizeMessage);
    UnlinkBoxMessage(*this, kStaticCombinedMessage);
    Super::Cleanup();
}

void BoxCollider::ResetFromSurroundings()
{
    WaitForPhysicsJobs();
    AABB bounds;
    if (RendererBoundsToFit(GetGameObjectPtr(), bounds))
    {
        SetSize(bounds.GetExtent() * 2.0f);
        SetCenter(bounds.GetCenter());
        UnlinkBoxMessage(*this, kStaticCombinedMessage);
        // A batched renderer's mesh is the combined one, so the box fitted to it is not the original's.
        const PhysicsRenderQueries& render = GetPhysicsRenderQueries();
        if (GetShape() != nullptr && render.rendererIsStaticBatched != nullptr && render.rendererIsStaticBatched(GetGameObject()))
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->QueueDeferredMessage(kStaticCombinedMessage, GetInstanceID(), false);
        return;
    }
    SetSize(Vector3f(1, 1, 1));
    SetCenter(Vector3f(0, 0, 0));
}

void BoxCollider::SetSize(const Vector3f& size)
{
    WaitForPhysicsJobs();
    m_Size = size;
    ScaleChanged();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    WaitForPhysicsJobs();
    m_Center = center;
    PoseChanged(true);
}

Vector3f BoxCollider::GetScaledHalfExtents(const Vector3f& scale) const
{
    const Vector3f half = Abs(Scale(m_Size, scale)) * 0.5f;
    return Vector3f(std::max(half.x, kMinBoxExtent), std::max(half.y, kMinBoxExtent), std::max(half.z, kMinBoxExtent));
}

Collider::GeometryKind BoxCollider::MakeGeometry(const Vector3f& scale, PxBoxGeometry& box, PxSphereGeometry&, bool queueMessages)
{
    box.halfExtents = ToPx(GetScaledHalfExtents(scale));
    const Vector3f size = Scale(m_Size, scale);
    const bool negative = size.x < 0 || size.y < 0 || size.z < 0;
    if (queueMessages)
    {
        // Unlinked first, so a scale made positive again before the step prints nothing.
        UnlinkBoxMessage(*this, kNegativeSizeMessage);
        if (negative && GetShape() != nullptr)
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                manager->QueueDeferredMessage(kNegativeSizeMessage, GetInstanceID(), false);
    }
    return negative ? kGeometryNegativeBox : kGeometryBox;
}

void SphereCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::AwakeAfterLoad(AwakeMode mode)
{
    if (GetShape() != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(mode);
}

void SphereCollider::ResetFromSurroundings()
{
    Collider::ResetToDefaults();
    AABB bounds;
    if (RendererBoundsToFit(GetGameObjectPtr(), bounds))
    {
        const Vector3f extent = bounds.GetExtent();
        SetRadius(std::max({extent.x, extent.y, extent.z}));
        SetCenter(bounds.GetCenter());
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0, 0, 0));
}

void SphereCollider::SetRadius(float radius)
{
    WaitForPhysicsJobs();
    m_Radius = radius;
    ScaleChanged();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    WaitForPhysicsJobs();
    m_Center = center;
    PoseChanged(true);
}

float SphereCollider::GetScaledRadius(const Vector3f& scale) const
{
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::max(std::fabs(m_Radius) * largest, kMinRadius);
}

Collider::GeometryKind SphereCollider::MakeGeometry(const Vector3f& scale, PxBoxGeometry&, PxSphereGeometry& sphere, bool)
{
    sphere.radius = GetScaledRadius(scale);
    return kGeometrySphere;
}
