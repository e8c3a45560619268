#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/skinning/SkinningDispatch.h"
#include "gtest/gtest.h"

namespace
{
constexpr uint32_t ChannelBit(int channel)
{
    return 1u << channel;
}

class MeshTest : public testing::Test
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
    Mesh& NewMesh(const char* name = "M")
    {
        Mesh* mesh = NewObject<Mesh>(kMemGeometry);
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return *mesh;
    }
    // A mesh of n vertices along x (vertex i at (i, 0, 0)).
    Mesh& LineOfVertices(uint32_t n)
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions;
        for (uint32_t i = 0; i < n; ++i)
            positions.emplace_back(float(i), 0.0f, 0.0f);
        mesh.SetPositions(positions.data(), positions.size());
        return mesh;
    }
    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        std::vector<Vector3f> out(mesh.GetVertexCount());
        mesh.CopyPositionsTo(out.data());
        return out;
    }
    static std::vector<uint32_t> Triangles(const Mesh& mesh, int subMesh)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        mesh.GetTriangles(subMesh, true, out);
        return std::vector<uint32_t>(out.begin(), out.end());
    }
    static size_t CountMessages(const LogCapture& log, const std::string& text)
    {
        size_t n = 0;
        for (const std::string& message : log.Messages())
            n += message == text ? 1 : 0;
        return n;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
};

// Layout: channels land where the stream rules put them.
TEST_F(MeshTest, ChannelsLandWhereTheStreamRulesPutThem)
{
    Mesh& mesh = LineOfVertices(3);
    const std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    ASSERT_TRUE(mesh.SetNormals(normals.data(), 3));
    const std::vector<float> uvs(6, 0.5f);
    ASSERT_TRUE(mesh.SetUvChannel(0, uvs.data(), 2, 3));
    const VertexData& data = mesh.GetSharedMeshData().m_VertexData;
    EXPECT_EQ(0, data.GetChannel(kMeshChannelUV0).stream);
    EXPECT_EQ(24, data.GetChannel(kMeshChannelUV0).offset);
    EXPECT_EQ(32u, data.GetStream(0).stride);

    // A UV of dimension 3 is a 12-byte float channel.
    const std::vector<float> uv3(9, 0.25f);
    ASSERT_TRUE(mesh.SetUvChannel(1, uv3.data(), 3, 3));
    EXPECT_EQ(12u, data.GetChannel(kMeshChannelUV1).GetSize());
    EXPECT_EQ(kVertexFmtFloat32, data.GetChannel(kMeshChannelUV1).format);

    // Gaining bone indices moves colour and UVs to stream 1 and the skin alone to stream 2.
    const std::vector<ColorRGBA32> colors(3, ColorRGBA32(1, 2, 3, 4));
    ASSERT_TRUE(mesh.SetColors32(colors.data(), 3));
    const std::vector<BoneWeights4> weights(3, BoneWeights4{{1, 0, 0, 0}, {0, 0, 0, 0}});
    ASSERT_TRUE(mesh.SetBoneWeights(weights.data(), 3));
    for (int c : {0, 1})
        EXPECT_EQ(0, data.GetChannel(c).stream) << c;
    for (int c : {3, 4, 5})
        EXPECT_EQ(1, data.GetChannel(c).stream) << c;
    EXPECT_EQ(ChannelBit(12) | ChannelBit(13), data.GetStream(2).channelMask);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(0u, data.GetStream(s).offset % 16) << s;
    EXPECT_EQ(Vector3f(2, 0, 0), Positions(mesh)[2]);
    std::vector<ColorRGBA32> readColors(3);
    mesh.CopyColorsTo32(readColors.data());
    EXPECT_EQ(4, readColors[2].a);

    // Weights of length 0 remove both skin channels.
    ASSERT_TRUE(mesh.SetBoneWeights(nullptr, 0));
    EXPECT_EQ(0u, mesh.GetChannelMask() & (ChannelBit(12) | ChannelBit(13)));
}

TEST_F(MeshTest, TypedChannelAccessIsEmptyForAnotherFormatAndNormalsConvertBack)
{
    Mesh& mesh = LineOfVertices(2);
    const std::vector<Vector3f> normals(2, Vector3f(0, 0, 1));
    mesh.SetNormals(normals.data(), 2);
    mesh.SetChannelFormat(kMeshChannelNormal, kVertexFmtFloat16, 3);
    EXPECT_TRUE((mesh.ChannelBegin<Vector3f>(kMeshChannelNormal, kVertexFmtFloat32, 3).IsEmpty()));
    Mesh& coloured = LineOfVertices(2);
    coloured.SetChannelFormat(kMeshChannelColor, kVertexFmtColor8, 3);
    EXPECT_TRUE((coloured.ChannelBegin<ColorRGBA32>(kMeshChannelColor, kVertexFmtColor8, 4).IsEmpty()));
    // Three colour bytes make the stride odd: later floats are misaligned, so typed access gives nothing
    // and the bounds of positions it cannot read are the zero box.
    coloured.SetChannelFormat(kMeshChannelPosition, kVertexFmtFloat32, 3);
    coloured.SetChannelFormat(kMeshChannelColor, kVertexFmtUInt8, 1);
    EXPECT_EQ(13u, coloured.GetSharedMeshData().m_VertexData.GetStream(0).stride);
    EXPECT_TRUE((coloured.ChannelBegin<Vector3f>(kMeshChannelPosition, kVertexFmtFloat32, 3).IsEmpty()));
    coloured.RecalculateBounds();
    EXPECT_TRUE(coloured.GetLocalAABB() == AABB());

    const std::vector<Vector3f> up(2, Vector3f(0, 1, 0));
    ASSERT_TRUE(mesh.SetNormals(up.data(), 2));
    const ChannelInfo& info = mesh.GetSharedMeshData().m_VertexData.GetChannel(kMeshChannelNormal);
    EXPECT_EQ(kVertexFmtFloat32, info.format);
    EXPECT_EQ(3u, info.GetComponents());
    StrideIterator<Vector3f> it = mesh.ChannelBegin<Vector3f>(kMeshChannelNormal, kVertexFmtFloat32, 3);
    ASSERT_FALSE(it.IsEmpty());
    EXPECT_EQ(Vector3f(0, 1, 0), it[1]);
    StrideIterator<Vector3f> end = mesh.ChannelEnd<Vector3f>(kMeshChannelNormal, kVertexFmtFloat32, 3);
    EXPECT_EQ(it.pointer + 2 * it.stride, end.pointer);
}

