#include "engine/objects/IPhysics.h"
#include <memory>
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectQueries.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/CollisionObjects.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/PhysicsQuery.h"
#include "engine/physics3d/Rigidbody.h"

namespace
{
void CollectColliders(GameObject& gameObject, bool includeInactive, std::vector<Collider*>& out)
{
    if (!includeInactive && !gameObject.IsActive())
        return;
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Collider* collider = dynamic_cast<Collider*>(&gameObject.GetComponentAtIndex(i)))
            out.push_back(collider);
    Transform* transform = gameObject.GetTransform();
    for (int32_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        CollectColliders(transform->GetChild(i).GetGameObject(), includeInactive, out);
}

Rigidbody* AsRigidbody(Reder::Component& component)
{
    return dynamic_cast<Rigidbody*>(&component);
}

class PhysicsModule final : public IPhysics
{
public:
    void OverlapBoxIntoCollector(int32_t scene, const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int32_t, int32_t,
                                 IOverlapCollector& collector) override
    {
        PhysicsQuery::OverlapBoxIntoCollector(scene, center, halfExtents, rotation, collector);
    }
    bool GetColliderShapeDescription(Collider& collider, ColliderShapeDescription& description) override
    {
        // Only boxes and spheres are registered in this build.
        if (collider.GetGameObjectPtr() == nullptr)
            return false;
        collider.DescribeShape(description);
        return true;
    }
    void GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled, std::vector<Collider*>& out) override
    {
        CollectColliders(gameObject, includeInactive, out);
        if (includeDisabled)
            return;
        for (size_t i = 0; i < out.size();)
            if (!out[i]->GetEnabled())
            {
                out[i] = out.back();
                out.pop_back();
            }
            else
                ++i;
    }
    void SetRigidbodyState(Rigidbody& body, const RigidbodyState& state) override
    {
        body.SetPosition(state.position, true, false);
        body.SetRotation(state.rotation, true, false);
        body.SetVelocity(state.velocity);
        body.SetAngularVelocity(state.angularVelocity);
    }
    void GetRigidbodyState(Rigidbody& body, RigidbodyState& state) override
    {
        state.position = body.GetPosition();
        state.rotation = body.GetRotation();
        state.velocity = body.GetVelocity();
        state.angularVelocity = body.GetAngularVelocity();
    }
    Vector3f GetRigidbodyVelocity(Reder::Component& rigidbody) override
    {
        Rigidbody* body = AsRigidbody(rigidbody);
        return body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
    }
    Vector3f GetGravity() override { return Manager() != nullptr ? Manager()->GetGravity() : Vector3f(0, 0, 0); }
    bool IsRigidbodyKinematic(Reder::Component& rigidbody) override
    {
        Rigidbody* body = AsRigidbody(rigidbody);
        return body != nullptr && body->GetIsKinematic();
    }
    System::Object* CreateManagedCollision(const CollisionRecord& record) override { return MakeCollisionObject(record); }
    void AutoSyncTransforms() override
    {
        if (Manager() != nullptr)
            Manager()->AutoSyncTransforms();
    }
    bool GetAutoSyncTransforms() override { return Manager() != nullptr && Manager()->GetAutoSyncTransforms(); }
    void SetAutoSyncTransforms(bool on) override
    {
        if (Manager() != nullptr)
            Manager()->SetAutoSyncTransforms(on);
    }
    int32_t CreatePhysicsScene() override { return Manager() != nullptr ? Manager()->CreatePhysicsScene() : -1; }
    void ReleasePhysicsScene(int32_t handle) override
    {
        if (Manager() != nullptr)
            Manager()->ReleasePhysicsScene(handle);
    }
    bool IsDefaultPhysicsScene(int32_t handle) override { return Manager() != nullptr && Manager()->IsDefaultPhysicsScene(handle); }
    int32_t GetDefaultPhysicsScene() override { return Manager() != nullptr ? Manager()->GetDefaultPhysicsSceneHandle() : -1; }
    int32_t GetPhysicsSceneHandle(GameObject& gameObject) override { return Manager() != nullptr ? PhysicsManager::GetPhysicsSceneHandle(gameObject) : -1; }
    void* CreateMeshFromCookedData(bool convex, const uint8_t* bytes, uint32_t size) override
    {
        return ::CreateMeshFromCookedData(convex, bytes, size);
    }
    void* CreateMeshFromMesh(const Mesh& mesh, bool convex, int cookingOptions, const Matrix4x4f& matrix, int transformOptions) override
    {
        return ::CreateMeshFromMesh(mesh, convex, cookingOptions, matrix, transformOptions);
    }
    std::vector<uint8_t> CookMeshToStream(const Mesh& mesh, bool convex) override { return ::CookMeshToStream(mesh, convex); }
    int32_t GetColliderMaterial(Collider& collider) override { return collider.GetMaterialInstanceID(); }
    void ReleaseTriangleMesh(void* mesh) override { ReleaseKitObject(mesh); }
    void ReleaseConvexMesh(void* mesh) override { ReleaseKitObject(mesh); }

private:
    static PhysicsManager* Manager() { return GetPhysicsManagerPtr(); }
    static void ReleaseKitObject(void* object)
    {
        if (object != nullptr)
            static_cast<physx::PxBase*>(object)->release();
    }
};

