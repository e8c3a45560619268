#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <set>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// Kinds no renderer of the engine uses: one with fills registered by the test, one without.
constexpr uint32_t kFilledKind = 9;
constexpr uint32_t kUnregisteredKind = 10;

class QueuedRenderer : public BaseRenderer
{
public:
    explicit QueuedRenderer(uint32_t kind) : BaseRenderer(kind) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        ++fills;
        filledOnMainThread = CurrentThread::IsMainThread();
        seenProbes = context.lightProbes;
        InitRenderNode(*this, queue.nodes[context.nodeIndex], context.lodFade);
        return context.nodeIndex;
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }

    bool deferInJobs = false;
    std::atomic<int> fills{0};
    bool filledOnMainThread = false;
    const LightProbeContext* seenProbes = nullptr;
};

void FillOne(RenderNodeQueueJobState& state)
{
    QueuedRenderer& renderer = static_cast<QueuedRenderer&>(*state.CurrentNode().renderer);
    BaseRenderer::InitRenderNode(renderer, state.queue->nodes[state.outputIndex++], 0.0f);
}

void JobFill(RenderNodeQueueJobState& state)
{
    for (; state.cursor < state.end && state.CurrentNode().renderer->GetRendererKind() == kFilledKind; ++state.cursor)
    {
        if ((state.CurrentNode().flags & kSceneNodeDisabled) != 0)
            continue;
        if (static_cast<QueuedRenderer&>(*state.CurrentNode().renderer).deferInJobs)
            DeferRenderNodeToMainThread(state);
        else
            FillOne(state);
    }
}

void MainFill(RenderNodeQueueJobState& state)
{
    FillOne(state);
    ++state.cursor;
}

uint32_t AddProjectorNode(RenderNodeQueue& queue, uint32_t nextIndex, void*)
{
    queue.nodes[nextIndex] = RenderNode();
    return 1;
}

void UseQueueWorkers(int workers)
{
    StopJobQueueWorkers();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(workers);
}

struct QueueLists
{
    std::vector<std::unique_ptr<QueuedRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<int32_t> visible;
    IndexList lists[kSceneNodeListCount] = {};
    SceneNodeListView views[kSceneNodeListCount] = {};

    QueuedRenderer& Add(uint32_t kind)
    {
        renderers.push_back(std::make_unique<QueuedRenderer>(kind));
        SceneNode node;
        node.renderer = renderers.back().get();
        nodes.push_back(node);
        visible.push_back(int32_t(nodes.size()) - 1);
        return *renderers.back();
    }
    // Everything visible in list 1.
    void Publish()
    {
        lists[1] = IndexList{visible.data(), int32_t(visible.size())};
        views[1] = SceneNodeListView{nodes.data(), nullptr, int32_t(nodes.size())};
    }
    bool Fill(RenderNodeQueue& queue, uint32_t flags = 0, const RenderNodeProviders* providers = nullptr)
    {
        Publish();
        return FinishRenderNodeQueue(PrepareRenderNodeQueue(queue, lists, views, nullptr, 0, flags, nullptr, nullptr, providers), nullptr);
    }
};
} // namespace

class RenderNodeQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UseQueueWorkers(0);
        RegisterRenderNodeCallbacks(kFilledKind, &MainFill, &JobFill);
    }
    void TearDown() override
    {
        RegisterRenderNodeCallbacks(kFilledKind, nullptr, nullptr);
        StopJobQueueWorkers();
        ShutdownJobQueues();
    }
};

TEST_F(RenderNodeQueueTest, NodesGetLightProbeDataOnlyWhenThePreparationAsksForIt)
{
    QueueLists lists;
    QueuedRenderer& renderer = lists.Add(kUnregisteredKind);
    lists.Publish();
    LightProbeContext probes;
    for (uint32_t flags : {0u, uint32_t(kRenderNodeQueueLightmapData)})
    {
        RenderNodeQueue queue(kMemTempJobAlloc);
        EXPECT_EQ(queue.nodes.get_memory_label(), kMemTempJobAlloc);
        renderer.seenProbes = nullptr;
        FinishRenderNodeQueue(PrepareRenderNodeQueue(queue, lists.lists, lists.views, nullptr, 0, flags, nullptr, &probes), nullptr);
        EXPECT_EQ(renderer.seenProbes, flags != 0 ? &probes : nullptr) << flags;
    }
}

TEST_F(RenderNodeQueueTest, NothingVisibleLeavesTheQueueAlone)
{
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(2);
    queue.preparedCount = 2;
    QueueLists lists;
    lists.Publish();
    EXPECT_EQ(PrepareRenderNodeQueue(queue, lists.lists, lists.views, nullptr, 0, kRenderNodeQueueProjectors, nullptr), nullptr);
    EXPECT_FALSE(FinishRenderNodeQueue(nullptr, nullptr));
    EXPECT_EQ(queue.nodes.size(), 2u);
    EXPECT_EQ(queue.preparedCount, 2u);
    queue.nodes.clear();
}

