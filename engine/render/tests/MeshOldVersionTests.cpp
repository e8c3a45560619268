#include <algorithm>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Vector2.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/CompressedMesh.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "gtest/gtest.h"

// Hand-built stored layouts of older Mesh versions, read through their type trees.
namespace
{
template<int Version, bool HasTopology, bool HasStripFlag>
struct StoredSubMesh
{
    uint32_t indexCount = 0;
    int32_t topology = 0;
    uint32_t isTriStrip = 0;

    static const char* GetTypeString() { return "SubMesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer(indexCount, "indexCount");
        if constexpr (HasTopology)
            transfer.Transfer(topology, "topology");
        if constexpr (HasStripFlag)
            transfer.Transfer(isTriStrip, "isTriStrip");
    }
};

struct StoredSkin
{
    BoneWeights4 value{};
    static const char* GetTypeString() { return "BoneWeights4"; }
    template<class T>
    void Transfer(T& transfer)
    {
        const char* weights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
        const char* bones[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(value.weight[i], weights[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(value.boneIndex[i], bones[i]);
    }
};

struct StoredColor
{
    uint32_t rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

template<class SubMeshT = StoredSubMesh<2, true, false>>
struct StoredMesh
{
    int32_t version = 9;
    dynamic_array<SubMeshT> subMeshes{kMemTempAlloc};
    uint8_t compression = 0;
    int32_t indexFormat = 0;
    dynamic_array<uint8_t> indexBuffer{kMemTempAlloc};
    bool hasSkin = false;
    dynamic_array<StoredSkin> skin{kMemTempAlloc};
    bool hasOldArrays = false;
    dynamic_array<Vector3f> vertices{kMemTempAlloc};
    dynamic_array<Vector2f> uv{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    dynamic_array<StoredColor> colors{kMemTempAlloc};
    VertexData* vertexData = nullptr;
    CompressedMesh* compressed = nullptr;
    int32_t usageFlags = 0;

    static const char* GetTypeString() { return "Mesh"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        TransferArray(transfer, subMeshes, "m_SubMeshes", 4);
        transfer.Transfer(compression, "m_MeshCompression");
        transfer.Transfer(indexFormat, "m_IndexFormat");
        TransferArray(transfer, indexBuffer, "m_IndexBuffer", 1);
        if (hasSkin)
            TransferArray(transfer, skin, "m_Skin", 32);
        if (hasOldArrays)
        {
            TransferArray(transfer, vertices, "m_Vertices", 12);
            TransferArray(transfer, uv, "m_UV", 8);
            TransferArray(transfer, normals, "m_Normals", 12);
            TransferArray(transfer, colors, "m_Colors", 4);
        }
        if (vertexData != nullptr)
            transfer.Transfer(*vertexData, "m_VertexData");
        if (compressed != nullptr)
            transfer.Transfer(*compressed, "m_CompressedMesh");
        transfer.Transfer(usageFlags, "m_MeshUsageFlags");
    }
};

template<class T>
dynamic_array<uint8_t> WriteStored(T& value)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(&sink);
    value.Transfer(transfer);
    transfer.GetWriter().Finish();
    return bytes;
}

template<class T>
void BuildStoredTree(T& value, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, 0, &value, sizeof(T));
    transfer.BeginTransfer("Base", T::GetTypeString(), &value, 0);
    value.Transfer(transfer);
    transfer.EndTransfer();
}

void ReadStored(Mesh& mesh, const TypeTree& tree, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer transfer(flags, kMemTempAlloc);
    transfer.Setup(tree.Root(), &source, 0, bytes.size());
    mesh.ReadTypeTree(transfer);
}

template<class T>
void ReadStored(Mesh& mesh, T& stored, uint32_t flags = 0)
{
    TypeTree tree;
    BuildStoredTree(stored, tree);
    ReadStored(mesh, tree, WriteStored(stored), flags);
}

class MeshOldVersionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroyObject(mesh);
        SetGfxDevice(m_Previous);
    }
    Mesh& NewMesh()
    {
        Mesh* mesh = NewObject<Mesh>(kMemGeometry);
        m_Meshes.push_back(mesh);
        return *mesh;
    }
    Mesh& MeshWithVertices(uint32_t count)
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions(count, Vector3f(1, 2, 3));
        mesh.SetPositions(positions.data(), count);
        return mesh;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
};

template<class SubMeshT>
int32_t ReadTopology(Mesh& mesh, const SubMeshT& stored)
{
    StoredMesh<SubMeshT> source;
    source.subMeshes.push_back(stored);
    ReadStored(mesh, source);
    return mesh.GetSubMeshCount() == 1 ? mesh.GetSubMesh(0).topology : -1;
}

TEST_F(MeshOldVersionTest, VersionOneSubMeshesTakeTheirTopologyFromTheStripFlag)
{
    StoredSubMesh<1, false, true> strip;
    strip.isTriStrip = 5;
    EXPECT_EQ(ReadTopology(NewMesh(), strip), 1);
    strip.isTriStrip = 0;
    EXPECT_EQ(ReadTopology(NewMesh(), strip), 0);
    StoredSubMesh<1, true, false> noFlag;
    noFlag.topology = 2;
    EXPECT_EQ(ReadTopology(NewMesh(), noFlag), 0);
    StoredSubMesh<2, true, true> current;
    current.topology = 2;
    current.isTriStrip = 5;
    EXPECT_EQ(ReadTopology(NewMesh(), current), 2);
}

TEST_F(MeshOldVersionTest, VersionFiveVertexArraysBecomeChannels)
{
    StoredMesh<> source;
    source.version = 5;
    source.hasOldArrays = true;
    source.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    source.normals = {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}};
    source.uv = {{0.25f, 0.5f}, {1, 1}};
    source.colors = {{0x04030201u}, {0xFFFFFFFFu}, {0}};
    Mesh& mesh = NewMesh();
    ReadStored(mesh, source);
    ASSERT_EQ(mesh.GetVertexCount(), 3u);
    EXPECT_EQ(mesh.GetChannelMask(), 0b11011u);
    float uv[6];
    mesh.CopyUvTo(0, uv, 2);
    EXPECT_EQ(std::vector<float>(uv, uv + 6), (std::vector<float>{0.25f, 0.5f, 1, 1, 0, 0}));
    ColorRGBA32 colors[3];
    mesh.CopyColorsTo32(colors);
    EXPECT_EQ(colors[0].r, 1);
    EXPECT_EQ(colors[0].a, 4);
    Vector3f positions[3];
    mesh.CopyPositionsTo(positions);
    EXPECT_EQ(positions[1].x, 1.0f);

