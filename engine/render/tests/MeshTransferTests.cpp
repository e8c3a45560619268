#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/ObjectBytes.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "gtest/gtest.h"

namespace
{
class MeshTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        for (auto it = m_Meshes.rbegin(); it != m_Meshes.rend(); ++it)
            DestroyObject(*it);
        SetGfxDevice(m_Previous);
    }
    Mesh& NewMesh(const char* name)
    {
        Mesh* mesh = NewObject<Mesh>(kMemGeometry);
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return *mesh;
    }
    // Two sub-meshes over 32-bit indices, blend shapes, bind poses and bone weights.
    Mesh& RichMesh(const char* name)
    {
        Mesh& mesh = NewMesh(name);
        const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}};
        mesh.SetPositions(positions, 5);
        const ColorRGBA32 colors[5] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19, 20}};
        mesh.SetColors32(colors, 5);
        mesh.SetIndexFormat(kMeshIndexFormat32);
        mesh.SetSubMeshCount(2, false);
        const uint32_t first[3] = {0, 1, 2};
        const uint32_t second[3] = {1, 3, 4};
        mesh.SetIndices(0, kPrimitiveTriangles, first, 3, true, 0);
        mesh.SetIndices(1, kPrimitiveTriangles, second, 3, true, 0);
        BlendShapeData& shapes = mesh.GetBlendShapeDataForWrite();
        BlendShapeVertex delta;
        delta.vertex = Vector3f(0, 1, 0);
        delta.index = 4;
        shapes.vertices.push_back(delta);
        shapes.shapes.push_back(MeshBlendShape{0, 1, true, false});
        MeshBlendShapeChannel channel;
        channel.name = "Smile";
        channel.nameHash = 77;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0f);
        Matrix4x4f poses[2];
        poses[1].SetPosition(Vector3f(3, 0, 0));
        mesh.SetBindPoses(poses, 2);
        const BoneWeights4 weights[5] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
        mesh.SetBoneWeights(weights, 5);
        mesh.m_BoneNameHashes.push_back(11);
        mesh.m_RootBoneNameHash = 12;
        mesh.m_MeshMetrics[0] = 2.5f;
        return mesh;
    }
    static dynamic_array<uint8_t> Bytes(Mesh& mesh)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        EXPECT_TRUE(WriteObjectToBytes(mesh, bytes, 0));
        return bytes;
    }
    static std::vector<uint8_t> Vec(const dynamic_array<uint8_t>& bytes) { return std::vector<uint8_t>(bytes.begin(), bytes.end()); }
    static size_t Find(const dynamic_array<uint8_t>& haystack, const dynamic_array<uint8_t>& needle)
    {
        return size_t(std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) - haystack.begin());
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(MeshTransferTest, AMeshWritesReadsAndWritesTheSameBytes)
{
    Mesh& mesh = RichMesh("Rich");
    const dynamic_array<uint8_t> first = Bytes(mesh);
    EXPECT_EQ(0u, first.size() % 4);
    Mesh& read = NewMesh("");
    {
        LogCapture log;
        ASSERT_TRUE(ReadObjectFromBytes(read, first, 0));
        EXPECT_EQ(0u, log.Count());
    }
    EXPECT_STREQ("Rich", read.GetName());
    EXPECT_EQ(5u, read.GetVertexCount());
    EXPECT_EQ(2, read.GetSubMeshCount());
    EXPECT_EQ(kMeshIndexFormat32, read.GetIndexFormat());
    EXPECT_EQ(2u, read.GetBindPoses().size());
    ASSERT_EQ(1u, read.GetBlendShapeData().channels.size());
    EXPECT_EQ(std::string("Smile"), read.GetBlendShapeData().channels[0].name.c_str());
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    read.GetTriangles(1, true, triangles);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 4}), std::vector<uint32_t>(triangles.begin(), triangles.end()));
    const dynamic_array<uint8_t> second = Bytes(read);
    EXPECT_EQ(Vec(first), Vec(second));
}

TEST_F(MeshTransferTest, NestedRecordsHaveTheirStoredSizesAndPhysicsMeshesAreNotWritten)
{
    MeshBlendShape shape{1, 2, true, true};
    EXPECT_EQ(12u, WriteBinaryBytes(shape).size());
    SubMesh sub;
    EXPECT_EQ(48u, WriteBinaryBytes(sub).size());

    Matrix4x4f translation;
    translation.SetPosition(Vector3f(1, 0, 0));
    const dynamic_array<uint8_t> matrix = WriteBinaryBytes(translation);
    ASSERT_EQ(64u, matrix.size());
    float e03;
    std::memcpy(&e03, matrix.data() + 3 * sizeof(float), sizeof(float));
    EXPECT_EQ(1.0f, e03);

    Mesh& mesh = RichMesh("Physics");
    const dynamic_array<uint8_t> without = Bytes(mesh);
    int convex = 0, triangle = 0;
    mesh.m_CollisionMeshes.m_ConvexPhysicsMesh = &convex;
    mesh.m_CollisionMeshes.m_TrianglePhysicsMesh = &triangle;
    EXPECT_EQ(Vec(without), Vec(Bytes(mesh)));
    mesh.m_CollisionMeshes.Cleanup();
}

