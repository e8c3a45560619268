#include "engine/core/math/Matrix4x4.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/IPhysics.h"
#include "engine/render/mesh/Mesh.h"

namespace
{
// A mesh's own collision meshes cook with every option on: simulation speed, the kit's mesh
// cleaning, and vertices kept apart.
constexpr int kOwnCookingOptions = 14;
} // namespace

void BakedCollisionMeshes::Cleanup()
{
    if (IPhysics* physics = GetPhysicsModuleInterface())
    {
        physics->ReleaseConvexMesh(m_ConvexPhysicsMesh);
        physics->ReleaseTriangleMesh(m_TrianglePhysicsMesh);
    }
    m_ConvexPhysicsMesh = m_TrianglePhysicsMesh = nullptr;
}

void BakedCollisionMeshes::CreateFromMesh(const Mesh& mesh, int32_t usageFlags)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    if (physics == nullptr)
        return;
    if (m_Dirty)
    {
        Cleanup();
        m_Dirty = false;
    }
    if ((usageFlags & kWantsTriangles) != 0 && m_TrianglePhysicsMesh == nullptr)
        m_TrianglePhysicsMesh = physics->CreateMeshFromMesh(mesh, false, kOwnCookingOptions, Matrix4x4f::identity, 0);
    if ((usageFlags & kWantsConvex) != 0 && m_ConvexPhysicsMesh == nullptr)
        m_ConvexPhysicsMesh = physics->CreateMeshFromMesh(mesh, true, kOwnCookingOptions, Matrix4x4f::identity, 0);
}

void BakedCollisionMeshes::LoadBaked(bool convex, const dynamic_array<uint8_t>& bytes)
{
    IPhysics* physics = GetPhysicsModuleInterface();
    if (physics == nullptr || bytes.empty())
        return;
    void*& slot = convex ? m_ConvexPhysicsMesh : m_TrianglePhysicsMesh;
    if (convex)
        physics->ReleaseConvexMesh(slot);
    else
        physics->ReleaseTriangleMesh(slot);
    slot = physics->CreateMeshFromCookedData(convex, bytes.data(), uint32_t(bytes.size()));
}