constexpr int32_t kForceModeForce = 0;

class PhysXRaycast final : public IRaycast
{
public:
    void CollideParticles(int32_t scene, const float* timeBlock, std::vector<ParticleLaneGroup>& groups, int32_t particleCount,
                          const ParticleCollisionParameters& parameters, std::vector<ParticleCollisionRecord>& collisions,
                          std::vector<ParticleForceRecord>& forces) override
    {
        PhysicsQuery::CollideParticles(scene, timeBlock, groups, particleCount, parameters, collisions, forces);
    }
    void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>& groups, Collider* const* colliders, size_t colliderCount) override
    {
        PhysicsQuery::TestParticlesAgainstColliders(groups, colliders, colliderCount);
    }
    void ApplyParticleForces(const std::vector<ParticleForceRecord>& records) override
    {
        for (const ParticleForceRecord& record : records)
            if (Rigidbody* body = record.rigidbody != 0 ? dynamic_cast<Rigidbody*>(FindRegisteredObject(record.rigidbody)) : nullptr)
                body->AddForceAtPosition(record.force, record.point, kForceModeForce);
    }
    bool Raycast(int32_t scene, const Vector3f& origin, const Vector3f& unitDirection, int32_t layerMask, int32_t interaction, RaycastHit& hit,
                 float distance) override
    {
        return PhysicsQuery::Raycast(scene, origin, unitDirection, hit, distance, layerMask, interaction);
    }
    void RaycastAll(int32_t scene, const Vector3f& origin, const Vector3f& unitDirection, int32_t layerMask, int32_t interaction,
                    std::vector<RaycastHit>& hits, float distance) override
    {
        const std::vector<RaycastHit> found = PhysicsQuery::RaycastAll(scene, origin, unitDirection, distance, layerMask, interaction);
        hits.reserve(hits.size() + found.size());
        hits.insert(hits.end(), found.begin(), found.end());
    }
    GameObject* GetHitGameObject(const RaycastHit& hit) override { return PhysicsQuery::GetHitGameObject(hit); }
};

std::unique_ptr<PhysicsModule> s_Module;
std::unique_ptr<PhysXRaycast> s_Raycast;
} // namespace

void InstallPhysicsModuleInterfaces()
{
    if (!s_Module)
        s_Module = std::make_unique<PhysicsModule>();
    if (!s_Raycast)
        s_Raycast = std::make_unique<PhysXRaycast>();
    SetPhysicsModuleInterface(s_Module.get());
    SetRaycastInterface(s_Raycast.get());
}

void RemovePhysicsModuleInterfaces()
{
    SetPhysicsModuleInterface(nullptr);
    SetRaycastInterface(nullptr);
    s_Module.reset();
    s_Raycast.reset();
}
