// Batch building on the synchronous job executor: depths and draw calls of overlapping and
// separate elements, the 16-bit vertex limit, hidden canvases, nested-canvas markers, and the
// vertex bytes the geometry job writes into the device buffer.
#include <cstring>
#include "engine/core/logging/LogCapture.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/CanvasBatching.h"
#include "engine/ui/tests/CanvasTestSupport.h"

using namespace UI;

class CanvasBatchingTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_Canvas = &MakeCanvas("Canvas", kRenderModeOverlay);
        m_Material = &MakeMaterial();
        m_Texture1 = Track(NewObject<Texture2D>());
        m_Texture2 = Track(NewObject<Texture2D>());
        ASSERT_LT(m_Texture1->GetTextureID(), m_Texture2->GetTextureID());
    }
    CanvasBatchOutput& Build()
    {
        UpdateCanvases();
        m_Canvas->WaitForBatches();
        return m_Canvas->GetBatchOutput();
    }
    std::vector<CanvasDrawCall> DrawCalls(const CanvasBatchOutput& output)
    {
        return std::vector<CanvasDrawCall>(output.m_DrawCalls.begin(), output.m_DrawCalls.begin() + output.m_UsedDrawCalls);
    }
    // Vertex i of the canvas buffer read as floats from byte offset.
    Vector3f PositionAt(uint32_t vertex)
    {
        const CanvasBatchOutput& output = m_Canvas->GetBatchOutput();
        const uint8_t* data = output.m_GeometryBuffers->vertexBuffer->data + size_t(vertex) * CanvasVertexStrideForMask(output.m_ChannelMask);
        Vector3f p;
        std::memcpy(&p, data, 12);
        return p;
    }

    Canvas* m_Canvas = nullptr;
    Material* m_Material = nullptr;
    Texture2D* m_Texture1 = nullptr;
    Texture2D* m_Texture2 = nullptr;
};

TEST_F(CanvasBatchingTest, OverlappingElementsShareADrawCallUnlessTheirTexturesDiffer)
{
    MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 100, 100), *m_Material, m_Texture1);
    CanvasRenderer& b = MakeQuadElement("B", TransformOf(*m_Canvas), Rectf(50, 50, 100, 100), *m_Material, m_Texture1);
    CanvasBatchOutput& same = Build();
    ASSERT_EQ(1u, same.m_Batches.size());
    ASSERT_EQ(1, same.m_UsedDrawCalls);
    EXPECT_EQ(8u, same.m_DrawCalls[0].vertexCount);
    EXPECT_EQ(12u, same.m_DrawCalls[0].indexCount);

    b.SetTexture(m_Texture2);
    CanvasBatchOutput& different = Build();
    ASSERT_EQ(1u, different.m_Batches.size());
    ASSERT_EQ(2, different.m_UsedDrawCalls);
    EXPECT_EQ(2, different.m_Batches[0].drawCallCount);
    EXPECT_EQ(Vector3f(50, 50, 0), PositionAt(4));   // B is drawn second, above A
}

// A build holds each drawn mesh only while its jobs run: rebuilding leaves the mesh with the
// references its renderer and its record hold.
TEST_F(CanvasBatchingTest, ABuildKeepsNoMeshReferenceOnceItsJobsAreDone)
{
    CanvasRenderer& a = MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 100, 100), *m_Material, m_Texture1);
    MakeCanvas("Nested", kRenderModeOverlay, TransformOf(*m_Canvas));
    Build();
    const SharedMeshGeometry* mesh = nullptr;
    for (const RenderData& record : m_Canvas->GetRenderList().m_RenderData)
        if (record.m_IsCanvasMarker == 0)
            mesh = record.m_SharedMesh;
    ASSERT_NE(nullptr, mesh);
    const int held = mesh->GetRefCount();
    for (float alpha : {0.5f, 0.6f, 0.7f})
    {
        a.SetColor(ColorRGBAf(1, 1, 1, alpha));
        ASSERT_EQ(1, Build().m_UsedDrawCalls);
        EXPECT_EQ(held, mesh->GetRefCount());
    }
}

