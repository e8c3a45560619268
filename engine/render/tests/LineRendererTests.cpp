#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/render/lines/LineBuilder.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/tests/RendererTestSupport.h"
#include "engine/serialize/FieldRenameRegistry.h"

namespace
{
// Hands the geometry jobs memory of its own, so the built vertices can be read back.
class GeometryCapturingDevice : public RecordingGfxDevice
{
public:
    void ScheduleGeometryJobs(int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction,
                              GeometryJobSetupFunction setupFunction, GeometryJobDesc* descs, int count, const ScratchChunk* vertices,
                              const ScratchChunk* indices) override
    {
        ++schedules;
        jobCount = count;
        size_t bytes = 0;
        for (int i = 0; i < count; ++i)
            bytes = (bytes + descs[i].vertexStride - 1) / descs[i].vertexStride * descs[i].vertexStride + size_t(descs[i].vertexCount) * descs[i].vertexStride;
        memory.assign(bytes, 0);
        ScratchChunk mapped = *vertices;
        mapped.mapped = memory.data();
        RecordingGfxDevice::ScheduleGeometryJobs(fence, jobFunction, combineFunction, setupFunction, descs, count, &mapped, indices);
    }
    const LineVertex* VertexAt(const LineGeometry& geometry, int index) const
    {
        return reinterpret_cast<const LineVertex*>(memory.data() + geometry.byteOffset) + index;
    }

    std::vector<uint8_t> memory;
    int schedules = 0;
    int jobCount = 0;
};

// Maps only its first mapsAllowed buffer writes.
class MapRefusingDevice : public RecordingGfxDevice
{
public:
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        if (mapsAllowed-- <= 0)
            return nullptr;
        return RecordingGfxDevice::BeginBufferWrite(buffer, offset, size);
    }
    int mapsAllowed = 0;
};

class LineRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        SetRealGfxDevice(&m_Capture);
        SetGfxDevice(&m_Capture);
    }
    void TearDown() override
    {
        RecycleTransientGeometryBuffers(m_Capture);
        ReleaseAllScratchBuffers(m_Capture);
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        RendererTest::TearDown();
    }
    LineRenderer& MakeLine(std::initializer_list<Vector3f> points)
    {
        LineRenderer& line = *MakeGameObject("Line", {"Transform", "LineRenderer"}).QueryComponent<LineRenderer>();
        line.SetPositionCount(int(points.size()));
        int i = 0;
        for (const Vector3f& point : points)
            line.SetPosition(i++, point);
        return line;
    }
    void Prepare(std::initializer_list<LineRenderer*> lines, bool shadowPass = false)
    {
        std::vector<BaseRenderer*> list(lines.begin(), lines.end());
        RendererUpdateCameraData camera;
        camera.isShadowView = shadowPass ? 1 : 0;
        for (BaseRenderer* line : list)
            static_cast<LineRenderer*>(line)->QueueUpdate();
        LineRenderer::PrepareGeometry(list.data(), int(list.size()), camera);
    }

    GeometryCapturingDevice m_Capture;
};

TEST(LineRendererCountTests, StripCountsMatchTheBuilder)
{
    struct Case { uint32_t points; bool loop; int corners; int caps; uint32_t p; uint64_t v; };
    const Case cases[] = {
        {0, false, 0, 0, 0, 0}, {1, true, 4, 2, 1, 0}, {2, false, 0, 0, 2, 4}, {2, true, 0, 0, 3, 6},
        {2, true, 3, 0, 3, 18}, {3, false, 4, 2, 3, 30}, {3, true, 4, 2, 4, 8 + 24}, {5, false, -3, 0, 5, 10},
    };
    for (const Case& c : cases)
    {
        LineParameters params;
        params.numCornerVertices = c.corners;
        params.numCapVertices = c.caps;
        const LineVertexCounts counts = CountLineVertices(c.points, c.loop, params);
        EXPECT_EQ(counts.positions, c.p) << c.points << " " << c.loop;
        EXPECT_EQ(counts.vertices, c.v) << c.points << " " << c.loop;
        if (c.points >= 2)
        {
            EXPECT_EQ(counts.vertices, LineBuilder::CountVertices(c.p, c.loop, c.corners, c.caps));
        }
    }
    // Script counts large enough to overflow 32 bits still count right.
    LineParameters rounded;
    rounded.numCornerVertices = 90;
    EXPECT_EQ(CountLineVertices(30000000u, false, rounded).vertices, 2ull * 30000000u + 180ull * (30000000u - 2));
}

