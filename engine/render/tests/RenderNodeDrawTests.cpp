#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// Keeps every range of the offset draws (the trace spells out only the first).
class RangeRecordingDevice : public RecordingGfxDevice
{
public:
    void DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride, int geometryFence,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        strides.push_back(vertexStride);
        drawnRanges.assign(ranges, ranges + rangeCount);
        RecordingGfxDevice::DrawBuffersWithOffsets(vertices, vertexStride, indices, indexStride, geometryFence, ranges, rangeCount, declaration);
    }
    std::vector<int> strides;
    std::vector<DrawBuffersRange> drawnRanges;
};

class RenderNodeDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        m_Queue.Clear();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectHighLevel(mesh);
        SetGfxDevice(m_Previous);
    }
    Mesh& MeshWithSubMeshes(int count)
    {
        Mesh* mesh = NewObject<Mesh>(kMemGeometry);
        m_Meshes.push_back(mesh);
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetPositions(positions, 4);
        mesh->SetSubMeshCount(size_t(count), false);
        for (int i = 0; i < count; ++i)
        {
            const uint32_t triangle[3] = {0, 1, uint32_t(2 + i % 2)};
            mesh->SetIndices(i, kPrimitiveTriangles, triangle, 3, true, 0);
        }
        return *mesh;
    }
    RenderNode& LineNode(const LineGeometry& geometry)
    {
        m_Queue.nodes.resize_initialized(m_Queue.nodes.size() + 1);
        RenderNode& node = m_Queue.nodes.back();
        node.drawData = const_cast<LineGeometry*>(&geometry);
        return node;
    }

    RangeRecordingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<Mesh*> m_Meshes;
    RenderNodeQueue m_Queue;
};

TEST_F(RenderNodeDrawTest, LineNodesStartAtTheirFirstWholeVertex)
{
    LineGeometry wide;
    wide.byteOffset = 100;
    wide.hasNormalsAndTangents = true;
    wide.vertexCount = 8;
    LineGeometry narrow;
    narrow.byteOffset = 100;
    narrow.vertexCount = 6;
    LineNode(wide);
    LineNode(narrow);
    m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate(Vector3f(1, 2, 3)));

    DrawLineRenderNode(m_Queue, 0, kLineVertexChannelsWithNormals, 0);
    ASSERT_EQ(m_Device.drawnRanges.size(), 1u);
    EXPECT_EQ(m_Device.strides.back(), 52);
    EXPECT_EQ(m_Device.drawnRanges[0].topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(m_Device.drawnRanges[0].firstVertex, 2u);
    EXPECT_EQ(m_Device.drawnRanges[0].vertexCount, 8u);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::memcmp(&m_Device.GetWorldMatrix(), &identity, sizeof(identity)), 0);

    DrawLineRenderNode(m_Queue, 1, kLineVertexChannels, 0);
    EXPECT_EQ(m_Device.strides.back(), 24);
    EXPECT_EQ(m_Device.drawnRanges[0].firstVertex, 5u);

    // A batch takes the first node's stride and each node's own offset and count.
    std::vector<RenderNodeBatchEntry> batch;
    std::vector<LineGeometry> geometries(70);
    for (int i = 0; i < 70; ++i)
    {
        geometries[size_t(i)].byteOffset = 24 * i;
        geometries[size_t(i)].vertexCount = 4;
    }
    RenderNodeQueue batched;
    batched.nodes.resize_initialized(70);
    for (uint32_t i = 0; i < 70; ++i)
    {
        batched.nodes[i].drawData = &geometries[i];
        batch.push_back(RenderNodeBatchEntry{i, 0});
    }
    m_Device.ClearTrace();
    DrawLineRenderNodesBatched(batched, batch.data(), int(batch.size()), kLineVertexChannels);
    EXPECT_EQ(m_Device.TraceOf({"DrawBuffersWithOffsets"}).size(), 1u);
    ASSERT_EQ(m_Device.drawnRanges.size(), 70u);
    EXPECT_EQ(m_Device.drawnRanges[69].firstVertex, 69u);
    DrawLineRenderNodesBatched(batched, batch.data(), 0, kLineVertexChannels);
    EXPECT_EQ(m_Device.TraceOf({"DrawBuffersWithOffsets"}).size(), 1u);
    batched.nodes.clear();
}

TEST_F(RenderNodeDrawTest, PerSubMeshPropertiesApplyOnlyWhenTheEntryHasASheet)
{
    ShaderPropertySheet* sheet = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ShaderPropertySheet* sheets[3] = {sheet, nullptr, sheet};
    m_Queue.nodes.resize_initialized(1);
    RenderNode& node = m_Queue.nodes[0];
    node.rendererData.staticBatchFirstSubMesh = 4;
    PagedBuffer allocator(m_Queue.pages);
    BaseRenderer::FillRenderNodeCustomProperties(sheets, 3, allocator, node);
    sheet->Release();

    for (int subMesh : {4, 5, 6, 7})
    {
        m_Device.ClearTrace();
        ApplyRenderNodeProperties(m_Device, node, subMesh);
        EXPECT_EQ(m_Device.TraceOf({"SetShaderPropertiesShared"}).size(), subMesh == 4 || subMesh == 6 ? 1u : 0u) << subMesh;
    }
}

