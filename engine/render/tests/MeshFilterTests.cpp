#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "gtest/gtest.h"

namespace
{
class MeshFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        // The render tests' start-up leaves the message matrix unbuilt, and renderer tests install
        // resolvers of their own.
        GetMessageHandler().BuildSupportMatrix();
        Mesh::InitializeClass();
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectHighLevel(*it);
        SetGfxDevice(m_Previous);
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    Mesh* TriangleMesh(const char* name)
    {
        Mesh* mesh = Track(NewObject<Mesh>(kMemGeometry));
        mesh->SetName(name);
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetPositions(positions, 3);
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);
        return mesh;
    }
    MeshFilter* AddFilter(GameObject& gameObject)
    {
        core::string error;
        return static_cast<MeshFilter*>(AddComponent(gameObject, TypeOf<MeshFilter>(), nullptr, error));
    }
    MeshRenderer* AddRenderer(GameObject& gameObject)
    {
        core::string error;
        return static_cast<MeshRenderer*>(AddComponent(gameObject, TypeOf<MeshRenderer>(), nullptr, error));
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Object*> m_Objects;
};

TEST_F(MeshFilterTest, ARendererAddedAfterTheFilterGetsItsMesh)
{
    GameObject* gameObject = Track(CreateGameObject("Thing", {}));
    MeshFilter* filter = AddFilter(*gameObject);
    ASSERT_NE(nullptr, filter);
    Mesh* mesh = TriangleMesh("Shared");
    filter->SetSharedMesh(mesh);
    EXPECT_EQ(mesh, filter->GetSharedMesh());
    MeshRenderer* renderer = AddRenderer(*gameObject);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetSharedMesh());

    filter->SetSharedMesh(nullptr);
    EXPECT_EQ(0, renderer->GetSharedMesh());
}

TEST_F(MeshFilterTest, TheInstantiatedMeshIsMadeOnceAndNamedAfterTheSharedOne)
{
    GameObject* gameObject = Track(CreateGameObject("Owner", {}));
    MeshFilter* filter = AddFilter(*gameObject);
    MeshRenderer* renderer = AddRenderer(*gameObject);
    Mesh* shared = TriangleMesh("X");
    filter->SetSharedMesh(shared);
    renderer->SetStaticBatchInfo(1, 2);

    Mesh* instance = Track(filter->GetInstantiatedMesh());
    ASSERT_NE(shared, instance);
    EXPECT_STREQ("X Instance", instance->GetName());
    EXPECT_EQ(3u, instance->GetVertexCount());
    EXPECT_EQ(filter->GetInstanceID(), instance->GetOwnerInstanceID());
    EXPECT_EQ(instance, filter->GetSharedMesh());
    EXPECT_EQ(instance->GetInstanceID(), renderer->GetSharedMesh());
    EXPECT_EQ(1, renderer->GetStaticBatchInfo().firstSubMesh);
    EXPECT_EQ(2, renderer->GetStaticBatchInfo().subMeshCount);
    EXPECT_EQ(instance, filter->GetInstantiatedMesh());
    EXPECT_STREQ("X", shared->GetName());
}

TEST_F(MeshFilterTest, ASharedMeshWithoutVertexBytesIsLeftToItsOtherUsers)
{
    GameObject* gameObject = Track(CreateGameObject("Owner", {}));
    MeshFilter* filter = AddFilter(*gameObject);
    Mesh* shared = Track(NewObject<Mesh>(kMemGeometry));
    shared->SetName("Empty");
    filter->SetSharedMesh(shared);
    Mesh* instance = Track(filter->GetInstantiatedMesh());
    EXPECT_NE(shared, instance);
    EXPECT_STREQ("Empty", shared->GetName());
    EXPECT_EQ(0, shared->GetOwnerInstanceID());
    EXPECT_STREQ("Owner", instance->GetName());
    EXPECT_EQ(filter->GetInstanceID(), instance->GetOwnerInstanceID());

    // A loaded asset that dropped its CPU copy after upload still draws for every other filter.
    Mesh* asset = TriangleMesh("Asset");
    asset->m_IsReadable = false;
    asset->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_FALSE(asset->HasVertexData());
    GameObject* other = Track(CreateGameObject("Other", {}));
    AddFilter(*other)->SetSharedMesh(asset);
    filter->SetSharedMesh(asset);
    EXPECT_NE(asset, Track(filter->GetInstantiatedMesh()));
    EXPECT_STREQ("Asset", asset->GetName());
    EXPECT_EQ(3u, asset->GetVertexCount());
    EXPECT_NE(nullptr, asset->GetGPUData()->GetVertexBuffer(0).buffer);
}

