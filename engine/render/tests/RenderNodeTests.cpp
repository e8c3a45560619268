#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
class NodeTestRenderer : public BaseRenderer
{
public:
    explicit NodeTestRenderer(uint32_t kind = kRendererMesh) : BaseRenderer(kind) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        RenderNode& node = queue.nodes[context.nodeIndex];
        InitRenderNode(*this, node, context.lodFade);
        FillRenderNodeMaterialList(*this, *context.allocator, node);
        return context.nodeIndex;
    }
    int GetLayer() const override { return 5; }
    int GetMaterialCount() const override { return int(materials.size()); }
    InstanceID GetMaterialID(int index) const override { return materials[size_t(index)]; }

    std::vector<InstanceID> materials;
};

int s_NodeUpdateCalls = 0;
int s_NodeUpdateCount = 0;
uint32_t s_NodeUpdateCameraType = 0;

void RecordRendererUpdate(BaseRenderer* const*, int count, const RendererUpdateCameraData& data)
{
    ++s_NodeUpdateCalls;
    s_NodeUpdateCount = count;
    s_NodeUpdateCameraType = data.cameraType;
}

void InterpolateAtHeight(const LightProbeContext&, const Vector3f& position, int32_t& tetrahedron, SphericalHarmonicsL2& out)
{
    out.Get(0, 0) = position.y;
    tetrahedron = 17;
}
} // namespace

class RenderNodeTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        m_Queue.nodes.resize_initialized(4);
    }
    void TearDown() override
    {
        m_Queue.Clear();
        RenderShaderTest::TearDown();
    }
    RenderNodeFillContext Context(uint32_t index)
    {
        RenderNodeFillContext context;
        context.nodeIndex = index;
        context.allocator = &m_Buffer;
        context.lodFade = 0.25f;
        return context;
    }
    RenderNodeQueue m_Queue;
    PagedBuffer m_Buffer{m_Queue.pages};
};

TEST_F(RenderNodeTest, AFreshRendererHasTheDocumentedDefaults)
{
    NodeTestRenderer renderer(kRendererSprite);
    const RendererData& data = renderer.GetRendererData().rendererData;
    EXPECT_EQ(data.m_SortKey, 0x80008000u);
    EXPECT_EQ(renderer.GetSortingGroupID(0), 0xFFFFFu);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0u);
    EXPECT_EQ(data.m_RendererFlags, kRendererSprite | 0x40540u);
    EXPECT_EQ(data.lightmapIndex, 0xFFFF);
    EXPECT_EQ(data.lightmapIndexDynamic, 0xFFFF);
    EXPECT_EQ(data.renderingLayerMask, 1u);

    renderer.SetSortingGroupOrder(0x123);
    renderer.SetSortingGroupID(0x45, 0);
    EXPECT_EQ(renderer.GetSortingGroupOrder(), 0x123u);
    renderer.SetSortingGroupOrder(0x7);
    EXPECT_EQ(renderer.GetSortingGroupID(0), 0x45u);
    EXPECT_EQ(renderer.GetSortingWord(), (uint64_t(0x45007) << 32) | 0x80008000u);
}

TEST_F(RenderNodeTest, NodesCopyTheRendererAndResolveMaterials)
{
    Material* material = Track(Material::CreateMaterial(ShaderWithPasses("Test/Node", 1), 0));
    material->SetCustomRenderQueue(2450);
    CreateEmptySlotMaterial();
    Material* emptySlot = Track(Material::GetEmptySlotMaterial());
    NodeTestRenderer renderer;
    renderer.GetRendererData().transformType = 3;
    renderer.materials = {material->GetInstanceID(), 987654};
    ASSERT_EQ(renderer.FillRenderNode(m_Queue, Context(1)), 1u);
    const RenderNode& node = m_Queue.nodes[1];
    EXPECT_EQ(node.renderer, &renderer);
    EXPECT_EQ(node.layer, 5);
    EXPECT_FLOAT_EQ(node.lodFade, 0.25f);
    EXPECT_EQ(node.transformType, 3u);
    EXPECT_EQ(node.lightProbeProxyVolumeIndex, 0xFFFF);
    ASSERT_EQ(node.materialCount, 2);
    EXPECT_EQ(node.materials[0].sharedData, material->PeekSharedData());
    EXPECT_EQ(node.materials[0].customRenderQueue, 2450);
    // A material that resolves to nothing draws with the empty-slot material.
    ASSERT_NE(nullptr, emptySlot);
    EXPECT_EQ(node.materials[1].sharedData, emptySlot->PeekSharedData());
    EXPECT_EQ(node.materials[1].customRenderQueue, -1);
    int references = material->PeekSharedData()->GetRefCount();
    m_Queue.Clear();
    EXPECT_EQ(material->PeekSharedData()->GetRefCount(), references - 1);

    m_Queue.nodes.resize_initialized(1);
    NodeTestRenderer empty;
    empty.FillRenderNode(m_Queue, Context(0));
    EXPECT_EQ(m_Queue.nodes[0].materialCount, 0);
    EXPECT_EQ(m_Queue.nodes[0].materials, nullptr);
}