// Setters and indices.
TEST_F(MeshTest, FewerPositionsThanTheTrianglesUseAreRefusedUntilTheTrianglesGo)
{
    Mesh& mesh = LineOfVertices(4);
    const uint32_t triangles[3] = {1, 2, 3};
    ASSERT_TRUE(mesh.SetIndices(-1, kPrimitiveTriangles, triangles, 3, true, 0));
    const Vector3f three[3] = {{0, 0, 0}, {2, 4, 6}, {1, 1, 1}};
    LogCapture log;
    EXPECT_FALSE(mesh.SetPositions(three, 3));
    EXPECT_TRUE(log.HasMessage("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."));
    EXPECT_EQ(4u, mesh.GetVertexCount());

    mesh.SetIndices(-1, kPrimitiveTriangles, nullptr, 0, true, 0);
    EXPECT_TRUE(mesh.SetPositions(three, 3));
    EXPECT_EQ(3u, mesh.GetVertexCount());
    EXPECT_EQ(Vector3f(1, 2, 3), mesh.GetLocalAABB().GetCenter());
    EXPECT_EQ(Vector3f(1, 2, 3), mesh.GetLocalAABB().GetExtent());
}

TEST_F(MeshTest, GrowingAColouredMeshFillsNewVerticesWithWhiteAndZeros)
{
    Mesh& mesh = LineOfVertices(4);
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    const std::vector<Vector3f> normals(4, Vector3f(0, 1, 0));
    const std::vector<float> uvs(8, 0.5f);
    mesh.SetColors32(colors.data(), 4);
    mesh.SetNormals(normals.data(), 4);
    mesh.SetUvChannel(0, uvs.data(), 2, 4);
    const std::vector<Vector3f> six(6, Vector3f(1, 1, 1));
    ASSERT_TRUE(mesh.SetPositions(six.data(), 6));

    std::vector<ColorRGBA32> readColors(6);
    mesh.CopyColorsTo32(readColors.data());
    EXPECT_EQ(10, readColors[3].r);
    for (int v : {4, 5})
    {
        EXPECT_EQ(255, readColors[v].r);
        EXPECT_EQ(255, readColors[v].a);
    }
    StrideIterator<Vector3f> readNormals = mesh.ChannelBegin<Vector3f>(kMeshChannelNormal, kVertexFmtFloat32, 3);
    EXPECT_EQ(Vector3f(0, 1, 0), readNormals[3]);
    EXPECT_EQ(Vector3f(0, 0, 0), readNormals[5]);
    std::vector<float> readUVs(12);
    mesh.CopyUvTo(0, readUVs.data(), 2);
    EXPECT_EQ(0.5f, readUVs[7]);
    EXPECT_EQ(0.0f, readUVs[10]);
}

TEST_F(MeshTest, IndexSettersCheckCountsTopologiesAndRanges)
{
    Mesh& mesh = LineOfVertices(8);
    const uint32_t seven[7] = {0, 1, 2, 3, 4, 5, 6};
    {
        LogCapture log;
        EXPECT_FALSE(mesh.SetIndices(-1, kPrimitiveTriangles, seven, 7, true, 0));
        EXPECT_TRUE(log.HasMessage("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
    }
    EXPECT_TRUE(mesh.SetIndices(-1, kPrimitiveQuads, seven, 7, true, 0));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}), Triangles(mesh, 0));

    // index + baseVertex is what is compared, in 64 bits: neither the count nor a wrapping sum passes.
    const uint32_t atCount[3] = {0, 1, 8};
    const uint32_t shifted[3] = {0, 1, 6};
    const uint32_t wraps[3] = {0, 1, 0xFFFFFFFFu};
    LogCapture log;
    EXPECT_FALSE(mesh.SetIndices(0, kPrimitiveTriangles, atCount, 3, true, 0));
    EXPECT_FALSE(mesh.SetIndices(0, kPrimitiveTriangles, shifted, 3, true, 2));
    EXPECT_FALSE(mesh.SetIndices(0, kPrimitiveTriangles, wraps, 3, true, 1));
    EXPECT_EQ(3u, CountMessages(log, "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 8"));
    EXPECT_TRUE(mesh.SetIndices(0, kPrimitiveTriangles, shifted, 3, true, 1));
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 7}), Triangles(mesh, 0));
}

