#include <cmath>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/CompressedMesh.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/ObjectBytes.h"
#include "fuzz/FuzzRegression.h"
#include "gtest/gtest.h"

namespace
{
// The JSON back end's transfer option: meshes travel uncompressed.
constexpr uint32_t kTransferJsonSerialization = 0x4000;

class MeshCompressionTest : public testing::Test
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
    // Four vertices with every kind of compressed data.
    Mesh& FullMesh(const ColorRGBAf* colors)
    {
        Mesh& mesh = NewMesh();
        const Vector3f positions[4] = {{-1, 0, 2}, {3, 0.5f, 0}, {0, 4, -2}, {1, 1, 1}};
        mesh.SetPositions(positions, 4);
        const Vector3f normals[4] = {{0, 0, 1}, {0.6f, 0, -0.8f}, {0, 1, 0}, {0.48f, 0.6f, 0.64f}};
        mesh.SetNormals(normals, 4);
        const Vector4f tangents[4] = {{1, 0, 0, 1}, {0, 0.8f, 0.6f, -1}, {0, 0, -1, 1}, {0.6f, 0, 0.8f, -1}};
        mesh.SetTangents(tangents, 4);
        const float uv0[8] = {0, 0, 8, 1, 0.5f, 7, 2, 3};
        mesh.SetUvChannel(0, uv0, 2, 4);
        const float uv2[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3};
        mesh.SetUvChannel(2, uv2, 3, 4);
        mesh.SetColorsFloat(colors, 4);
        const BoneWeights4 weights[4] = {{{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}},
                                         {{0.4f, 0.3f, 0.2f, 0.1f}, {3, 4, 5, 6}},
                                         {{0, 0, 0, 0}, {7, 8, 9, 1}},
                                         {{1, 0, 0, 0}, {2, 0, 0, 0}}};
        mesh.SetBoneWeights(weights, 4);
        mesh.SetIndexFormat(kMeshIndexFormat32);
        const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
        mesh.SetIndices(0, kPrimitiveTriangles, indices, 6, true, 0);
        return mesh;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
};

std::vector<float> Channel(const Mesh& mesh, int channel, int dimension)
{
    std::vector<float> values(size_t(mesh.GetVertexCount()) * size_t(dimension));
    mesh.CopyChannelToFloats(channel, values.data(), dimension);
    return values;
}

TEST_F(MeshCompressionTest, ARoundTripKeepsTheGeometryWithinItsBitSizes)
{
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}, {0.2f, 0.4f, 0.6f, 0.8f}};
    Mesh& source = FullMesh(colors);
    CompressedMesh compressed;
    compressed.Compress(source, 2);
    EXPECT_EQ(compressed.m_Vertices.m_BitSize, 16);
    EXPECT_EQ(compressed.m_UVInfo, 0x605u);   // uv0 two floats, uv2 three
    EXPECT_EQ(compressed.m_NormalSigns.m_NumItems, 4u);
    EXPECT_EQ(compressed.m_TangentSigns.m_NumItems, 8u);

    Mesh& back = NewMesh();
    back.SetIndexFormat(kMeshIndexFormat32);
    LogCapture log;
    ASSERT_TRUE(compressed.Decompress(back));
    EXPECT_EQ(log.Count(), 0u);
    ASSERT_EQ(back.GetVertexCount(), 4u);
    EXPECT_EQ(back.GetChannelMask(), source.GetChannelMask());

    struct Check { int channel; int dimension; float tolerance; };
    const Check checks[] = {
        {kMeshChannelPosition, 3, 6.0f / 65535 + 1e-6f},
        {kMeshChannelUV0, 2, 9.0f / 1023},   // 10 bits + 3 for the range 0..9
        {kMeshChannelUV2, 3, 9.0f / 1023},
        {kMeshChannelNormal, 3, 0.02f},
        {kMeshChannelTangent, 4, 0.02f},
    };
    for (const Check& c : checks)
    {
        const std::vector<float> want = Channel(source, c.channel, c.dimension);
        const std::vector<float> got = Channel(back, c.channel, c.dimension);
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], c.tolerance) << "channel " << c.channel << " item " << i;
    }
    // Colours within 0..1 come back as 8-bit colours.
    EXPECT_EQ(back.GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelColor).format, kVertexFmtColor8);

    // Sub-meshes are stored beside the record; the index buffer comes back whole.
    const dynamic_array<uint8_t>& indices = back.GetSharedMeshData().m_IndexBuffer;
    const dynamic_array<uint8_t>& want = source.GetSharedMeshData().m_IndexBuffer;
    EXPECT_EQ(std::vector<uint8_t>(indices.begin(), indices.end()), std::vector<uint8_t>(want.begin(), want.end()));
}