TEST_F(CanvasBatchingTest, SeparateElementsSortByTextureRegardlessOfHierarchyOrder)
{
    MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 10, 10), *m_Material, m_Texture1);
    MakeQuadElement("B", TransformOf(*m_Canvas), Rectf(100, 0, 10, 10), *m_Material, m_Texture2);
    MakeQuadElement("C", TransformOf(*m_Canvas), Rectf(200, 0, 10, 10), *m_Material, m_Texture1);
    CanvasBatchOutput& output = Build();
    const std::vector<CanvasDrawCall> draws = DrawCalls(output);
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(8u, draws[0].vertexCount);
    EXPECT_EQ(4u, draws[1].vertexCount);
    EXPECT_EQ(Vector3f(0, 0, 0), PositionAt(0));
    EXPECT_EQ(Vector3f(200, 0, 0), PositionAt(4));
    EXPECT_EQ(Vector3f(100, 0, 0), PositionAt(8));
    // Indices of the second draw count from its base vertex.
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(output.m_GeometryBuffers->indexBuffer->data);
    EXPECT_EQ(4, indices[6]);
    EXPECT_EQ(0, indices[12]);
}

TEST_F(CanvasBatchingTest, SeventyThousandVerticesOfOneMaterialSplitBelowTheSixteenBitLimit)
{
    for (int i = 0; i < 14; ++i)
    {
        CanvasRenderer& renderer = MakeElement("Part", TransformOf(*m_Canvas));
        renderer.SetMesh(&GridMesh(5001, Rectf(float(i) * 20.0f, 0, 10, 10)));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(m_Material, 0);
    }
    CanvasBatchOutput& output = Build();
    const std::vector<CanvasDrawCall> draws = DrawCalls(output);
    ASSERT_EQ(2u, draws.size());
    EXPECT_LE(draws[0].vertexCount, 65535u);
    EXPECT_EQ(70014u, draws[0].vertexCount + draws[1].vertexCount);
    EXPECT_EQ(draws[0].vertexCount, draws[1].baseVertex);
    EXPECT_EQ(1u, output.m_Batches.size());
}

TEST_F(CanvasBatchingTest, AnInvisibleCanvasBuildsNoBatchButKeepsItsRecords)
{
    MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 10, 10), *m_Material);
    Build();
    GameObject& canvasObject = m_Canvas->GetGameObject();
    core::string reason;
    CanvasGroup& group = *static_cast<CanvasGroup*>(AddComponentByName(canvasObject, "CanvasGroup", reason));
    group.SetAlpha(0.0f);
    m_Canvas->MarkDirty(kListRebatch);
    CanvasBatchOutput& output = Build();
    EXPECT_TRUE(output.m_Batches.empty());
    EXPECT_EQ(1u, m_Canvas->GetRenderList().m_RenderData.size());
}

TEST_F(CanvasBatchingTest, ANestedCanvasIsAMarkerBatchAtItsPlaceInTheHierarchy)
{
    MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 10, 10), *m_Material);
    Canvas& nested = MakeCanvas("Nested", kRenderModeWorld, TransformOf(*m_Canvas));
    MakeQuadElement("B", TransformOf(nested), Rectf(0, 0, 10, 10), *m_Material);
    CanvasBatchOutput& output = Build();
    ASSERT_EQ(2u, output.m_Batches.size());
    EXPECT_EQ(0, output.m_Batches[0].isCanvasMarker);
    EXPECT_EQ(1, output.m_Batches[1].isCanvasMarker);
    nested.WaitForBatches();
    EXPECT_EQ(1u, nested.GetBatchOutput().m_Batches.size());
}