TEST_F(MeshTest, GrowingOneSubMeshMovesTheNextAndKeepsItsIndices)
{
    Mesh& mesh = LineOfVertices(8);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[3] = {5, 6, 7};
    ASSERT_TRUE(mesh.SetIndices(0, kPrimitiveTriangles, first, 3, true, 0));
    ASSERT_TRUE(mesh.SetIndices(1, kPrimitiveTriangles, second, 3, true, 0));
    EXPECT_EQ(6u, mesh.GetSubMesh(1).firstByte);
    const uint32_t six[6] = {0, 1, 2, 2, 3, 4};
    ASSERT_TRUE(mesh.SetIndices(0, kPrimitiveTriangles, six, 6, true, 0));
    EXPECT_EQ(12u, mesh.GetSubMesh(1).firstByte);
    EXPECT_EQ((std::vector<uint32_t>{5, 6, 7}), Triangles(mesh, 1));
    EXPECT_EQ(5u, mesh.GetSubMesh(1).firstVertex);
    EXPECT_EQ(3u, mesh.GetSubMesh(1).vertexCount);

    // Setting no indices resets the range; a count of 0 empties the buffer.
    ASSERT_TRUE(mesh.SetIndices(0, kPrimitiveTriangles, nullptr, 0, true, 3));
    EXPECT_EQ(0u, mesh.GetSubMesh(0).baseVertex);
    EXPECT_EQ(0u, mesh.GetSubMesh(0).vertexCount);
    EXPECT_EQ((std::vector<uint32_t>{5, 6, 7}), Triangles(mesh, 1));
    mesh.SetSubMeshCountChecked(0);
    EXPECT_EQ(0, mesh.GetSubMeshCount());
    EXPECT_TRUE(mesh.GetSharedMeshData().m_IndexBuffer.empty());
    LogCapture log;
    EXPECT_FALSE(mesh.SetSubMeshCountChecked(-1));
    EXPECT_TRUE(log.HasMessage("subMeshCount can't be set to negative value"));
}

TEST_F(MeshTest, TrianglesOfStripsAndLinesAndSettingUnknownChannels)
{
    Mesh& mesh = LineOfVertices(6);
    const uint32_t strip[6] = {0, 1, 2, 2, 3, 4};
    ASSERT_TRUE(mesh.SetIndices(-1, kPrimitiveTriangleStrip, strip, 6, true, 0));
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 2, 4}), Triangles(mesh, 0));

    mesh.SetSubMeshCount(3, false);
    const uint32_t line[2] = {0, 5};
    const uint32_t triangle[3] = {3, 4, 5};
    mesh.SetIndices(1, kPrimitiveLines, line, 2, true, 0);
    mesh.SetIndices(2, kPrimitiveTriangles, triangle, 3, true, 0);
    LogCapture log;
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 3, 2, 4, 3, 4, 5}), Triangles(mesh, -1));
    EXPECT_EQ(1u, CountMessages(log, "Failed getting triangles. Submesh topology is lines or points."));
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetIndices(1, false, indices);
    EXPECT_EQ(2u, indices.size());

    const float values[4] = {};
    EXPECT_FALSE(mesh.SetArrayForChannel(12, 0, 4, values, 1));
    EXPECT_TRUE(log.HasMessage("Mesh component setting not implemented"));
}

// Bounds, normals and bone boxes.
TEST_F(MeshTest, BoundsHoldBlendShapesAtFullWeightAndEmptySubMeshesGetTheZeroBox)
{
    Mesh& mesh = NewMesh();
    const Vector3f corners[2] = {{0, 0, 0}, {2, 4, 6}};
    mesh.SetPositions(corners, 2);
    EXPECT_EQ(Vector3f(1, 2, 3), mesh.GetLocalAABB().GetCenter());
    EXPECT_EQ(Vector3f(1, 2, 3), mesh.GetLocalAABB().GetExtent());

    BlendShapeVertex delta;
    delta.vertex = Vector3f(0, 10, 0);
    delta.index = 1;
    mesh.GetBlendShapeDataForWrite().vertices.push_back(delta);
    mesh.SetSubMeshCount(2, false);
    const uint32_t pair[3] = {0, 1, 1};
    mesh.SetIndices(0, kPrimitiveTriangles, pair, 3, false, 0);
    mesh.RecalculateBounds();
    EXPECT_EQ(14.0f, mesh.GetLocalAABB().CalculateMax().y);
    EXPECT_EQ(Vector3f(1, 2, 3), mesh.GetSubMesh(0).localAABB.GetCenter());
    EXPECT_TRUE(mesh.GetSubMesh(1).localAABB == AABB());
}