TEST_F(MeshCompressionTest, SkinWeightsTakeFiveBitsWithTheLastImpliedOrTopped)
{
    const ColorRGBAf colors[4] = {};
    Mesh& source = FullMesh(colors);
    CompressedMesh compressed;
    compressed.Compress(source, 1);
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems);
    std::vector<uint32_t> bones(compressed.m_BoneIndices.m_NumItems);
    compressed.m_Weights.UnpackInts(weights.data(), weights.size());
    compressed.m_BoneIndices.UnpackInts(bones.data(), bones.size());
    // (0.5, 0.5): 15 and 15 + 1; four weights: three stored, four bones; all zero: 31 on bone 0.
    EXPECT_EQ(weights, (std::vector<uint32_t>{15, 16, 12, 9, 6, 31, 31}));
    EXPECT_EQ(bones, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 2}));

    Mesh& back = NewMesh();
    ASSERT_TRUE(compressed.Decompress(back));
    size_t count = 0;
    const BoneWeights4* skin = back.GetBoneWeights(count);
    ASSERT_EQ(count, 4u);
    EXPECT_FLOAT_EQ(skin[0].weight[0], 15.0f / 31);
    EXPECT_FLOAT_EQ(skin[0].weight[1], 16.0f / 31);
    EXPECT_EQ(skin[0].boneIndex[1], 2);
    EXPECT_FLOAT_EQ(skin[1].weight[3], 4.0f / 31);
    EXPECT_EQ(skin[1].boneIndex[3], 6);
    EXPECT_FLOAT_EQ(skin[2].weight[0], 1.0f);
    EXPECT_EQ(skin[2].boneIndex[0], 7);
    EXPECT_FLOAT_EQ(skin[3].weight[0], 1.0f);
    EXPECT_EQ(skin[3].boneIndex[0], 2);
}