TEST_F(LineRendererTest, ScriptOperationsRefuseBadCountsAndIndices)
{
    LineRenderer& line = *MakeGameObject("Line", {"Transform", "LineRenderer"}).QueryComponent<LineRenderer>();
    EXPECT_EQ(line.GetPositionCount(), 2); // Reset's two points
    EXPECT_TRUE(line.GetUseWorldSpace());
    ExpectVector3(line.GetPosition(1), 0.0f, 0.0f, 1.0f);
    {
        LogCapture log;
        line.SetPositionCount(-1);
        EXPECT_TRUE(log.HasMessage("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!"));
    }
    EXPECT_EQ(line.GetPositionCount(), 0);
    line.SetPositionCount(2);
    ExpectVector3(line.GetPosition(1), 0.0f, 0.0f, 0.0f);
    for (int index : {2, -1})
    {
        LogCapture log;
        line.SetPosition(index, Vector3f(1.0f, 1.0f, 1.0f));
        EXPECT_TRUE(log.HasMessage("LineRenderer.SetPosition index out of bounds!")) << index;
    }
    EXPECT_EQ(line.GetPositionCount(), 2);
    ExpectVector3(line.GetPosition(1), 0.0f, 0.0f, 0.0f);
}

TEST_F(LineRendererTest, ChangesWhileAJobHoldsTheRecordsGoToPrivateCopies)
{
    LineRenderer& line = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    LinePositions* held = const_cast<LinePositions*>(&line.GetPositionsRecord());
    LineParameters* heldParams = const_cast<LineParameters*>(&line.GetParameters());
    held->AddRef();
    heldParams->AddRef();
    line.SetPosition(1, Vector3f(5.0f, 0.0f, 0.0f));
    line.SetStartWidth(3.0f);
    ExpectVector3(held->points[1], 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(heldParams->widthCurve.GetKey(0).value, 1.0f);
    ExpectVector3(line.GetPosition(1), 5.0f, 0.0f, 0.0f);
    EXPECT_EQ(line.GetParameters().widthCurve.GetKey(0).value, 3.0f);
    held->Release();
    heldParams->Release();
}

TEST_F(LineRendererTest, BoundsAreThePointBoxWidenedByHalfTheMultiplier)
{
    LineRenderer& line = MakeLine({Vector3f(1.0f, 2.0f, 3.0f)});
    line.GetWritableParameters().widthMultiplier = 0.5f;
    TransformOf(line).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    AABB world = line.GetWorldAABB();
    ExpectVector3(world.GetCenter(), 1.0f, 2.0f, 3.0f);
    ExpectVector3(world.GetExtent(), 0.25f, 0.25f, 0.25f);
    ExpectVector3(line.GetLocalAABB().GetCenter(), -9.0f, 2.0f, 3.0f);

    line.SetUseWorldSpace(false);
    world = line.GetWorldAABB();
    ExpectVector3(world.GetCenter(), 11.0f, 2.0f, 3.0f);

    line.SetPositionCount(0);
    world = line.GetWorldAABB();
    ExpectVector3(world.GetCenter(), 10.0f, 0.0f, 0.0f);
    ExpectVector3(world.GetExtent(), 0.0f, 0.0f, 0.0f);
}

TEST_F(LineRendererTest, OneBatchPlacesEachStripAtAMultipleOfItsStrideAndFillsNodes)
{
    LineRenderer& plain = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    LineRenderer& lonely = MakeLine({Vector3f(0.0f, 0.0f, 0.0f)});
    LineRenderer& lit = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f)});
    lit.GetWritableParameters().generateLightingData = true;
    Prepare({&plain, &lonely, &lit});

    EXPECT_EQ(m_Capture.schedules, 1);
    EXPECT_EQ(m_Capture.jobCount, 2);
    EXPECT_EQ(plain.GetGeometry().vertexCount, 4);
    EXPECT_EQ(plain.GetGeometry().byteOffset, 0);
    EXPECT_EQ(lonely.GetGeometry().vertexCount, 0);
    EXPECT_EQ(lit.GetGeometry().vertexCount, 6);
    EXPECT_EQ(lit.GetGeometry().byteOffset, 104); // 96 bytes rounded up to 52s
    EXPECT_TRUE(lit.GetGeometry().hasNormalsAndTangents);
    EXPECT_EQ(plain.GetGeometry().geometryFence, lit.GetGeometry().geometryFence);
    EXPECT_EQ(plain.GetGeometry().chunk.buffer, lit.GetGeometry().chunk.buffer);
    EXPECT_NE(plain.GetGeometry().chunk.buffer, nullptr);
    // Both records went back to their single owner when the jobs ended.
    EXPECT_EQ(plain.GetPositionsRecord().refCount.load(), 1);
    EXPECT_EQ(lit.GetParameters().refCount.load(), 1);

    EXPECT_EQ(lonely.FillRenderNode(m_Queue, FillContext(0)), ~0u);
    ASSERT_EQ(lit.FillRenderNode(m_Queue, FillContext(0)), 0u);
    const RenderNode& node = m_Queue.nodes[0];
    ASSERT_NE(node.drawData, nullptr);
    EXPECT_EQ(static_cast<const LineGeometry*>(node.drawData)->byteOffset, 104);
    EXPECT_EQ(node.drawCallback, &DrawLineRenderNode);
    EXPECT_EQ(node.callbackKind[1], 0x0Du);
}