TEST_F(MeshTest, RecalculatedNormalsWeighFacesByArea)
{
    Mesh& mesh = NewMesh();
    // Two triangles sharing the edge 0-1: one of area 1 facing +z, one of area 0.5 facing -y.
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, -1}};
    mesh.SetPositions(positions, 4);
    const uint32_t triangles[6] = {0, 1, 2, 1, 0, 3};
    mesh.SetIndices(-1, kPrimitiveTriangles, triangles, 6, true, 0);
    mesh.RecalculateNormals();
    StrideIterator<Vector3f> normals = mesh.ChannelBegin<Vector3f>(kMeshChannelNormal, kVertexFmtFloat32, 3);
    ASSERT_FALSE(normals.IsEmpty());
    const float s = 1.0f / std::sqrt(5.0f);
    EXPECT_NEAR(0.0f, normals[0].x, 1e-6f);
    EXPECT_NEAR(-s, normals[0].y, 1e-6f);
    EXPECT_NEAR(2 * s, normals[0].z, 1e-6f);
    EXPECT_NEAR(1.0f, normals[2].z, 1e-6f);
}

TEST_F(MeshTest, ABoneIndexPastTheBindPosesEmptiesTheBoneBoxesUntilWeightsChange)
{
    Mesh& mesh = LineOfVertices(2);
    const Matrix4x4f poses[4];
    mesh.SetBindPoses(poses, 4);
    const BoneWeights4 bad[2] = {{{1, 0, 0, 0}, {5, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}};
    mesh.SetBoneWeights(bad, 2);
    {
        LogCapture log;
        EXPECT_TRUE(mesh.GetCachedBoneBounds().empty());
        EXPECT_TRUE(mesh.GetCachedBoneBounds().empty());
        EXPECT_EQ(2u, CountMessages(log, "Bone index is not within the number of bones."));
        EXPECT_EQ(mesh.GetInstanceID(), log.Records()[0].instanceID);
    }
    const BoneWeights4 good[2] = {{{1, 0, 0, 0}, {1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}}};
    mesh.SetBoneWeights(good, 2);
    const dynamic_array<MinMaxBox>& boxes = mesh.GetCachedBoneBounds();
    ASSERT_EQ(4u, boxes.size());
    EXPECT_EQ(Vector3f(0, 0, 0), boxes[1].min);
    EXPECT_EQ(Vector3f(1, 0, 0), boxes[1].max);
    EXPECT_EQ(Vector3f(1, 0, 0), boxes[2].min);
    EXPECT_GT(boxes[0].min.x, boxes[0].max.x); // no vertex weights bone 0
}

TEST_F(MeshTest, SkinBuffersAreMadeOnceFromTheWeightsAndDroppedWhenTheWeightsChange)
{
    Mesh& mesh = LineOfVertices(2);
    EXPECT_EQ(nullptr, mesh.GetSkinBuffer(4));
    EXPECT_EQ(nullptr, mesh.GetBlendShapeBuffer());
    const BoneWeights4 weights[2] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}};
    mesh.SetBoneWeights(weights, 2);
    EXPECT_EQ(nullptr, mesh.GetSkinBuffer(3));
    GfxBuffer* four = mesh.GetSkinBuffer(4);
    ASSERT_NE(nullptr, four);
    EXPECT_EQ(four, mesh.GetSkinBuffer(4));
    EXPECT_EQ(32u, four->desc.stride);
    EXPECT_EQ(64u, four->desc.size);
    GfxBuffer* one = mesh.GetSkinBuffer(1);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(4u, one->desc.stride);
    EXPECT_EQ(8u, one->desc.size);

    mesh.SetBoneWeights(weights, 2);
    GfxBuffer* again = mesh.GetSkinBuffer(4);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(64u, again->desc.size);
}