    StoredMesh<> empty;
    empty.version = 5;
    empty.hasOldArrays = true;
    empty.uv = {{1, 1}};
    Mesh& none = MeshWithVertices(4);
    ReadStored(none, empty);
    EXPECT_EQ(none.GetVertexCount(), 0u);
    EXPECT_FALSE(none.GetSharedMeshData().m_VertexData.HasChannel(kMeshChannelPosition));
}

TEST_F(MeshOldVersionTest, OldSkinArraysBecomeWeightsOnlyWhenTheyMatchTheVertices)
{
    Mesh& vertices = MeshWithVertices(12);
    struct Case { int32_t version; size_t records; bool logged; bool skinned; };
    const Case cases[] = {{8, 10, true, false}, {8, 12, false, true}, {9, 12, false, false}, {8, 0, false, false}};
    for (const Case& c : cases)
    {
        StoredMesh<> source;
        source.version = c.version;
        source.hasSkin = true;
        source.skin.resize_initialized(c.records, StoredSkin{});
        for (size_t i = 0; i < c.records; ++i)
            source.skin[i].value = BoneWeights4{{0.75f, 0.25f, 0, 0}, {int32_t(i), 1, 0, 0}};
        source.vertexData = &vertices.GetSharedMeshData().m_VertexData;
        Mesh& mesh = NewMesh();
        LogCapture log;
        ReadStored(mesh, source);
        EXPECT_EQ(mesh.GetVertexCount(), 12u);
        EXPECT_EQ(log.HasMessage("Serialized bone weights have unexpected size"), c.logged) << c.version << " " << c.records;
        size_t count = 0;
        const BoneWeights4* skin = mesh.GetBoneWeights(count);
        EXPECT_EQ(skin != nullptr, c.skinned) << c.version << " " << c.records;
        if (skin != nullptr)
        {
            EXPECT_EQ(count, 12u);
            EXPECT_EQ(skin[11].boneIndex[0], 11);
            EXPECT_EQ(skin[11].weight[1], 0.25f);
        }
    }
}

TEST_F(MeshOldVersionTest, OldCompressedMeshesReadWithSixteenBitIndices)
{
    Mesh& source = MeshWithVertices(3);
    const uint32_t indices[3] = {0, 1, 2};
    source.SetIndices(0, kPrimitiveTriangles, indices, 3, true, 0);
    CompressedMesh compressed;
    compressed.Compress(source, 1);

    StoredMesh<> stored;
    stored.compression = 1;
    stored.indexFormat = 3;
    stored.compressed = &compressed;
    stored.subMeshes.resize_initialized(1);
    stored.subMeshes[0].indexCount = 3;
    Mesh& mesh = NewMesh();
    LogCapture log;
    ReadStored(mesh, stored);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(mesh.GetIndexFormat(), kMeshIndexFormat16);
    EXPECT_EQ(mesh.GetVertexCount(), 3u);
    dynamic_array<uint32_t> back(kMemTempAlloc);
    mesh.GetIndices(0, false, back);
    EXPECT_EQ(std::vector<uint32_t>(back.begin(), back.end()), (std::vector<uint32_t>{0, 1, 2}));
}

uint32_t Swapped(uint32_t v)
{
    return __builtin_bswap32(v);
}

TEST_F(MeshOldVersionTest, ByteSwappedDataReversesScalarsCountsAndIndices)
{
    struct Case { int32_t format; std::vector<uint8_t> stored; std::vector<uint8_t> read; };
    const Case cases[] = {
        {0, {0x00, 0x01, 0x00, 0x02}, {0x01, 0x00, 0x02, 0x00}},
        {1, {0x00, 0x00, 0x00, 0x02}, {0x02, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        StoredMesh<> stored;
        stored.indexFormat = int32_t(Swapped(uint32_t(c.format)));
        stored.usageFlags = int32_t(Swapped(5));
        for (uint8_t b : c.stored)
            stored.indexBuffer.push_back(b);
        TypeTree tree;
        BuildStoredTree(stored, tree);
        dynamic_array<uint8_t> bytes = WriteStored(stored);
        // Counts too are in the other byte order: the sub-mesh list (0) and the index bytes at 9.
        std::vector<uint8_t> count(bytes.begin() + 9, bytes.begin() + 13);
        ASSERT_EQ(count, (std::vector<uint8_t>{4, 0, 0, 0}));
        std::reverse(bytes.begin() + 9, bytes.begin() + 13);

        Mesh& mesh = NewMesh();
        ReadStored(mesh, tree, bytes, kTransferSwapEndian);
        EXPECT_EQ(mesh.GetIndexFormat(), c.format);
        EXPECT_EQ(mesh.m_MeshUsageFlags, 5);
        const dynamic_array<uint8_t>& indices = mesh.GetSharedMeshData().m_IndexBuffer;
        EXPECT_EQ(std::vector<uint8_t>(indices.begin(), indices.end()), c.read);
    }
}
}