TEST_F(MeshCompressionTest, ColoursBeyondOneAndOverlongNormalsDecode)
{
    const ColorRGBAf colors[4] = {{2, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    Mesh& source = FullMesh(colors);
    CompressedMesh compressed;
    compressed.Compress(source, 3);
    // The first normal is stored as (0.8, 0.8): x² + y² over 1.
    const float xy[8] = {0.8f, 0.8f, 0, 0, 0, 0, 0, 0};
    compressed.m_Normals.PackFloats(xy, 2, 2 * sizeof(float), 4, 10, false);

    Mesh& back = NewMesh();
    ASSERT_TRUE(compressed.Decompress(back));
    EXPECT_EQ(back.GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelColor).format, kVertexFmtFloat32);
    EXPECT_NEAR(Channel(back, kMeshChannelColor, 4)[0], 2.0f, 2.0f / 15);
    const std::vector<float> normals = Channel(back, kMeshChannelNormal, 3);
    EXPECT_NEAR(normals[0], std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(normals[1], std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(normals[2], 0.0f);
}

TEST_F(MeshCompressionTest, NaNColoursDecodeToZeroBytes)
{
    const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}, {0.2f, 0.4f, 0.6f, 0.8f}};
    Mesh& source = FullMesh(colors);
    CompressedMesh compressed;
    compressed.Compress(source, 1);
    // A NaN start makes every unpacked colour NaN while it still reads as a byte colour range.
    compressed.m_FloatColors.m_Start = std::nanf("");
    Mesh& back = NewMesh();
    ASSERT_TRUE(compressed.Decompress(back));
    EXPECT_EQ(std::vector<float>(16, 0.0f), Channel(back, kMeshChannelColor, 4));

    // A stored mesh whose compressed float colours hold NaN, loaded as the harness loads it.
    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_compressed_mesh-1");
    ASSERT_FALSE(input.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(input.data(), input.data() + input.size());
    Mesh& loaded = NewMesh();
    LogCapture log;
    ReadObjectFromBytes(loaded, bytes, 0);
    loaded.AwakeAfterLoad(kAwakeAfterLoad);
    if (loaded.HasVertexData())
    {
        EXPECT_EQ(size_t(loaded.GetVertexCount()) * 4, Channel(loaded, kMeshChannelColor, 4).size());
    }
}

TEST_F(MeshCompressionTest, CorruptRecordsAreRefusedAndLeaveTheMeshAlone)
{
    const ColorRGBAf colors[4] = {};
    Mesh& source = FullMesh(colors);
    CompressedMesh good;
    good.Compress(source, 1);
    ASSERT_TRUE(good.IsValid());

    const std::vector<void (*)(CompressedMesh&)> corruptions = {
        [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 7; },
        [](CompressedMesh& c) { c.m_UV.m_NumItems = 3; },                         // fewer than m_UVInfo × v
        [](CompressedMesh& c) { c.m_UVInfo = 0x7777u; },                          // four 4-float channels
        [](CompressedMesh& c) { c.m_BoneIndices.PackInts(static_cast<const uint32_t*>(nullptr), 0); },
        [](CompressedMesh& c) { const uint32_t w[9] = {1, 1, 1, 31, 31, 31, 31, 31, 31}; c.m_Weights.PackInts(w, 9); },
        [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 40; },
        [](CompressedMesh& c) { c.m_Normals.m_Data.resize_uninitialized(1); },
        [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 3; },
        [](CompressedMesh& c) { c.m_FloatColors.m_NumItems = 5; },
    };
    for (size_t i = 0; i < corruptions.size(); ++i)
    {
        CompressedMesh bad = good;
        corruptions[i](bad);
        Mesh& target = NewMesh();
        const Vector3f kept[1] = {{9, 9, 9}};
        target.SetPositions(kept, 1);
        LogCapture log;
        EXPECT_FALSE(bad.Decompress(target)) << i;
        EXPECT_TRUE(log.HasMessage("Corrupt compressed mesh")) << i;
        EXPECT_EQ(target.GetVertexCount(), 1u) << i;
    }
}

TEST_F(MeshCompressionTest, CompressedMeshesAreStoredAsTheirCompressedRecord)
{
    const ColorRGBAf colors[4] = {};
    Mesh& source = FullMesh(colors);
    source.m_MeshCompression = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(source, bytes, 0));

    Mesh& back = NewMesh();
    LogCapture log;
    ASSERT_TRUE(ReadObjectFromBytes(back, bytes, 0));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(back.GetVertexCount(), 4u);
    EXPECT_EQ(back.GetIndexFormat(), kMeshIndexFormat32);
    const std::vector<float> want = Channel(source, kMeshChannelPosition, 3);
    const std::vector<float> got = Channel(back, kMeshChannelPosition, 3);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 6.0f / ((1 << 20) - 1) + 1e-6f);

    // Through JSON the same mesh travels with its real vertex data.
    dynamic_array<uint8_t> json(kMemTempAlloc);
    ASSERT_TRUE(WriteObjectToBytes(source, json, kTransferJsonSerialization));
    Mesh& exact = NewMesh();
    ASSERT_TRUE(ReadObjectFromBytes(exact, json, kTransferJsonSerialization));
    EXPECT_EQ(Channel(exact, kMeshChannelPosition, 3), want);
}

// Items of no bits take no bytes: a triangle list of 2^27 zero-bit items passed the size check.
// The sub-meshes bound the indices a stored compressed mesh may hold.
TEST_F(MeshCompressionTest, StoredIndicesNoSubMeshDrawsAreRefused)
{
    const ColorRGBAf colors[4] = {};
    Mesh& source = FullMesh(colors);
    CompressedMesh compressed;
    compressed.Compress(source, 1);
    EXPECT_TRUE(compressed.FitsSubMeshes(source.GetSharedMeshData()));
    const uint32_t indices[7] = {0, 1, 2, 2, 1, 3, 0};
    compressed.m_Triangles.PackInts(indices, 7);
    EXPECT_FALSE(compressed.FitsSubMeshes(source.GetSharedMeshData()));
    compressed.m_Triangles.PackInts(indices, 6);
    source.GetSharedMeshData().m_SubMeshes.clear();
    EXPECT_FALSE(compressed.FitsSubMeshes(source.GetSharedMeshData()));

    const std::vector<uint8_t> input = ReadFuzzRegression("fuzz_compressed_mesh-2");
    ASSERT_FALSE(input.empty());
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(input.data(), input.data() + input.size());
    Mesh& loaded = NewMesh();
    LogCapture log;
    ReadObjectFromBytes(loaded, bytes, 0);
    loaded.AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_TRUE(log.HasMessage("Corrupt compressed mesh"));
    EXPECT_LE(loaded.GetSharedMeshData().m_IndexBuffer.size(), 64u);
}
}