TEST_F(RenderNodeTest, SeveralPropertySheetsMakeAnArraySlot)
{
    ShaderPropertySheet* sheets[3];
    for (ShaderPropertySheet*& sheet : sheets)
    {
        sheet = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        sheet->SetFloat(1, 2.0f);
        sheet->ComputeHash();
    }
    RenderNode& node = m_Queue.nodes[0];
    BaseRenderer::FillRenderNodeCustomProperties(sheets, 3, m_Buffer, node);
    EXPECT_TRUE(node.customProperties.IsArray());
    EXPECT_EQ(node.customProperties.hashWord, 1u);
    ASSERT_EQ(node.customProperties.GetCount(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sheets[i]->GetRefCount(), 2);
        EXPECT_EQ(node.customProperties.GetEntries()[i].pointer, sheets[i]);
        EXPECT_EQ(node.customProperties.GetEntries()[i].hashWord & 1u, 0u);
    }
    RenderNode& single = m_Queue.nodes[1];
    BaseRenderer::FillRenderNodeCustomProperties(sheets, 1, m_Buffer, single);
    EXPECT_FALSE(single.customProperties.IsArray());
    EXPECT_EQ(single.customProperties.hashWord, sheets[0]->GetValuesHash() << 1);
    EXPECT_EQ(single.customProperties.layoutHash, sheets[0]->GetLayoutHash());
    m_Queue.Clear();
    for (ShaderPropertySheet* sheet : sheets)
    {
        EXPECT_EQ(sheet->GetRefCount(), 1);
        sheet->Release();
    }
}