// Copy on write and upload.
TEST_F(MeshTest, ANodeKeepsTheGeometryItTookAndCopiesAreTheirOwn)
{
    Mesh& mesh = LineOfVertices(3);
    mesh.UploadMeshData();
    {
        MeshRenderingData node(mesh, nullptr, nullptr, nullptr);
        const Vector3f moved[3] = {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
        mesh.SetPositions(moved, 3);
        EXPECT_NE(node.GetSharedData(), &mesh.GetSharedMeshData());
        uint32_t stride;
        const uint8_t* kept = node.GetSharedData()->m_VertexData.GetChannelData(kMeshChannelPosition, 2, stride);
        Vector3f old;
        std::memcpy(&old, kept, sizeof(old));
        EXPECT_EQ(Vector3f(2, 0, 0), old);
        EXPECT_EQ(Vector3f(7, 7, 7), Positions(mesh)[2]);
        // The next upload replaces the buffers in a record of the mesh's own; the node's still draw.
        mesh.UploadMeshData();
        EXPECT_NE(node.GetGPUData(), mesh.GetGPUData());
        MeshBuffers buffers;
        EXPECT_TRUE(node.GetBuffers(buffers, ChannelBit(0), false, false));
        EXPECT_EQ(1u, buffers.streamCount);
    }
    EXPECT_EQ(1, mesh.GetSharedMeshData().GetRefCount());

    SharedMeshGeometry& source = mesh.GetSharedMeshData();
    // An array swapped in under another label: the copy's array takes that label too.
    source.m_BindPoses.clear_and_free();
    source.m_BindPoses.set_memory_label(kMemAnimation);
    source.m_BindPoses.push_back(Matrix4x4f::identity);
    for (int i = 0; i < 4; ++i)
        source.AddRef();
    SharedMeshGeometry copy(kMemGeometry, source);
    EXPECT_EQ(1, copy.GetRefCount());
    EXPECT_EQ(kMemAnimation.identifier, copy.m_BindPoses.get_memory_label().identifier);
    EXPECT_EQ(source.m_IndexBuffer.get_memory_label().identifier, copy.m_IndexBuffer.get_memory_label().identifier);
    ASSERT_EQ(1u, copy.m_BindPoses.size());
    EXPECT_NE(source.m_BindPoses.data(), copy.m_BindPoses.data());
    EXPECT_EQ(source.m_VertexData.GetDataSize(), copy.m_VertexData.GetDataSize());
    EXPECT_EQ(0, std::memcmp(source.m_VertexData.GetData(), copy.m_VertexData.GetData(), size_t(copy.m_VertexData.GetDataSize())));
    EXPECT_NE(source.m_VertexData.GetData(), copy.m_VertexData.GetData());
    copy.m_VertexData.GetData()[0] = 0xff;
    EXPECT_NE(0xff, source.m_VertexData.GetData()[0]);
    for (int i = 0; i < 4; ++i)
        SharedGfxData::Release(&source);
}

const RuntimeStaticPointer* FindRuntimeStatic(const char* area, const char* name)
{
    for (RuntimeStaticCallbacksNode* node = GetRuntimeStaticList().head; node != nullptr; node = node->next)
    {
        auto* record = static_cast<RuntimeStaticPointer*>(node->userData);
        // Only run-time statics keep their own node inside the record they hand as user data.
        if (record != nullptr && &record->node == node && std::strcmp(record->areaName, area) == 0 && std::strcmp(record->objectName, name) == 0)
            return record;
    }
    return nullptr;
}

// Both generators are run-time statics, made by the start-up walk and gone after the clean-up walk.
TEST(MeshIDGeneratorTests, MeshAndSpriteIDsComeFromRenderingRunTimeStatics)
{
    const RuntimeStaticPointer* meshes = FindRuntimeStatic("Rendering", "MeshIDGenerator");
    ASSERT_NE(meshes, nullptr);
    EXPECT_EQ(meshes->pointer.load(), static_cast<void*>(&GetMeshIDGenerator()));
    EXPECT_NE(FindRuntimeStatic("Rendering", "SpriteIDGenerator"), nullptr);
}

TEST(MeshIDGeneratorTests, TheLastFreedIDComesBackWithItsVersionAdvanced)
{
    VersionedIndexAllocator& ids = GetMeshIDGenerator();
    const uint32_t first = ids.Allocate();
    const uint32_t second = ids.Allocate();
    // Earlier tests leave freed IDs behind: only distinct, never the order of a fresh generator.
    EXPECT_NE(first & 0xFFFFFF, second & 0xFFFFFF);
    ids.Free(first & 0xFFFFFF);
    const uint32_t again = ids.Allocate();
    EXPECT_EQ(first & 0xFFFFFF, again & 0xFFFFFF);
    EXPECT_EQ(((first >> 24) + 1) & 0xFF, again >> 24);
    ids.Free(again & 0xFFFFFF);
    ids.Free(second & 0xFFFFFF);
}

TEST_F(MeshTest, AbnormalBoundsClearTheMeshAtItsFirstUpload)
{
    Mesh& mesh = NewMesh("Broken");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f positions[3] = {{0, 0, 0}, {nan, 0, 0}, {1, 1, 1}};
    mesh.SetPositions(positions, 3);
    LogCapture log;
    MeshBuffers buffers;
    EXPECT_FALSE(mesh.GetMeshBuffers(buffers, ChannelBit(0), nullptr, false));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(0u, log.Messages()[0].find("Mesh 'Broken': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity or NANs)"));
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_TRUE(mesh.GetLocalAABB() == AABB());
}

TEST_F(MeshTest, ADynamicMeshUpdatesItsBuffersInPlace)
{
    Mesh& mesh = LineOfVertices(3);
    mesh.UploadMeshData();
    mesh.MarkDynamic();
    mesh.UploadMeshData();
    GfxBuffer* buffer = mesh.GetGPUData()->GetVertexBuffer(0).buffer;
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(1, buffer->desc.usage);
    m_Device.ClearTrace();
    const Vector3f moved[3] = {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    mesh.SetPositions(moved, 3);
    mesh.UploadMeshData();
    EXPECT_EQ(buffer, mesh.GetGPUData()->GetVertexBuffer(0).buffer);
    EXPECT_EQ(1u, m_Device.TraceOf({"UpdateBufferRanges"}).size());
    EXPECT_TRUE(m_Device.TraceOf({"CreateBuffer", "DeleteBuffer"}).empty());
}

TEST_F(MeshTest, StripsUploadTheirTriangleListCopy)
{
    Mesh& mesh = LineOfVertices(5);
    const uint32_t strip[6] = {0, 1, 2, 2, 3, 4};
    mesh.SetIndices(-1, kPrimitiveTriangleStrip, strip, 6, true, 0);
    mesh.UploadMeshData();
    GfxBuffer* indices = mesh.GetGPUData()->GetIndexBuffer();
    ASSERT_NE(nullptr, indices);
    EXPECT_EQ(24u, indices->desc.size); // the strip, then its two triangles
    const MeshDrawRange asTriangles = mesh.GetSubMeshDrawRange(0, true);
    EXPECT_EQ(kPrimitiveTriangles, asTriangles.topology);
    EXPECT_EQ(12u, asTriangles.firstByte);
    EXPECT_EQ(6u, asTriangles.indexCount);
    const MeshDrawRange asStrip = mesh.GetSubMeshDrawRange(0, false);
    EXPECT_EQ(kPrimitiveTriangleStrip, asStrip.topology);
    EXPECT_EQ(6u, asStrip.indexCount);

    MeshRenderingData node(mesh, nullptr, nullptr, nullptr);
    MeshBuffers buffers;
    MeshDrawRange range;
    m_Device.SetShaderActive(true); // a tessellation stage counts as bound
    ASSERT_TRUE(node.GetDrawBuffers(buffers, ChannelBit(0), 7, range));
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
}

TEST_F(MeshTest, ADrawOfASubMeshOutsideTheListDrawsTheNearestOne)
{
    Mesh& mesh = LineOfVertices(6);
    mesh.SetSubMeshCount(2, false);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[6] = {3, 4, 5, 3, 5, 4};
    mesh.SetIndices(0, kPrimitiveTriangles, first, 3, false, 0);
    mesh.SetIndices(1, kPrimitiveTriangles, second, 6, false, 0);
    mesh.UploadMeshData();
    MeshRenderingData node(mesh, nullptr, nullptr, nullptr);
    struct Case { int subMesh; uint32_t indexCount; };
    for (const Case& c : {Case{-1, 3}, Case{-32768, 3}, Case{1, 6}, Case{9, 6}})
    {
        MeshBuffers buffers;
        MeshDrawRange range;
        ASSERT_TRUE(node.GetDrawBuffers(buffers, ChannelBit(0), c.subMesh, range)) << c.subMesh;
        EXPECT_EQ(c.indexCount, range.indexCount) << c.subMesh;
    }
}

TEST_F(MeshTest, ANonReadableMeshDropsItsCPUVerticesUnlessKeptOrSkinned)
{
    struct Case
    {
        bool keepVertices;
        bool skinned;
        bool keepsBytes;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}})
    {
        Mesh& mesh = LineOfVertices(3);
        const uint32_t triangle[3] = {0, 1, 2};
        mesh.SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);
        if (c.skinned)
        {
            const BoneWeights4 weights[3] = {};
            mesh.SetBoneWeights(weights, 3);
        }
        mesh.m_IsReadable = false;
        mesh.m_KeepVertices = c.keepVertices;
        mesh.AwakeAfterLoad(kAwakeAfterLoad);
        EXPECT_EQ(c.keepsBytes, mesh.HasVertexData()) << c.keepVertices << c.skinned;
        EXPECT_EQ(3u, mesh.GetVertexCount());
        EXPECT_NE(nullptr, mesh.GetGPUData()->GetVertexBuffer(0).buffer);
        EXPECT_NE(0u, mesh.GetMeshID());
        // A later upload leaves the buffers made from the dropped bytes alone.
        mesh.MarkDynamic();
        mesh.UploadMeshData();
        EXPECT_NE(nullptr, mesh.GetGPUData()->GetVertexBuffer(0).buffer);
        EXPECT_NE(nullptr, mesh.GetGPUData()->GetIndexBuffer());
    }
}

