// A mesh's collision geometry: extraction with welding, the unreadable-mesh error, and cooking
// from the mesh into bytes or straight into a kit mesh.
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TypeRegistry.h"
#include "engine/physics3d/CollisionMeshData.h"
#include "engine/objects/IPhysics.h"
#include "engine/physics3d/MeshCooking.h"
#include "engine/physics3d/PhysXIntegration.h"
#include "engine/render/mesh/Mesh.h"

namespace
{
class CollisionMeshTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        Mesh::RegisterClass("Core");
        InitializeTypeRegistry();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        CallTypeInitializeCallbacks();
        StartPhysXKit();
        m_Mesh = NewObject<Mesh>();
        m_Mesh->SetName("Ramp");
    }
    void TearDown() override
    {
        DestroyObject(m_Mesh);
        CallTypeCleanupCallbacks();
    }
    // Two triangles of a unit square whose shared corners are separate vertices, and a line
    // sub-mesh that collides with nothing.
    void MakeSplitSquare()
    {
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1}};
        const uint32_t triangles[] = {0, 1, 2, 3, 4, 5};
        const uint32_t line[] = {0, 1};
        m_Mesh->SetPositions(positions, 6);
        m_Mesh->SetSubMeshCount(2, false);
        m_Mesh->SetIndices(0, kPrimitiveTriangles, triangles, 6, true, 0);
        m_Mesh->SetIndices(1, kPrimitiveLines, line, 2, true, 0);
    }
    Mesh* m_Mesh = nullptr;
};

TEST_F(CollisionMeshTest, TrianglesOfEverySubMeshAreTakenAndSharedPositionsWelded)
{
    MakeSplitSquare();
    for (bool skipWeld : {false, true})
    {
        dynamic_array<Vector3f> vertices(kMemTempAlloc);
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        dynamic_array<int32_t> remap(kMemTempAlloc);
        ASSERT_TRUE(ExtractCollisionMeshData(*m_Mesh, vertices, indices, remap, skipWeld));
        ASSERT_EQ(indices.size(), 6u) << "the line sub-mesh adds nothing";
        EXPECT_EQ(vertices.size(), skipWeld ? 6u : 4u);
        if (!skipWeld)
        {
            EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.end()), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
            EXPECT_EQ(remap.size(), 6u);
        }
    }
}

TEST_F(CollisionMeshTest, AMeshWithoutVerticesIsRefusedQuietlyAndAnUnreadableOneWithItsNames)
{
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    dynamic_array<int32_t> remap(kMemTempAlloc);
    {
        LogCapture log;
        EXPECT_FALSE(ExtractCollisionMeshData(*m_Mesh, vertices, indices, remap, false));
        EXPECT_EQ(log.Count(), 0u);
    }
    MakeSplitSquare();
    m_Mesh->UploadAfterLoad(true);
    LogCapture log;
    EXPECT_FALSE(ExtractCollisionMeshData(*m_Mesh, vertices, indices, remap, false, "Level/Ramp"));
    EXPECT_TRUE(log.HasMessage("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. Level/Ramp, Mesh asset "
                               "path \"\" Mesh name \"Ramp\""));
    EXPECT_EQ(CollisionMeshContext("", "Ramp"), "Mesh asset path \"\" Mesh name \"Ramp\"");
}

TEST_F(CollisionMeshTest, AMeshCooksIntoBytesAndStraightIntoAKitMeshWithTheParametersRestored)
{
    MakeSplitSquare();
    const std::vector<uint8_t> bytes = CookMeshToStream(*m_Mesh, false);
    EXPECT_EQ(bytes, CookTriangleMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3}, false)) << "the welded geometry";

    physx::PxCooking& cooking = *GetPhysXObjects().cooking;
    const physx::PxCookingParams before = cooking.getParams();
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.SetTranslate(Vector3f(0, 5, 0));
    auto* kit = static_cast<physx::PxTriangleMesh*>(CreateMeshFromMesh(*m_Mesh, false, kCookKeepMeshCleaning, moved, 1));
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->getNbVertices(), 4u);
    EXPECT_FLOAT_EQ(kit->getVertices()[0].y, 5.0f) << "moved by the matrix";
    kit->release();
    EXPECT_EQ(cooking.getParams().meshCookingHint, before.meshCookingHint);
    EXPECT_EQ(cooking.getParams().meshPreprocessParams, before.meshPreprocessParams);

    LogCapture log;
    EXPECT_EQ(CreateMeshFromMesh(*m_Mesh, true, 14, Matrix4x4f::identity, 0), nullptr) << "a flat square has no hull";
    EXPECT_EQ(log.Count(), 0u) << "made straight from the geometry, a failure says nothing";
    EXPECT_TRUE(CookMeshToStream(*m_Mesh, true).empty()) << "a flat square has no hull";
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("Failed to create Convex Mesh from source mesh \"Ramp\". ", 0), 0u) << log.Messages()[0];
    EXPECT_EQ(log.Records()[0].instanceID, m_Mesh->GetInstanceID()) << "logged on the mesh";
}