TEST_F(RenderNodeQueueTest, NodesDeferredByAJobEndContiguousWithEveryRendererOnce)
{
    for (int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        UseQueueWorkers(workers);
        QueueLists lists;
        // 300 nodes make three jobs of 100 with workers: the first defers all of its nodes, the
        // second a few, leaving gaps the combine fills from the last job.
        for (int i = 0; i < 300; ++i)
            lists.Add(kFilledKind).deferInJobs = i < 100 || (i >= 150 && i < 160);
        RenderNodeQueue queue;
        EXPECT_TRUE(lists.Fill(queue));
        ASSERT_EQ(queue.preparedCount, 300u);
        ASSERT_EQ(queue.nodes.size(), 300u);
        std::set<const BaseRenderer*> seen;
        for (const RenderNode& node : queue.nodes)
            seen.insert(node.renderer);
        EXPECT_EQ(seen.size(), 300u);
        EXPECT_EQ(seen.count(nullptr), 0u);
    }
}

TEST_F(RenderNodeQueueTest, UnregisteredKindsFillOnTheMainThreadAndDisabledNodesNotAtAll)
{
    UseQueueWorkers(3);
    QueueLists lists;
    std::vector<QueuedRenderer*> plain;
    for (int i = 0; i < 200; ++i)
        plain.push_back(&lists.Add(kUnregisteredKind));
    QueuedRenderer& disabledPlain = lists.Add(kUnregisteredKind);
    QueuedRenderer& disabledFilled = lists.Add(kFilledKind);
    disabledFilled.deferInJobs = true;
    lists.nodes[200].flags |= kSceneNodeDisabled;
    lists.nodes[201].flags |= kSceneNodeDisabled;
    RenderNodeQueue queue;
    lists.Fill(queue);
    EXPECT_EQ(queue.nodes.size(), 200u);
    for (QueuedRenderer* renderer : plain)
    {
        EXPECT_EQ(renderer->fills.load(), 1);
        EXPECT_TRUE(renderer->filledOnMainThread);
    }
    EXPECT_EQ(disabledPlain.fills.load(), 0);
    for (const RenderNode& node : queue.nodes)
        EXPECT_NE(node.renderer, &disabledFilled);
}

// The results' providers are the projectors enabled at the cull: one disabled since adds nothing,
// and a new one waits for the next cull.
TEST_F(RenderNodeQueueTest, ProjectorsAddExtraNodesOnlyWhenAsked)
{
    int first = 1, second = 2;
    AddRenderNodeProjector(&AddProjectorNode, &first);
    AddRenderNodeProjector(&AddProjectorNode, &second);
    RenderNodeProviders providers;
    CollectRenderNodeProjectors(providers);
    RemoveRenderNodeProjector(&AddProjectorNode, &second);
    int later = 3;
    AddRenderNodeProjector(&AddProjectorNode, &later);
    QueueLists lists;
    lists.Add(kFilledKind);
    lists.Add(kFilledKind);
    RenderNodeQueue plain;
    lists.Fill(plain, 0, &providers);
    EXPECT_EQ(plain.extraCount, 0u);
    EXPECT_EQ(plain.nodes.size(), 2u);
    RenderNodeQueue projected;
    lists.Fill(projected, kRenderNodeQueueProjectors, &providers);
    EXPECT_EQ(projected.preparedCount, 2u);
    EXPECT_EQ(projected.extraCount, 1u);
    EXPECT_EQ(projected.nodes.size(), 3u);
    ReleaseRenderNodeProviders(providers);
    EXPECT_TRUE(providers.empty());
    RemoveRenderNodeProjector(&AddProjectorNode, &first);
    RemoveRenderNodeProjector(&AddProjectorNode, &later);
    EXPECT_EQ(GetRenderNodeProjectorCount(), 0u);
}

TEST_F(RenderNodeQueueTest, ClearReleasesEveryEntryOfAPerMaterialSheetArray)
{
    ShaderPropertySheet* first = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ShaderPropertySheet* second = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ShaderPropertySheet* sheets[3] = {first, second, second};
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    PagedBuffer allocator(queue.pages);
    BaseRenderer::FillRenderNodeCustomProperties(sheets, 3, allocator, queue.nodes[0]);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(second->GetRefCount(), 3);
    queue.preparedCount = 1;
    queue.Clear(true);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_TRUE(queue.nodes.empty());
    EXPECT_EQ(queue.preparedCount, 0u);
    first->Release();
    second->Release();
}