TEST_F(MeshTransferTest, TheTypeTreeMarksTheMeshsOwnFieldsAndEveryVectorNode)
{
    Mesh& mesh = RichMesh("Tree");
    TypeTree tree;
    BuildRunningTypeTree(mesh, tree, 0);
    const TypeTreeIterator root = tree.Root();
    // Flag 1 marks the Mesh's own top-level fields (nested nodes inherit it); 0x200000 every vector.
    struct Case
    {
        const char* path;
        uint32_t flags;
    } cases[] = {{"m_SubMeshes", 1},
                 {"m_BakedTriangleCollisionMesh", 1},
                 {"m_MeshMetrics[1]", 0},
                 {"m_StreamData", 0},
                 {"m_LocalAABB", 1},
                 {"m_LocalAABB.m_Center", 0x200001},
                 {"m_LocalAABB.m_Extent", 0x200001},
                 {"m_SubMeshes.Array.data.localAABB.m_Center", 0x200001},
                 {"m_SubMeshes.Array.data.indexCount", 1},
                 {"m_Shapes.vertices.Array.data.vertex", 0x200001},
                 {"m_Shapes.vertices.Array.data.tangent", 0x200001}};
    for (const Case& c : cases)
    {
        const TypeTreeIterator node = root.FindChildByPath(c.path);
        ASSERT_FALSE(node.IsEnd()) << c.path;
        EXPECT_EQ(c.flags, node.GetNode().metaFlags & (0x200000u | 1u)) << c.path;
    }
}

TEST_F(MeshTransferTest, CorruptStoredDataIsLoggedAndLoadsAnEmptyMesh)
{
    struct Case
    {
        const char* what;
        std::function<void(Mesh&)> changeMesh;
        std::function<void(dynamic_array<uint8_t>&, size_t vertexDataAt)> changeBytes;
    };
    const Case cases[] = {
        {"sub-mesh past the index buffer", [](Mesh& m) { const_cast<SubMesh&>(m.GetSubMesh(1)).indexCount = 100; }, nullptr},
        {"index past the vertices",
         [](Mesh& m) {
             const uint32_t far = 5;
             std::memcpy(m.GetSharedMeshData().m_IndexBuffer.data() + 4, &far, 4);
         },
         nullptr},
        {"index format 2", [](Mesh& m) { m.GetSharedMeshData().m_IndexFormat = 2; }, nullptr},
        {"blend-shape vertex past the vertices", [](Mesh& m) { m.GetBlendShapeDataForWrite().vertices[0].index = 5; }, nullptr},
        {"blend-shape channel past the frames", [](Mesh& m) { m.GetBlendShapeDataForWrite().channels[0].frameCount = 3; }, nullptr},
        // Channel entries follow the vertex count and the entry count; byte 2 of an entry is its format.
        {"channel format 13", nullptr, [](dynamic_array<uint8_t>& b, size_t at) { b[at + 8 + 2] = 13; }},
        {"channel dimension 5", nullptr, [](dynamic_array<uint8_t>& b, size_t at) { b[at + 8 + 3] = 5; }},
        // The data size after the 14 entries: fewer bytes than the streams need.
        {"stream past the data",
         nullptr,
         [](dynamic_array<uint8_t>& b, size_t at) {
             const int32_t tooFew = 16;
             std::memcpy(b.data() + at + 8 + 14 * 4, &tooFew, 4);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh& source = RichMesh("Corrupt");
        if (c.changeMesh)
            c.changeMesh(source);
        dynamic_array<uint8_t> bytes = Bytes(source);
        if (c.changeBytes)
        {
            const size_t at = Find(bytes, WriteBinaryBytes(source.GetSharedMeshData().m_VertexData));
            ASSERT_LT(at, bytes.size());
            c.changeBytes(bytes, at);
        }
        Mesh& read = NewMesh("");
        LogCapture log;
        ReadObjectFromBytes(read, bytes, 0);
        bool named = false;
        for (const CapturedLogRecord& record : log.Records())
            named |= record.message.find("Mesh 'Corrupt': the stored mesh data is corrupt") == 0 && record.instanceID == read.GetInstanceID();
        EXPECT_TRUE(named);
        EXPECT_EQ(0u, read.GetVertexCount());
        EXPECT_TRUE(read.GetSharedMeshData().m_IndexBuffer.empty());
        EXPECT_FALSE(read.HasBlendShapes());
        // The empty mesh uploads and draws nothing.
        MeshBuffers buffers;
        EXPECT_FALSE(read.GetMeshBuffers(buffers, 1, nullptr, false));
    }
}
} // namespace