TEST_F(CollisionMeshTest, ASolidMeshBecomesAKitHullMovedByTheMatrix)
{
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    const uint32_t triangles[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    m_Mesh->SetPositions(positions, 4);
    m_Mesh->SetIndices(0, kPrimitiveTriangles, triangles, 12, true, 0);
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.SetTranslate(Vector3f(0, 5, 0));
    auto* hull = static_cast<physx::PxConvexMesh*>(CreateMeshFromMesh(*m_Mesh, true, 14, moved, 1));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 4u);
    EXPECT_EQ(hull->getNbTriangles(), 4u);
    EXPECT_FLOAT_EQ(hull->getLocalBounds().minimum.y, 5.0f);
    hull->release();
    const std::vector<uint8_t> bytes = CookMeshToStream(*m_Mesh, true);
    physx::PxBase* fromBytes = CreateMeshFromCookedData(true, bytes.data(), uint32_t(bytes.size()));
    ASSERT_NE(fromBytes, nullptr);
    EXPECT_EQ(static_cast<physx::PxConvexMesh*>(fromBytes)->getNbVertices(), 4u);
    fromBytes->release();
}

TEST_F(CollisionMeshTest, AMeshCooksTheKindsItsFlagsAskForOnceAndAnewAfterAChange)
{
    MakeSplitSquare();
    BakedCollisionMeshes& own = m_Mesh->m_CollisionMeshes;
    own.CreateFromMesh(*m_Mesh, BakedCollisionMeshes::kWantsTriangles);
    EXPECT_EQ(own.m_TrianglePhysicsMesh, nullptr) << "no physics module, no meshes";

    InstallPhysicsModuleInterfaces();
    own.CreateFromMesh(*m_Mesh, BakedCollisionMeshes::kWantsTriangles | BakedCollisionMeshes::kWantsConvex);
    void* first = own.m_TrianglePhysicsMesh;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(own.m_ConvexPhysicsMesh, nullptr) << "a flat square has no hull";
    own.CreateFromMesh(*m_Mesh, BakedCollisionMeshes::kWantsTriangles);
    EXPECT_EQ(own.m_TrianglePhysicsMesh, first) << "cooked once";

    const Vector3f lifted[] = {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 0}, {1, 1, 1}, {0, 1, 1}};
    m_Mesh->SetPositions(lifted, 6);
    EXPECT_TRUE(own.m_Dirty);
    own.CreateFromMesh(*m_Mesh, BakedCollisionMeshes::kWantsTriangles);
    ASSERT_NE(own.m_TrianglePhysicsMesh, nullptr);
    EXPECT_FLOAT_EQ(static_cast<physx::PxTriangleMesh*>(own.m_TrianglePhysicsMesh)->getVertices()[0].y, 1.0f) << "cooked anew";

    const std::vector<uint8_t> baked = CookTriangleMesh({{0, 2, 0}, {1, 2, 0}, {1, 2, 1}}, {0, 1, 2}, false);
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    stored.assign(baked.data(), baked.data() + baked.size());
    own.LoadBaked(false, stored);
    ASSERT_NE(own.m_TrianglePhysicsMesh, nullptr);
    EXPECT_EQ(static_cast<physx::PxTriangleMesh*>(own.m_TrianglePhysicsMesh)->getNbTriangles(), 1u) << "the baked bytes replace it";
    std::vector<Vector3f> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    const std::vector<uint8_t> hull = CookConvexMesh("Crate", 0, corners);
    stored.assign(hull.data(), hull.data() + hull.size());
    own.LoadBaked(true, stored);
    ASSERT_NE(own.m_ConvexPhysicsMesh, nullptr);
    EXPECT_EQ(static_cast<physx::PxConvexMesh*>(own.m_ConvexPhysicsMesh)->getNbVertices(), 8u);
    own.Cleanup();
    EXPECT_EQ(own.m_TrianglePhysicsMesh, nullptr);
    EXPECT_EQ(own.m_ConvexPhysicsMesh, nullptr);
    RemovePhysicsModuleInterfaces();
}
} // namespace
