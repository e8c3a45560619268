#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/IPhysics.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshAsyncUpload.h"
#include "engine/textures/AsyncUploadManager.h"
#include "gtest/gtest.h"

namespace
{
constexpr const char* kResourcePath = "mem:/meshes/data.resS";
constexpr const char* kFailedMessage = "Failed loading async data for mesh";

// Reads through the file system on the calling thread.
class SynchronousReadService : public AsyncUploadReadService
{
public:
    void Request(AsyncReadCommand* command) override
    {
        FileAccessor file;
        uint64_t read = 0;
        const bool ok = file.Open(command->path.c_str(), kFileRead, 0) && file.ReadAt(command->offset, command->size, command->buffer, read) &&
                        read == command->size;
        command->callback(command, ok ? kAsyncReadDone : kAsyncReadFailed);
    }
    void CloseFile(const char*) override {}
};

// A 3D physics module that cooks nothing but notes what each mesh it was asked to cook held: its
// kind, the third vertex's y and the index count.
class CookingNotePhysics final : public IPhysics
{
public:
    void OverlapBoxIntoCollector(int32_t, const Vector3f&, const Vector3f&, const Quaternionf&, int32_t, int32_t, IOverlapCollector&) override {}
    bool GetColliderShapeDescription(Collider&, ColliderShapeDescription&) override { return false; }
    void GetCollidersInChildren(GameObject&, bool, bool, std::vector<Collider*>&) override {}
    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Reder::Component&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return Vector3f(0, -9.81f, 0); }
    bool IsRigidbodyKinematic(Reder::Component&) override { return false; }
    System::Object* CreateManagedCollision(const CollisionRecord&) override { return nullptr; }
    void AutoSyncTransforms() override {}
    bool GetAutoSyncTransforms() override { return false; }
    void SetAutoSyncTransforms(bool) override {}
    int32_t CreatePhysicsScene() override { return 0; }
    void ReleasePhysicsScene(int32_t) override {}
    bool IsDefaultPhysicsScene(int32_t) override { return true; }
    int32_t GetDefaultPhysicsScene() override { return 0; }
    int32_t GetPhysicsSceneHandle(GameObject&) override { return 0; }
    void* CreateMeshFromMesh(const Mesh& mesh, bool convex, int, const Matrix4x4f&, int) override
    {
        StrideIterator<Vector3f> positions = mesh.ChannelBegin<Vector3f>(kMeshChannelPosition, kVertexFmtFloat32, 3);
        const float y = positions.IsEmpty() ? -1.0f : positions[2].y;
        cooked.push_back(std::string(convex ? "convex" : "triangles") + " y=" + std::to_string(int(y)) + " indices=" +
                         std::to_string(mesh.GetSharedMeshData().GetIndexCount()));
        return this;
    }
    void ReleaseTriangleMesh(void*) override {}
    void ReleaseConvexMesh(void*) override {}
    std::vector<std::string> cooked;
};

class MeshAsyncUploadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        SetRealGfxDevice(&m_Device);
        if (GetFileSystem() == nullptr)
        {
            CreateFileSystem();
            m_OwnsFileSystem = true;
        }
        GetFileSystem()->AcquireMemoryFileSystem();
        CreateAsyncUploadManager();
        GetAsyncUploadManager().SetReadService(&m_Reads);
        ResetGraphicsCaps();
    }
    void TearDown() override
    {
        ResetGraphicsCaps();
        for (Mesh* mesh : m_Meshes)
            DestroyObject(mesh);
        DestroyAsyncUploadManager();
        FileEntry("mem:/meshes").Delete(true);
        GetFileSystem()->ReleaseMemoryFileSystem();
        if (m_OwnsFileSystem)
            DestroyFileSystem();
        SetRealGfxDevice(nullptr);
        SetGfxDevice(m_Previous);
    }

    // A triangle whose vertex bytes go to the resource file at offset; the mesh keeps only their layout.
    Mesh& StreamedMesh(uint32_t offset, bool keepIndices, bool halfUVs = false)
    {
        Mesh* mesh = NewObject<Mesh>(kMemGeometry);
        m_Meshes.push_back(mesh);
        mesh->SetName("Streamed");
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, float(offset), 0}};
        mesh->SetPositions(positions, 3);
        const float uvs[6] = {0, 0, 1, 0, 0, 1};
        mesh->SetUvChannel(0, uvs, 2, 3);
        if (halfUVs)
            mesh->SetChannelFormat(kMeshChannelUV0, kVertexFmtFloat16, 2);
        const uint32_t indices[3] = {0, 1, 2};
        mesh->SetIndices(0, kPrimitiveTriangles, indices, 3, true, 0);
        VertexData& data = mesh->GetSharedMeshData().m_VertexData;
        const std::string bytes(reinterpret_cast<const char*>(data.GetData()), size_t(data.GetDataSize()));
        m_File.resize(std::max<size_t>(m_File.size(), offset + bytes.size()));
        m_File.replace(offset, bytes.size(), bytes);
        WriteResourceFile();
        data.Deallocate();
        mesh->m_StreamData.offset = offset;
        mesh->m_StreamData.size = uint32_t(bytes.size());
        mesh->m_StreamData.path = kResourcePath;
        mesh->m_KeepIndices = keepIndices;
        return *mesh;
    }
    void WriteResourceFile()
    {
        FileAccessor file;
        uint64_t written = 0;
        ASSERT_TRUE(file.Open(kResourcePath, kFileWrite, 0));
        ASSERT_TRUE(file.Write(m_File.size(), m_File.data(), written));
    }
    const uint8_t* FileBytes(uint32_t offset) const { return reinterpret_cast<const uint8_t*>(m_File.data()) + offset; }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    SynchronousReadService m_Reads;
    bool m_OwnsFileSystem = false;
    std::vector<Mesh*> m_Meshes;
    std::string m_File;
};

TEST_F(MeshAsyncUploadTest, TheUploadFenceOfAMeshIsTheOneItKeeps)
{
    Mesh::InitializeClass();
    Mesh& mesh = StreamedMesh(64, false);
    mesh.StartAsyncUpload();
    const AsyncUploadFence fence = GetAsyncUploadManager().GetUploadFence(&mesh);
    ASSERT_NE(fence.request, nullptr);
    EXPECT_EQ(fence.request, mesh.GetAsyncUploadHandle().request);
    EXPECT_FALSE(GetAsyncUploadManager().IsUploadComplete(fence));
    mesh.CompleteAsyncUpload();
    EXPECT_TRUE(GetAsyncUploadManager().IsUploadComplete(fence));
    EXPECT_EQ(GetAsyncUploadManager().GetUploadFence(nullptr).request, nullptr);
}

TEST_F(MeshAsyncUploadTest, StreamedBytesBecomeTheMeshBuffers)
{
    for (bool keepIndices : {false, true})
    {
        Mesh& mesh = StreamedMesh(64, keepIndices);
        const uint32_t storedStride = mesh.GetSharedMeshData().m_VertexData.GetStream(0).stride;
        LogCapture log;
        mesh.StartAsyncUpload();
        mesh.CompleteAsyncUpload();
        EXPECT_EQ(log.Count(), 0u);
        const MeshGPUData& gpu = *mesh.GetGPUData();
        GfxBuffer* vertices = gpu.GetVertexBuffer(0).buffer;
        ASSERT_NE(vertices, nullptr);
        // Formats the device reads are uploaded as stored: same stride, the file's bytes.
        EXPECT_EQ(gpu.GetVertexBuffer(0).stride, storedStride);
        ASSERT_NE(vertices->data, nullptr);
        EXPECT_EQ(std::memcmp(vertices->data, FileBytes(64), 3 * storedStride), 0);
        ASSERT_NE(gpu.GetIndexBuffer(), nullptr);
        EXPECT_EQ(gpu.GetIndexBuffer()->desc.size, 6u);
        EXPECT_NE(gpu.GetVertexFormat(), nullptr);
        EXPECT_EQ(mesh.GetSharedMeshData().m_IndexBuffer.empty(), !keepIndices);
        EXPECT_FALSE(mesh.HasPendingDeviceChanges());
        EXPECT_EQ(mesh.GetAsyncUploadHandle().request, nullptr);
    }
}