TEST_F(RenderNodeTest, ProxyVolumeUsageWithoutAVolumeBlendsProbes)
{
    LightProbeContext probes;
    probes.interpolate = InterpolateAtHeight;
    NodeTestRenderer renderer;
    renderer.GetRendererData().worldBounds = AABB(Vector3f(0.0f, 3.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    renderer.GetRendererData().rendererData.m_RendererFlags |= kLightProbeUsageProxyVolume << kRendererLightProbeUsageShift;
    RenderNode& node = m_Queue.nodes[0];
    BaseRenderer::InitRenderNode(renderer, node, 1.0f);
    int32_t hint = -1;
    BaseRenderer::SetupNodeProbes(0, hint, 0xFFFF, probes, node);
    EXPECT_EQ(node.GetLightProbeUsage(), kLightProbeUsageBlendProbes);
    EXPECT_FLOAT_EQ(node.lightProbeSH.Get(0, 0), 3.0f);
    EXPECT_EQ(hint, 17);
    // With a volume the node keeps its usage and is not interpolated.
    RenderNode& withVolume = m_Queue.nodes[1];
    BaseRenderer::InitRenderNode(renderer, withVolume, 1.0f);
    hint = -1;
    BaseRenderer::SetupNodeProbes(0, hint, 2, probes, withVolume);
    EXPECT_EQ(withVolume.GetLightProbeUsage(), kLightProbeUsageProxyVolume);
    EXPECT_EQ(withVolume.lightProbeProxyVolumeIndex, 2);
    EXPECT_EQ(hint, -1);
}

TEST_F(RenderNodeTest, LightingModeTable)
{
    struct Case
    {
        uint16_t lightmap, dynamicLightmap;
        uint32_t usage;
        uint8_t kindByte;
        bool tetrahedra, allowWithLightmaps;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 1, 0, true, true, kNodeLightingBakedLightmap},       // a real-time lightmap wins
        {0xFFFF, 0xFFFF, 4, 0, false, false, kNodeLightingExplicitProbeIndex},
        {0, 0xFFFF, 1, 2, true, true, kNodeLightingLightmapAndProbes},
        {0xFFFF, 0xFFFF, 1, 2, true, true, kNodeLightingProbes},
        {0, 0xFFFF, 1, 0, true, true, kNodeLightingBakedLightmap},
        {0xFFFF, 0xFFFF, 1, 0, true, false, kNodeLightingProbes},
        {0xFFFF, 0xFFFF, 1, 0, false, false, kNodeLightingNone},
    };
    for (const Case& c : cases)
    {
        RenderNode node;
        node.rendererData.lightmapIndex = c.lightmap;
        node.rendererData.lightmapIndexDynamic = c.dynamicLightmap;
        node.rendererData.m_RendererFlags = c.usage << kRendererLightProbeUsageShift;
        node.kindByte = c.kindByte;
        NodeLightingContext context{c.tetrahedra, c.tetrahedra};
        EXPECT_EQ(GetNodeLightingMode(context, node, c.allowWithLightmaps), c.expected) << c.usage << " " << c.lightmap;
    }
}

TEST_F(RenderNodeTest, QueueUpdateReachesItsKindOnlyWithACurrentCamera)
{
    GetRendererUpdateCallbacks(kRendererLine).RegisterCallback(RecordRendererUpdate);
    s_NodeUpdateCalls = 0;
    NodeTestRenderer line(kRendererLine);
    line.QueueUpdate();
    EXPECT_EQ(s_NodeUpdateCalls, 0);

    GameObject* gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
    Camera* camera = gameObject->QueryComponent<Camera>();
    camera->SetCameraType(4);
    SetCurrentCamera(camera);
    line.QueueUpdate();
    EXPECT_EQ(s_NodeUpdateCalls, 1);
    EXPECT_EQ(s_NodeUpdateCount, 1);
    EXPECT_EQ(s_NodeUpdateCameraType, 4u);
    NodeTestRenderer mesh(kRendererMesh);
    mesh.QueueUpdate();
    EXPECT_EQ(s_NodeUpdateCalls, 1);

    VisibleRenderersByKind visible;
    BaseRenderer* lines[2] = {&line, &line};
    visible.renderers[kRendererLine] = lines;
    visible.counts[kRendererLine] = 2;
    InvokeRendererUpdateCallbacks(visible, RendererUpdateCameraData::FromCamera(*camera, camera->GetWorldToCameraMatrix()));
    EXPECT_EQ(s_NodeUpdateCalls, 2);
    EXPECT_EQ(s_NodeUpdateCount, 2);
    SetCurrentCamera(nullptr);
    DestroyObjectHighLevel(gameObject);
    GetRendererUpdateCallbacks(kRendererLine).UnregisterCallback(RecordRendererUpdate);
}

struct NodeReadingJob
{
    const RenderNodeQueue* queue;
    size_t nodesSeen;
};

void CountQueueNodes(void* userData)
{
    NodeReadingJob* job = static_cast<NodeReadingJob*>(userData);
    job->nodesSeen = job->queue->nodes.size();
}

TEST_F(RenderNodeTest, ClearingWaitsForTheJobsReadingTheNodes)
{
    const bool ownQueue = GetJobQueue() == nullptr;
    if (ownQueue)
        InitializeJobQueuesWithWorkers(2);
    NodeReadingJob jobs[3] = {{&m_Queue, 0}, {&m_Queue, 0}, {&m_Queue, 0}};
    for (NodeReadingJob& job : jobs)
    {
        JobFence fence;
        ScheduleJob(fence, CountQueueNodes, &job);
        m_Queue.AddPendingFence(fence);
    }
    m_Queue.AddPendingFence(JobFence());
    EXPECT_EQ(3u, m_Queue.pendingFences.size()) << "an empty fence is not kept";
    m_Queue.Clear();
    EXPECT_FALSE(m_Queue.HasPendingFences());
    EXPECT_TRUE(m_Queue.nodes.empty());
    for (const NodeReadingJob& job : jobs)
        EXPECT_EQ(4u, job.nodesSeen) << "every job ran before the nodes went";
    if (ownQueue)
        ShutdownJobQueues();
}