TEST_F(MeshTest, ClearKeepsTheChannelsOnlyWhenAsked)
{
    Mesh& mesh = LineOfVertices(3);
    const std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    mesh.SetNormals(normals.data(), 3);
    mesh.Clear(true);
    EXPECT_EQ(0u, mesh.GetVertexCount());
    const Vector3f three[3] = {};
    mesh.SetPositions(three, 3);
    EXPECT_EQ(ChannelBit(0) | ChannelBit(1), mesh.GetChannelMask());
    mesh.Clear(false);
    EXPECT_EQ(0u, mesh.GetChannelMask());
    EXPECT_EQ(1, mesh.GetSubMeshCount());
}

TEST_F(MeshTest, DeclarationsFeedMissingChannelsFromTheDefaultStreamOrAnotherUV)
{
    ChannelInfoArray positionOnly{};
    positionOnly[kMeshChannelPosition] = {0, 0, kVertexFmtFloat32, 3};
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(positionOnly);
    EXPECT_EQ(format, GetMeshVertexFormatManager().GetVertexFormat(positionOnly));
    const uint32_t requested = ChannelBit(0) | ChannelBit(1) | ChannelBit(4);
    EXPECT_EQ(3u, format->GetDeclarationKey(requested));
    VertexDeclaration* declaration = format->GetVertexDeclaration(m_Device, requested, nullptr);
    ASSERT_NE(nullptr, declaration);
    EXPECT_EQ(1, declaration->channels.channels[kMeshChannelNormal].stream);
    EXPECT_EQ(0, declaration->channels.channels[kMeshChannelNormal].offset);
    EXPECT_EQ(1, declaration->channels.channels[kMeshChannelUV0].stream);
    EXPECT_EQ(12, declaration->channels.channels[kMeshChannelUV0].offset);
    EXPECT_TRUE(MeshVertexFormat::NeedsDefaultStream(requested, ChannelBit(0)));

    ChannelInfoArray uvAndUV3 = positionOnly;
    uvAndUV3[kMeshChannelUV0] = {0, 12, kVertexFmtFloat32, 2};
    uvAndUV3[kMeshChannelUV2] = {0, 20, kVertexFmtFloat32, 2};
    MeshVertexFormat* withUVs = GetMeshVertexFormatManager().GetVertexFormat(uvAndUV3);
    const uint32_t wantsUV2 = ChannelBit(0) | ChannelBit(5);
    EXPECT_FALSE(MeshVertexFormat::NeedsDefaultStream(wantsUV2, withUVs->GetChannelMask()));
    VertexDeclaration* fed = withUVs->GetVertexDeclaration(m_Device, wantsUV2, nullptr);
    ASSERT_NE(nullptr, fed);
    EXPECT_EQ(12, fed->channels.channels[kMeshChannelUV1].offset);
    EXPECT_EQ(0, fed->channels.channels[kMeshChannelUV1].stream);

    // An additional format's channels that would land in stream 4 or later are left out.
    ChannelInfoArray fourStreams{};
    for (int s = 0; s < 4; ++s)
        fourStreams[s] = {uint8_t(s), 0, kVertexFmtFloat32, 3};
    MeshVertexFormat* wide = GetMeshVertexFormatManager().GetVertexFormat(fourStreams);
    ChannelInfoArray extra{};
    extra[kMeshChannelUV0] = {0, 0, kVertexFmtFloat32, 2};
    VertexDeclaration* merged = wide->GetVertexDeclaration(m_Device, ChannelBit(0) | ChannelBit(1) | ChannelBit(2) | ChannelBit(3) | ChannelBit(4),
                                                           GetMeshVertexFormatManager().GetVertexFormat(extra));
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(0, merged->channels.channels[kMeshChannelUV0].dimension);
}