// The hierarchy's transform type is kept whole, the mirrored bit included.
TEST_F(LineRendererTest, LinesAndTrailsKeepTheMirroredBitOfTheirTransform)
{
    LineRenderer& line = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    TrailRenderer& trail = *MakeGameObject("Trail", {"Transform", "TrailRenderer"}).QueryComponent<TrailRenderer>();
    TransformOf(line).SetLocalScale(Vector3f(-2.0f, 1.0f, 1.0f));
    TransformOf(trail).SetLocalScale(Vector3f(1.0f, -1.0f, 1.0f));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    EXPECT_NE(line.GetRendererData().transformType & kTransformTypeOddNegativeScale, 0u);
    EXPECT_NE(trail.GetRendererData().transformType & kTransformTypeOddNegativeScale, 0u);
}

TEST_F(LineRendererTest, ABatchTheDeviceCannotMapReleasesItsRecordsAndDrawsNothing)
{
    LineRenderer& line = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    MapRefusingDevice device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    // 0: the transient buffer itself cannot be mapped; 1: it can, but the jobs' write cannot.
    for (int mapsAllowed : {0, 1})
    {
        SCOPED_TRACE(mapsAllowed);
        device.mapsAllowed = mapsAllowed;
        LogCapture log;
        Prepare({&line});
        EXPECT_EQ(line.GetPositionsRecord().refCount.load(), 1);
        EXPECT_EQ(line.GetParameters().refCount.load(), 1);
        m_Queue.nodes.clear();
        const uint32_t index = line.FillRenderNode(m_Queue, FillContext(0));
        if (mapsAllowed == 0)
        {
            EXPECT_EQ(index, ~0u);
            continue;
        }
        ASSERT_NE(index, ~0u);
        device.ClearTrace();
        DrawLineRenderNode(m_Queue, index, kLineVertexChannels, 0);
        EXPECT_TRUE(device.TraceOf({"DrawBuffers"}).empty());
        device.EndAllGeometryJobs();
    }
    RecycleTransientGeometryBuffers(device);
    ReleaseAllScratchBuffers(device);
    SetRealGfxDevice(&m_Capture);
    SetGfxDevice(&m_Capture);
}

TEST_F(LineRendererTest, ShadowCasterPassesBiasTheStripAndCameraPassesDoNot)
{
    LineRenderer& line = MakeLine({Vector3f(0.0f, 0.0f, 5.0f), Vector3f(1.0f, 0.0f, 5.0f)});
    line.GetWritableParameters().shadowBias = 2.0f;
    Prepare({&line});
    const float cameraZ = m_Capture.VertexAt(line.GetGeometry(), 0)->position.z;
    Prepare({&line}, true);
    const float shadowZ = m_Capture.VertexAt(line.GetGeometry(), 0)->position.z;
    EXPECT_FLOAT_EQ(cameraZ, 5.0f);
    EXPECT_NE(shadowZ, cameraZ);
}