TEST_F(MeshAsyncUploadTest, CollisionMeshesTheMeshAsksForAreCookedFromTheStreamedVertices)
{
    CookingNotePhysics physics;
    SetPhysicsModuleInterface(&physics);
    Mesh& mesh = StreamedMesh(32, false);
    mesh.m_MeshUsageFlags = BakedCollisionMeshes::kWantsTriangles | BakedCollisionMeshes::kWantsConvex;
    Mesh& plain = StreamedMesh(96, false);
    // As a scene load reaches them: the loading thread's awake starts the reads, the main thread's waits.
    mesh.AwakeAfterThreadedLoad();
    plain.AwakeAfterThreadedLoad();
    mesh.AwakeAfterLoad(kAwakeAfterLoad);
    plain.AwakeAfterLoad(kAwakeAfterLoad);
    // Cooked while the vertices were there (third y is the offset) and before the indices left.
    EXPECT_EQ(physics.cooked, (std::vector<std::string>{"triangles y=32 indices=3", "convex y=32 indices=3"}));
    EXPECT_EQ(mesh.m_CollisionMeshes.m_TrianglePhysicsMesh, &physics);
    EXPECT_EQ(mesh.m_CollisionMeshes.m_ConvexPhysicsMesh, &physics);
    EXPECT_EQ(mesh.GetSharedMeshData().m_VertexData.GetData(), nullptr) << "the lent bytes went back";
    EXPECT_TRUE(mesh.GetSharedMeshData().m_IndexBuffer.empty());
    ASSERT_NE(mesh.GetGPUData()->GetIndexBuffer(), nullptr);
    EXPECT_EQ(mesh.GetGPUData()->GetIndexBuffer()->desc.size, 6u);
    mesh.m_CollisionMeshes = BakedCollisionMeshes();
    SetPhysicsModuleInterface(nullptr);
}

// A mesh whose vertices came with its own data cooks on the loading thread, before its awake
// lets an unreadable mesh drop its CPU copy.
TEST_F(MeshAsyncUploadTest, CollisionMeshesOfAMeshLoadedWithItsVerticesAreCookedOnTheLoadingThread)
{
    CookingNotePhysics physics;
    SetPhysicsModuleInterface(&physics);
    Mesh& mesh = StreamedMesh(16, false);
    mesh.m_StreamData = StreamingInfo(kMemGeometry);
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 7, 0}};
    mesh.SetPositions(positions, 3);
    mesh.m_IsReadable = false;
    mesh.m_MeshUsageFlags = BakedCollisionMeshes::kWantsConvex;
    Mesh& plain = StreamedMesh(48, false);
    plain.m_StreamData = StreamingInfo(kMemGeometry);
    plain.SetPositions(positions, 3);
    mesh.AwakeAfterThreadedLoad();
    plain.AwakeAfterThreadedLoad();
    mesh.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(physics.cooked, std::vector<std::string>{"convex y=7 indices=3"});
    EXPECT_EQ(mesh.m_CollisionMeshes.m_ConvexPhysicsMesh, &physics);
    EXPECT_EQ(mesh.m_CollisionMeshes.m_TrianglePhysicsMesh, nullptr);
    EXPECT_EQ(mesh.GetSharedMeshData().m_VertexData.GetData(), nullptr);
    mesh.m_CollisionMeshes = BakedCollisionMeshes();
    SetPhysicsModuleInterface(nullptr);
}