// Declarations belong to the device that made them: a format used with a second device asks it for
// its own instead of handing out the first device's.
TEST_F(MeshTest, AVertexFormatAsksEachNewDeviceForItsDeclarations)
{
    ChannelInfoArray positionOnly{};
    positionOnly[kMeshChannelPosition] = {0, 0, kVertexFmtFloat32, 3};
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(positionOnly);
    RecordingGfxDevice first, second;
    VertexDeclaration* ofFirst = format->GetVertexDeclaration(first, ChannelBit(0), nullptr);
    VertexDeclaration* ofSecond = format->GetVertexDeclaration(second, ChannelBit(0), nullptr);
    EXPECT_NE(ofFirst, ofSecond);
    EXPECT_EQ(ofSecond, second.GetVertexDeclaration(ofSecond->channels));
}

TEST_F(MeshTest, StaticVertexFormatsAreResolvedWhenTheGraphicsCapsAreFinal)
{
    // A layout form and a mask form, as modules declare them.
    ChannelInfoArray uv5{};
    uv5[kMeshChannelUV4] = {0, 0, kVertexFmtFloat32, 3};
    StaticVertexFormat layout(uv5);
    StaticVertexFormat mask(ChannelBit(kMeshChannelPosition) | ChannelBit(kMeshChannelUV0));
    {
        StaticVertexFormat gone(ChannelBit(kMeshChannelPosition));
    }
    EXPECT_FALSE(layout.IsResolved());
    EXPECT_FALSE(mask.IsResolved());
    GraphicsCaps caps;
    caps.FinalizeCaps(kGfxRendererNull, 0);
    ASSERT_TRUE(layout.IsResolved());
    ASSERT_TRUE(mask.IsResolved());
    // The shared formats of the same layouts; the mask's channels sit in stream 0 one after another.
    EXPECT_EQ(layout.GetVertexFormat(), GetMeshVertexFormatManager().GetVertexFormat(uv5));
    ChannelInfoArray packed{};
    packed[kMeshChannelPosition] = {0, 0, kVertexFmtFloat32, 3};
    packed[kMeshChannelUV0] = {0, 12, kVertexFmtFloat32, 2};
    EXPECT_EQ(mask.GetVertexFormat(), GetMeshVertexFormatManager().GetVertexFormat(packed));
    // The device going away leaves them unresolved until the next one starts.
    GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
    EXPECT_FALSE(layout.IsResolved());
    EXPECT_FALSE(mask.IsResolved());
}

TEST_F(MeshTest, AComputeStreamThatCannotBeMadeHandsItsIdentifierBack)
{
    struct RefusingDevice : RecordingGfxDevice
    {
        bool refuse = false;
        GfxBuffer* CreateBuffer(const GfxBufferDesc& desc) override
        {
            return refuse && (desc.target & kGfxBufferTargetStructured) != 0 ? nullptr : RecordingGfxDevice::CreateBuffer(desc);
        }
    } device;
    SetGfxDevice(&device);
    const int32_t savedCaps = GetGraphicsCaps().gpuSkinningCaps;
    GetGraphicsCaps().gpuSkinningCaps = kGPUSkinningCompute;
    Mesh& mesh = LineOfVertices(3);
    const BoneWeights4 weights[3] = {};
    mesh.SetBoneWeights(weights, 3);
    const size_t streams = mesh.GetSharedMeshData().m_VertexData.GetStream(1).channelMask != 0 ? 2 : 1;
    // A new identifier for a buffer that is never made, then one inherited from a buffer replaced by one that is not.
    device.refuse = true;
    mesh.UploadMeshData();
    EXPECT_EQ(device.TraceOf({"CreateComputeBufferID"}).size(), streams);
    EXPECT_EQ(device.TraceOf({"FreeComputeBufferID"}).size(), streams);
    device.refuse = false;
    mesh.MarkDynamic(); // every stream made again
    mesh.UploadMeshData();
    ASSERT_NE(nullptr, mesh.GetGPUData()->GetVertexBuffer(0).buffer);
    device.ClearTrace();
    device.refuse = true;
    const Vector3f positions[4] = {};
    mesh.SetPositions(positions, 4);
    mesh.UploadMeshData();
    EXPECT_EQ(nullptr, mesh.GetGPUData()->GetVertexBuffer(0).buffer);
    EXPECT_TRUE(device.TraceOf({"CreateComputeBufferID"}).empty());
    EXPECT_EQ(device.TraceOf({"FreeComputeBufferID"}).size(), streams);
    GetGraphicsCaps().gpuSkinningCaps = savedCaps;
    // Buffers made on this test's device go with it.
    for (auto it = m_Meshes.rbegin(); it != m_Meshes.rend(); ++it)
        DestroyObject(*it);
    m_Meshes.clear();
    SetGfxDevice(&m_Device);
}