TEST_F(RenderNodeDrawTest, MeshDrawsClampTheSubMeshAndRestoreTheWorldMatrix)
{
    Mesh& two = MeshWithSubMeshes(2);
    m_Device.ClearTrace();
    DrawMeshSubMesh(1, two, 1);
    std::vector<std::string> last = m_Device.TraceOf({"DrawBuffers"});
    m_Device.ClearTrace();
    DrawMeshSubMesh(1, two, 5);
    ASSERT_EQ(m_Device.TraceOf({"DrawBuffers"}).size(), 1u);
    EXPECT_EQ(m_Device.TraceOf({"DrawBuffers"}), last);

    Mesh& three = MeshWithSubMeshes(3);
    Matrix4x4f before;
    before.SetTranslate(Vector3f(5, 6, 7));
    m_Device.SetWorldMatrix(before);
    m_Device.ClearTrace();
    DrawMeshWithMatrix(1, three, -1, Matrix4x4f().SetTranslate(Vector3f(1, 0, 0)));
    EXPECT_EQ(m_Device.TraceOf({"DrawBuffers"}).size(), 3u);
    EXPECT_EQ(std::memcmp(&m_Device.GetWorldMatrix(), &before, sizeof(before)), 0);

    Mesh& none = MeshWithSubMeshes(0);
    m_Device.ClearTrace();
    DrawMeshWithMatrix(1, none, 0, before);
    EXPECT_TRUE(m_Device.TraceOf({"DrawBuffers"}).empty());
}

}  // namespace

namespace
{
// Keeps the vertex declaration of each indexed draw.
class DeclarationRecordingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::DrawBuffers;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        declarations.push_back(declaration != nullptr ? declaration->channels : VertexChannelsInfo{});
        streamCounts.push_back(bufferCount);
        RecordingGfxDevice::DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
    }
    std::vector<VertexChannelsInfo> declarations;
    std::vector<int> streamCounts;
};

// Mesh renderers' nodes drawn through the real mesh callback.
class MeshNodeDrawTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        SetMeshRendererNodeCallbacks(m_MeshNodeCallbacks);
        SetMeshRendererMeshResolver(m_MeshResolver);
        SetGfxDevice(&m_Capture);
    }
    void TearDown() override
    {
        ClearQueue();
        if (m_Mesh != nullptr)
            DestroyObjectHighLevel(m_Mesh);
        SetGfxDevice(&m_Device);
        RendererTest::TearDown();
    }
    // A triangle with positions only.
    Mesh& PositionsOnly()
    {
        m_Mesh = NewObject<Mesh>(kMemGeometry);
        const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m_Mesh->SetPositions(positions, 3);
        m_Mesh->SetSubMeshCount(1, false);
        const uint32_t triangle[3] = {0, 1, 2};
        m_Mesh->SetIndices(0, kPrimitiveTriangles, triangle, 3, true, 0);
        return *m_Mesh;
    }

    DeclarationRecordingDevice m_Capture;
    Mesh* m_Mesh = nullptr;
};

// The pass's vertex inputs shape the draw: channels the mesh lacks read the default vertex, and
// channels the pass does not read are left out.
TEST_F(MeshNodeDrawTest, AMeshNodeDrawsTheChannelsThePassReads)
{
    Mesh& mesh = PositionsOnly();
    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(mesh.GetInstanceID());
    ASSERT_EQ(renderer.FillRenderNode(m_Queue, FillContext(0)), 0u);
    const RenderNode& node = m_Queue.nodes[0];
    ASSERT_NE(node.drawCallback, nullptr);

    const uint32_t positionNormalUV = (1u << kMeshChannelPosition) | (1u << kMeshChannelNormal) | (1u << kMeshChannelUV0);
    node.drawCallback(m_Queue, 0, positionNormalUV, 0);
    node.drawCallback(m_Queue, 0, 1u << kMeshChannelPosition, 0);
    ASSERT_EQ(m_Capture.declarations.size(), 2u);
    const VertexChannelsInfo& lit = m_Capture.declarations[0];
    EXPECT_NE(lit.channels[kMeshChannelPosition].dimension, 0);
    EXPECT_NE(lit.channels[kMeshChannelNormal].dimension, 0) << "a missing normal reads the default vertex";
    EXPECT_EQ(m_Capture.streamCounts[0], 2) << "the mesh's stream and the default one";
    const VertexChannelsInfo& plain = m_Capture.declarations[1];
    EXPECT_NE(plain.channels[kMeshChannelPosition].dimension, 0);
    EXPECT_EQ(plain.channels[kMeshChannelNormal].dimension, 0);
    EXPECT_EQ(m_Capture.streamCounts[1], 1);
}
} // namespace