TEST_F(CanvasBatchingTest, ChannelFlags25WritePositionNormalTangentColourAndTwoUvSets)
{
    m_Canvas->SetAdditionalShaderChannels(25);
    CanvasRenderer& renderer = MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 10, 10), *m_Material);
    renderer.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    CanvasBatchOutput& output = Build();
    ASSERT_EQ(60u, CanvasVertexStride(25));
    ASSERT_EQ(0x3Fu, output.m_ChannelMask);
    const uint8_t* vertex = output.m_GeometryBuffers->vertexBuffer->data + 60 * 2;   // (10, 10)
    float floats[10];
    std::memcpy(floats, vertex, 40);
    EXPECT_EQ(10.0f, floats[0]);
    EXPECT_EQ(10.0f, floats[1]);
    EXPECT_EQ(-1.0f, floats[5]);      // no normals in the mesh: (0, 0, -1)
    EXPECT_EQ(1.0f, floats[6]);       // no tangents: (1, 0, 0, -1)
    EXPECT_EQ(-1.0f, floats[9]);
    EXPECT_EQ(255, vertex[40]);
    EXPECT_EQ(128, vertex[41]);
    EXPECT_EQ(0, vertex[42]);
    EXPECT_EQ(255, vertex[43]);
    float uv[4];
    std::memcpy(uv, vertex + 44, 16);
    EXPECT_EQ(1.0f, uv[0]);
    EXPECT_EQ(1.0f, uv[1]);
    EXPECT_EQ(0.0f, uv[2]);
    EXPECT_EQ(0.0f, uv[3]);
}

TEST_F(CanvasBatchingTest, SubMeshesTheCanvasCannotDrawAreDroppedWithAWarning)
{
    Mesh& big = GridMesh(65538, Rectf(0, 0, 10, 10));
    CanvasRenderer& renderer = MakeElement("Big", TransformOf(*m_Canvas));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(m_Material, 0);
    {
        LogCapture capture;
        renderer.SetMesh(&big);
        EXPECT_EQ(1u, capture.Count());
    }
    CanvasBatchOutput& output = Build();
    EXPECT_TRUE(output.m_Batches.empty());
}

TEST_F(CanvasBatchingTest, DepthsRiseOnlyWhereElementsOverlapAndCannotShare)
{
    BatchElement elements[3];
    const Rectf rects[3] = {Rectf(0, 0, 10, 10), Rectf(5, 5, 10, 10), Rectf(100, 0, 10, 10)};
    for (int i = 0; i < 3; ++i)
    {
        elements[i].index = i;
        elements[i].materialID = 1;
        elements[i].textureID = i == 1 ? 2 : 1;
        elements[i].rectMinNegMax = Vector4f(rects[i].x, rects[i].y, -(rects[i].x + rects[i].width), -(rects[i].y + rects[i].height));
        elements[i].rectMaxNegMin = Vector4f(rects[i].x + rects[i].width, rects[i].y + rects[i].height, -rects[i].x, -rects[i].y);
    }
    DepthGrid grid;
    EXPECT_EQ(0, grid.Insert(elements, 0, 8.0f));
    EXPECT_EQ(1, grid.Insert(elements, 1, 8.0f));
    EXPECT_EQ(0, grid.Insert(elements, 2, 8.0f));
    BatchElement sorted[3];
    SortForBatching(elements, 3, sorted, 8.0f);
    EXPECT_EQ(0, sorted[0].index);
    EXPECT_EQ(2, sorted[1].index);
    EXPECT_EQ(1, sorted[2].index);
}

TEST_F(CanvasBatchingTest, OnlyAChangeRebuildsTheCanvas)
{
    CanvasRenderer& renderer = MakeQuadElement("A", TransformOf(*m_Canvas), Rectf(0, 0, 10, 10), *m_Material);
    Build();
    m_Device.ClearTrace();
    Build();
    EXPECT_TRUE(m_Device.TraceOf({"BeginBufferWrite"}).empty());
    renderer.SetColor(ColorRGBAf(0, 1, 0, 1));
    Build();
    EXPECT_EQ(2u, m_Device.TraceOf({"BeginBufferWrite"}).size());   // the vertex and the index buffer
}