TEST_F(MeshTest, AMeshsRecordsLiveUnderItsOwnLabelAcrossUnsharing)
{
    Mesh* mesh = NewObject<Mesh>(kMemSprites);
    m_Meshes.push_back(mesh);
    EXPECT_EQ(kMemSprites.identifier, mesh->GetSharedMeshData().GetMemoryLabel().identifier);
    EXPECT_EQ(kMemSprites.identifier, mesh->GetGPUData()->GetMemoryLabel().identifier);
    SharedMeshGeometry* held = mesh->AcquireSharedMeshData(); // a render node's reference
    const Vector3f positions[1] = {};
    mesh->SetPositions(positions, 1);
    EXPECT_NE(held, &mesh->GetSharedMeshData());
    EXPECT_EQ(kMemSprites.identifier, mesh->GetSharedMeshData().GetMemoryLabel().identifier);
    SharedGfxData::Release(held);
}

TEST_F(MeshTest, AMetricIndexPastTheTwoLogsAndAnswersOne)
{
    Mesh& mesh = NewMesh("Metrics");
    mesh.m_MeshMetrics[1] = 3.0f;
    EXPECT_EQ(3.0f, mesh.GetMeshMetric(1));
    LogCapture log;
    EXPECT_EQ(1.0f, mesh.GetMeshMetric(2));
    EXPECT_TRUE(log.HasMessage("Invalid uvSetIndex 2 for GetMeshMetric on Metrics"));
}
} // namespace

namespace
{
TEST_F(MeshTest, OnlyTheRecordThatOwnsTheBuffersDeletesThem)
{
    MeshGPUData* first = REDER_NEW(MeshGPUData, kMemGeometry)(kMemGeometry);
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 12;
    first->SetVertexBuffer(0, m_Device.CreateBuffer(desc), 12);
    first->AddRef(); // a render node's reference
    MeshGPUData* second = first->Unshare();
    EXPECT_TRUE(second->OwnsBuffers());
    EXPECT_FALSE(first->OwnsBuffers());
    m_Device.ClearTrace();
    MeshGPUData::Release(first);
    MeshGPUData::Release(first);
    EXPECT_TRUE(m_Device.TraceOf({"DeleteBuffer"}).empty());
    MeshGPUData::Release(second);
    EXPECT_EQ(1u, m_Device.TraceOf({"DeleteBuffer"}).size());
}
// Immediate-mode quads declare the channels their pass asked for through the mesh module's vertex
// format: a tangent, which the immediate vertex lacks, comes from the default vertex stream.
TEST_F(MeshTest, ImmediateQuadsTakeChannelsTheirVertexLacksFromTheDefaultStream)
{
    RecordingGfxDevice device;
    struct Case
    {
        uint32_t mask;
        uint32_t streams;
        const char* declared;   // the declaration made for the draw
    };
    // Masks without the tangent share one declaration of every channel the vertex holds.
    const Case cases[] = {
        {ChannelBit(kMeshChannelPosition) | ChannelBit(kMeshChannelUV0), 1, "{0:3+0 1:3+12 3:4+24 4:3+40 5:3+52 6:3+64 7:3+76 }"},
        {ChannelBit(kMeshChannelPosition) | ChannelBit(kMeshChannelTangent), 2, "{0:3+0 1:3+12 2:4+4 3:4+24 "},
    };
    for (const Case& c : cases)
    {
        device.ClearTrace();
        device.ImmediateBegin(kPrimitiveQuads, c.mask);
        for (int i = 0; i < 4; ++i)
            device.ImmediateVertex(float(i), 0.0f, 0.0f);
        device.ImmediateEnd();
        const std::vector<std::string> draws = device.TraceOf({"DrawBuffers"});
        ASSERT_EQ(draws.size(), 1u) << c.mask;
        EXPECT_NE(draws[0].find(FormatString("&88, %u, ", c.streams).c_str()), std::string::npos) << draws[0];
        const std::vector<std::string> made = device.TraceOf({"GetVertexDeclaration"});
        ASSERT_EQ(made.size(), 1u) << c.mask;
        EXPECT_NE(made[0].find(c.declared), std::string::npos) << made[0];
    }
}

} // namespace