TEST_F(LineRendererTest, AStripPastOneHundredMebibytesIsRefusedAndTheRestDraw)
{
    LineRenderer& small = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    LineRenderer& huge = MakeLine({});
    // 24-byte vertices: 4,369,066 fit in 104,857,600 bytes, 4,369,068 (the next even count) do not.
    huge.SetPositionCount(4369068 / 2);
    EXPECT_LE(CountLineVertices(4369066 / 2, false, huge.GetParameters()).vertices * 24, kMaxLineVertexBytes);
    LogCapture log;
    Prepare({&huge, &small});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Records()[0].message, "Attempting to render too many vertices in a LineRenderer. Reduce position count, or corner vertex count.");
    EXPECT_EQ(log.Records()[0].mode, int32_t(kScriptingWarning));   // a warning: the frame goes on
    EXPECT_EQ(log.Records()[0].instanceID, huge.GetInstanceID());
    EXPECT_EQ(huge.GetGeometry().vertexCount, 0);
    EXPECT_EQ(small.GetGeometry().vertexCount, 4);
    EXPECT_EQ(small.GetGeometry().byteOffset, 0);
}

TEST_F(LineRendererTest, TheOldWorldSpaceFieldNameIsAccepted)
{
    const FieldRenameRegistry* registry = GetFieldRenameRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->IsOldName("LineRenderer", "m_UseWorldSpace", "m_WorldSpace"));
}

TEST(LineRendererAlignmentTests, TheViewerInverseUndoesScaledRotationsAndIsZeroForAPoint)
{
    Matrix4x4f viewer;
    viewer.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f), Vector3f(2.0f, 2.0f, 2.0f));
    const Matrix4x4f inverse = InvertAlignmentViewer(viewer);
    const Vector3f point(0.5f, -4.0f, 7.0f);
    const Vector3f back = inverse.MultiplyPoint3(viewer.MultiplyPoint3(point));
    EXPECT_NEAR(back.x, point.x, 1e-4f);
    EXPECT_NEAR(back.y, point.y, 1e-4f);
    EXPECT_NEAR(back.z, point.z, 1e-4f);

    Matrix4x4f flat; // axes in one plane: the general inverse, which fails to all zeros
    flat.SetBasis(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(InvertAlignmentViewer(flat).Get(0, 0), 0.0f);
    Matrix4x4f point0;
    point0.SetScale(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(InvertAlignmentViewer(point0).Get(1, 1), 0.0f);
}

TEST_F(LineRendererTest, TheJobFillLeavesLinesWithUnloadedMaterialsToTheMainThread)
{
    LineRenderer& plain = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)});
    LineRenderer& empty = MakeLine({Vector3f(0.0f, 0.0f, 0.0f)});
    LineRenderer& textured = MakeLine({Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f)});
    textured.SetMaterialCount(1);
    textured.SetMaterial(InstanceID(0x7FFF0001), 0);   // not loaded: no material data a job may read
    Prepare({&plain, &empty, &textured});
    m_Capture.EndAllGeometryJobs();

    SceneNode entries[4];
    entries[0].renderer = &plain;
    entries[1].renderer = &empty;
    entries[2].renderer = &textured;
    entries[3].renderer = &MakeSpriteRenderer();   // another kind ends the run
    m_Queue.nodes.resize_initialized(3);
    dynamic_array<Renderer*> fallback(kMemTempAlloc);
    RendererQueueFillContext context;
    context.queue = &m_Queue;
    context.allocator = &m_Buffer;
    context.mainThreadFallback = &fallback;
    uint32_t consumed = 0;
    EXPECT_EQ((FillStripQueue<LineRenderer, kRendererLine, true>(context, entries, 4, consumed, 0)), 1u);
    EXPECT_EQ(consumed, 3u);
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback[0], &textured);
    EXPECT_EQ(m_Queue.nodes[0].rendererInstanceID, plain.GetInstanceID());
    EXPECT_EQ(m_Queue.nodes[0].callbackKind[1], 0x0Cu);

    EXPECT_EQ((FillStripQueue<LineRenderer, kRendererLine, false>(context, entries + 2, 1, consumed, 1)), 2u);
    EXPECT_EQ(m_Queue.nodes[1].rendererInstanceID, textured.GetInstanceID());
    EXPECT_EQ(m_Queue.nodes[1].drawCallback, &DrawLineRenderNode);
}

}  // namespace
