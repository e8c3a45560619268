// Where a system is: its emitter, simulation and inverse matrices, the transform interests that
// tell it its transform or its place in the hierarchy changed, and the rigidbody it moves with.
#include <cmath>
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/IPhysics.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/IPhysics2D.h"

namespace
{
int32_t s_TRSInterest = -1;
int32_t s_HierarchyInterest = -1;

Transform* TransformOf(const ParticleSystem& system)
{
    const GameObject* gameObject = system.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The transform of the renderer the shape emits from, null when it names none.
Transform* ShapeSourceTransform(const ShapeModule& shape)
{
    InstanceID id = shape.m_MeshRenderer.id;
    if (shape.type == kShapeSkinnedMeshRenderer)
        id = shape.m_SkinnedMeshRenderer.id;
    else if (shape.type == kShapeSpriteRenderer)
        id = shape.m_SpriteRenderer.id;
    const Reder::Component* renderer = ObjectCast<Reder::Component>(ResolveInstanceID(id));
    const GameObject* gameObject = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

void CopyPlayOnAwakeDown(Transform& transform, bool playOnAwake)
{
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        const GameObject* gameObject = child.GetGameObjectPtr();
        if (ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr)
            system->GetReadOnlyState().playOnAwake = playOnAwake;
        CopyPlayOnAwakeDown(child, playOnAwake);
    }
}

void HierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->m_Transforms[accesses[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr)
            ParticleSystem::CopyPlayOnAwakeDown(*system);
    }
}

} // namespace

void RegisterParticleSystemTransformInterests()
{
    if (s_TRSInterest < 0)
        s_TRSInterest = GetTransformChangeDispatch().RegisterSystem("gParticleSystemTRSInterest",
                                                                    kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
    if (s_HierarchyInterest < 0)
        s_HierarchyInterest = GetTransformHierarchyChangeDispatch().RegisterSystem("gParticleSystemHierarchyInterest", kHierarchyChangeChildren,
                                                                                   &HierarchyChanged);
}

void UnregisterParticleSystemTransformInterests()
{
    GetTransformChangeDispatch().UnregisterSystem(s_TRSInterest);
    GetTransformHierarchyChangeDispatch().UnregisterSystem(s_HierarchyInterest);
}

uint64_t GetParticleSystemTRSInterestMask()
{
    return s_TRSInterest < 0 ? 0 : uint64_t(1) << s_TRSInterest;
}

void ParticleSystem::SetTransformInterest(bool on)
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return;
    RegisterParticleSystemTransformInterests();
    if (s_TRSInterest < 0 || s_HierarchyInterest < 0)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    TransformHierarchyChangeDispatch& hierarchyDispatch = GetTransformHierarchyChangeDispatch();
    if (hierarchyDispatch.IsSystemInterested(*access.hierarchy, access.index, s_HierarchyInterest) == on)
        return;
    GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_TRSInterest, on);
    hierarchyDispatch.SetSystemInterested(*access.hierarchy, access.index, s_HierarchyInterest, on);
}

bool ParticleSystem::HasTransformInterest() const
{
    Transform* transform = TransformOf(*this);
    if (transform == nullptr || s_HierarchyInterest < 0)
        return false;
    const TransformAccess access = transform->GetTransformAccessNoSync();
    return GetTransformHierarchyChangeDispatch().IsSystemInterested(*access.hierarchy, access.index, s_HierarchyInterest);
}

void ParticleSystem::CopyPlayOnAwakeDown(ParticleSystem& system)
{
    Transform* transform = TransformOf(system);
    if (transform != nullptr)
        ::CopyPlayOnAwakeDown(*transform, system.GetReadOnlyState().playOnAwake);
}

ParticleTransformKind ParticleSystem::GetSimulationTransform() const
{
    const ShapeModule& shape = m_Modules->shape;
    if (shape.enabled && (shape.type == kShapeMeshRenderer || shape.type == kShapeSkinnedMeshRenderer || shape.type == kShapeSpriteRenderer))
        return kParticleTransformShapeSource;
    if (m_ReadOnlyState->moveWithTransform == kSimulationSpaceCustom && m_ReadOnlyState->moveWithCustomTransform)
        return kParticleTransformCustom;
    return kParticleTransformOwn;
}