TEST_F(MeshAsyncUploadTest, FormatsTheDeviceLacksAreConverted)
{
    GetGraphicsCaps().vertexFormatDimensions[kVertexFmtFloat16] = 0;
    Mesh& mesh = StreamedMesh(0, true, true);
    EXPECT_EQ(mesh.GetSharedMeshData().m_VertexData.GetStream(0).stride, 16u);   // 12 + two halves
    mesh.StartAsyncUpload();
    mesh.CompleteAsyncUpload();
    EXPECT_EQ(mesh.GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelUV0).format, kVertexFmtFloat32);
    const MeshVertexBufferSlot& slot = mesh.GetGPUData()->GetVertexBuffer(0);
    ASSERT_NE(slot.buffer, nullptr);
    EXPECT_EQ(slot.stride, 20u);
    float uv[2];
    std::memcpy(uv, slot.buffer->data + 2 * 20 + 12, sizeof(uv));
    EXPECT_EQ(uv[1], 1.0f);

    // A mesh loaded with its vertices is converted by its awake, before the upload.
    Mesh& inline_ = StreamedMesh(64, true, true);
    inline_.m_StreamData = StreamingInfo(kMemGeometry);
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    inline_.SetPositions(positions, 3);
    const float uvs[6] = {0, 0, 1, 0, 0, 1};
    inline_.SetUvChannel(0, uvs, 2, 3);
    inline_.SetChannelFormat(kMeshChannelUV0, kVertexFmtFloat16, 2);
    inline_.m_IsReadable = true;
    ASSERT_EQ(inline_.GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelUV0).format, kVertexFmtFloat16);
    inline_.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(inline_.GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelUV0).format, kVertexFmtFloat32);
    const MeshVertexBufferSlot& uploaded = inline_.GetGPUData()->GetVertexBuffer(0);
    ASSERT_NE(uploaded.buffer, nullptr);
    EXPECT_EQ(uploaded.stride, 20u);
    std::memcpy(uv, uploaded.buffer->data + 2 * 20 + 12, sizeof(uv));
    EXPECT_EQ(uv[1], 1.0f);
}

TEST_F(MeshAsyncUploadTest, MoreMeshesThanPooledRecordsAllComplete)
{
    std::vector<Mesh*> meshes;
    for (uint32_t i = 0; i < 33; ++i)
        meshes.push_back(&StreamedMesh(i * 64, false));
    for (Mesh* mesh : meshes)
        mesh->StartAsyncUpload();
    const MeshAsyncUploadPoolCounts during = GetMeshAsyncUploadPoolCounts();
    EXPECT_GE(during.made, 33);
    // Completed in reverse order: every waiter finds its own record done.
    LogCapture log;
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it)
        (*it)->CompleteAsyncUpload();
    EXPECT_EQ(log.Count(), 0u);
    for (Mesh* mesh : meshes)
        EXPECT_NE(mesh->GetGPUData()->GetVertexBuffer(0).buffer, nullptr);
    const MeshAsyncUploadPoolCounts after = GetMeshAsyncUploadPoolCounts();
    EXPECT_EQ(after.made, during.made);
    EXPECT_EQ(after.pooled, after.made);
}

TEST_F(MeshAsyncUploadTest, UnreadableOrRefusedDataFailsWithoutBuffers)
{
    struct Case { const char* name; const char* path; int32_t sizeChange; };
    const Case cases[] = {
        {"missing file", "mem:/meshes/missing.resS", 0},
        {"parent folder", "mem:/meshes/../meshes/data.resS", 0},
        {"absolute path", "/meshes/data.resS", 0},
        {"short data", kResourcePath, -4},
        {"past the end", kResourcePath, 4096},
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = StreamedMesh(0, true);
        mesh.m_StreamData.path = c.path;
        mesh.m_StreamData.size = uint32_t(int32_t(mesh.m_StreamData.size) + c.sizeChange);
        LogCapture log;
        mesh.StartAsyncUpload();
        mesh.CompleteAsyncUpload();
        EXPECT_EQ(log.Messages(), std::vector<std::string>{kFailedMessage}) << c.name;
        EXPECT_EQ(mesh.GetGPUData()->GetVertexBuffer(0).buffer, nullptr) << c.name;
    }
    const MeshAsyncUploadPoolCounts counts = GetMeshAsyncUploadPoolCounts();
    EXPECT_EQ(counts.pooled, counts.made);
}
}