TEST_F(MeshFilterTest, DestroyingTheGameObjectTakesTheMeshFromTheRendererFirst)
{
    GameObject* gameObject = CreateGameObject("Doomed", {});
    MeshFilter* filter = AddFilter(*gameObject);
    MeshRenderer* renderer = AddRenderer(*gameObject);
    Mesh* mesh = TriangleMesh("M");
    filter->SetSharedMesh(mesh);
    ASSERT_NE(0, renderer->GetSharedMesh());
    DestroyObjectHighLevel(gameObject);
    // A renderer still among the mesh's users would be sent this after it is gone (the renderer
    // itself may no longer be touched).
    mesh->RecalculateBoundsAndNotify();
}

// The filter as stored before its field was renamed.
struct OldMeshFilter
{
    PPtr<GameObject> gameObject;
    PPtr<Mesh> lodMesh;

    static const char* GetTypeString() { return "MeshFilter"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(lodMesh, "m_LodMesh");
    }
};

TEST_F(MeshFilterTest, DataStoredAsLodMeshLoadsIntoTheMesh)
{
    Mesh* mesh = TriangleMesh("Old");
    OldMeshFilter stored;
    stored.lodMesh = PPtr<Mesh>(mesh);
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, 0, &stored, sizeof(stored));
        build.BeginTransfer("Base", "MeshFilter", &stored, 0);
        stored.Transfer(build);
        build.EndTransfer();
    }
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetWriter().Init(&sink);
        stored.Transfer(write);
        write.GetWriter().Finish();
    }
    MeshFilter* filter = Track(NewObject<MeshFilter>(kMemBaseObject));
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    filter->ReadTypeTree(read);
    read.GetReader().End();
    EXPECT_EQ(mesh->GetInstanceID(), filter->GetSharedMeshID());
}
} // namespace

namespace
{
TEST_F(MeshFilterTest, TheRendererDrawsTheFiltersMeshThroughNodesThatHoldItsGeometry)
{
    GameObject* gameObject = Track(CreateGameObject("Drawn", {}));
    MeshFilter* filter = AddFilter(*gameObject);
    MeshRenderer* renderer = AddRenderer(*gameObject);
    Mesh* mesh = TriangleMesh("Drawn");
    filter->SetSharedMesh(mesh);
    ASSERT_EQ(static_cast<MeshRendererMeshSource*>(mesh), renderer->GetCachedMesh());
    EXPECT_TRUE(renderer->GetCachedMesh()->HasPendingDeviceChanges());
    renderer->GetCachedMesh()->CreateGPUBuffersIfDirty();
    EXPECT_FALSE(mesh->HasPendingDeviceChanges());

    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    PagedBuffer allocator(queue.pages);
    queue.nodes[0].drawData = mesh->FillRenderData(allocator, nullptr);
    const BatchMeshData* batch = static_cast<const BatchMeshData*>(queue.nodes[0].drawData);
    ASSERT_NE(nullptr, batch);
    EXPECT_EQ(3u, batch->vertexCount);
    EXPECT_EQ(1, batch->subMeshCount);
    EXPECT_EQ(3u, batch->subMeshes[0].indexCount);
    EXPECT_NE(nullptr, batch->indexBuffer);
    EXPECT_EQ(3, mesh->GetSharedMeshData().GetRefCount()); // the node's data and batching's
    m_Device.ClearTrace();
    GetMeshRendererNodeCallbacks().draw(queue, 0, 0, 0);
    // A command buffer's sub-mesh below zero draws the first one.
    GetMeshRendererNodeCallbacks().draw(queue, 0, 0, -1);
    const std::vector<std::string> draws = m_Device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(draws[0], draws[1]);
    GetMeshRendererNodeCallbacks().cleanup(queue, 0);
    EXPECT_EQ(1, mesh->GetSharedMeshData().GetRefCount());

    // A destroyed mesh leaves the renderer without one.
    DestroyObject(mesh);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), mesh));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
}
} // namespace