void ParticleSystem::UpdateTransforms()
{
    ParticleSystemState& state = *m_State;
    // Emitting from a renderer, the particles start where that renderer is.
    Transform* transform = GetSimulationTransform() == kParticleTransformShapeSource ? ShapeSourceTransform(m_Modules->shape) : nullptr;
    if (transform == nullptr)
        transform = TransformOf(*this);
    if (transform == nullptr)
    {
        state.emitterMatrix.SetIdentity();
        state.simulationMatrix.SetIdentity();
        state.inverseMatrix.SetIdentity();
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const Vector3f lossy = transform->GetLossyScale();
    switch (m_ReadOnlyState->scalingMode)
    {
        case kScalingLocal:
            state.localScale = transform->GetLocalScale();
            state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
            state.emitterMatrix.SetTRS(position, rotation, state.localScale);
            break;
        case kScalingShape:
            state.localScale = Vector3f(1.0f, 1.0f, 1.0f);
            state.emitterScale = lossy;
            state.emitterMatrix.SetTR(position, rotation);
            break;
        default:
            state.localScale = lossy;
            state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
            transform->GetLocalToWorldMatrix(state.emitterMatrix);
            break;
    }
    const float length = Magnitude(rotation);
    state.emitterRotation = length < 1e-30f ? Quaternionf::identity() : rotation / length;
    const Quaternionf local = transform->GetLocalRotation();
    const float localLength = Magnitude(local);
    Matrix4x4f localRotation;
    localRotation.SetTR(Vector3f(0.0f, 0.0f, 0.0f), localLength < 1e-30f ? Quaternionf::identity() : local / localLength);
    state.emitterRotationMatrix = Matrix3x3f(localRotation);

    state.simulationMatrix = state.emitterMatrix;
    if (GetSimulationTransform() == kParticleTransformCustom)
    {
        Transform& custom = *m_ReadOnlyState->moveWithCustomTransform.Resolve();
        const Matrix4x4f customToWorld = custom.GetLocalToWorldMatrix();
        state.simulationMatrix = custom.GetWorldToLocalMatrix() * state.emitterMatrix;
        state.emitterMatrix = customToWorld;
    }
    if (!Matrix4x4f::InvertAffine(state.emitterMatrix, state.inverseMatrix))
        state.inverseMatrix.SetIdentity();
}

void ParticleSystem::RefreshRigidbodyVelocity()
{
    ParticleSystemState& state = *m_State;
    const bool hadVelocity = state.hasRigidbodyVelocity;
    state.hasRigidbodyVelocity = false;
    if (!IsWorldPlaying() || !m_ReadOnlyState->useRigidbodyForVelocity)
        return;
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // A 3D body comes first; a kinematic one reports no velocity of its own, so a 2D body is asked.
    Vector3f velocity, position;
    IPhysics* physics = GetPhysicsModuleInterface();
    const TypeRecord* rigidbodyType = physics != nullptr ? FindTypeByName("Rigidbody") : nullptr;
    Reder::Component* body = rigidbodyType != nullptr ? GetComponentInParent(*gameObject, rigidbodyType) : nullptr;
    if (body != nullptr && !physics->IsRigidbodyKinematic(*body))
    {
        velocity = physics->GetRigidbodyVelocity(*body);
        Transform* bodyTransform = body->GetGameObject().GetTransform();
        position = bodyTransform != nullptr ? bodyTransform->GetLocalToWorldMatrix().GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    }
    else
    {
        IPhysics2D* physics2D = GetPhysicsManager2D();
        Vector2f velocity2D;
        if (physics2D == nullptr || !physics2D->GetAttachedRigidbodyVelocity(*gameObject, velocity2D, position))
            return;
        velocity = Vector3f(velocity2D.x, velocity2D.y, 0.0f);
    }
    state.rigidbodyVelocity = velocity;
    state.previousRigidbodyPosition = state.resetEmitterVelocity || !hadVelocity ? position : state.rigidbodyPosition;
    state.rigidbodyPosition = position;
    state.hasRigidbodyVelocity = true;
}
