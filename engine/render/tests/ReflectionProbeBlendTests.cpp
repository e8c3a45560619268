#include <gtest/gtest.h>
#include <cstring>
#include <iterator>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/probes/ReflectionProbeCulling.h"
#include "engine/render/probes/ReflectionProbes.h"

namespace
{
AABB Box(float cx, float cy, float cz, float e)
{
    return AABB(Vector3f(cx, cy, cz), Vector3f(e, e, e));
}

// Two or three probes as the probe data holds them: GPU records and bounds side by side.
struct ProbeTable
{
    std::vector<ProbeGPUData> gpu;
    std::vector<AABB> bounds;

    uint64_t Add(const AABB& box, int32_t importance, TextureID texture, bool boxProjection = false)
    {
        ProbeGPUData& data = gpu.emplace_back();
        data.textureID = texture;
        data.importance = importance;
        data.hdrDecodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        data.probeToWorld.SetTranslate(box.GetCenter());
        data.boxProjection = boxProjection ? 1 : 0;
        bounds.push_back(box);
        return gpu.size() - 1;
    }
};

struct BlendResult
{
    float floats[kProbeBlendFloats];
    TextureID Texture(int block) const
    {
        TextureID id;
        std::memcpy(&id, &floats[block * kProbeBlendBlockFloats + 6], sizeof(id));
        return id;
    }
    float Factor() const { return floats[30]; }
};

BlendResult Choose(const ProbeTable& table, const ReflectionProbeBlendRenderer& renderer, const std::vector<ReflectionProbeCandidate>& candidates)
{
    float defaults[kProbeBlendFloats];
    for (int i = 0; i < kProbeBlendFloats; ++i)
        defaults[i] = -7.0f;
    BlendResult result;
    ReflectionProbeBlend::Choose(defaults, table.gpu.data(), table.bounds.data(), renderer, candidates.data(), candidates.size(), result.floats);
    return result;
}

ReflectionProbeBlendRenderer ProbeUser(const AABB& bounds, int32_t usage)
{
    ReflectionProbeBlendRenderer renderer;
    renderer.bounds = bounds;
    renderer.usage = usage;
    return renderer;
}
} // namespace

TEST(ReflectionProbeBlendTest, OverlapVolumeIsAtLeastTinyAndMinusOneWithoutContact)
{
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::OverlapVolume(Box(0, 0, 0, 1), Box(1, 0, 0, 1)), 4.0f);
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::OverlapVolume(Box(0, 0, 0, 1), Box(2, 0, 0, 1)), 0.00001f);
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::OverlapVolume(Box(0, 0, 0, 1), Box(3, 0, 0, 1)), -1.0f);
}

TEST(ReflectionProbeBlendTest, ARendererInsideOneProbeBlendsByUsage)
{
    ProbeTable table;
    table.Add(Box(0, 0, 0, 10), 1, 11);
    const AABB renderer = Box(0, 0, 0, 1);
    const std::vector<ReflectionProbeCandidate> candidates = {{0, 0.0f, 1}};
    BlendResult blend = Choose(table, ProbeUser(renderer, kProbeUsageBlendProbes), candidates);
    EXPECT_EQ(blend.Texture(0), 11u);
    EXPECT_FLOAT_EQ(blend.Factor(), 1.0f);
    // The missing second probe comes from the defaults.
    EXPECT_FLOAT_EQ(blend.floats[kProbeBlendBlockFloats], -7.0f);

    // With the sky: the share of the renderer the probe covers (w0 / v), here all of it.
    blend = Choose(table, ProbeUser(renderer, kProbeUsageBlendProbesAndSkybox), candidates);
    EXPECT_FLOAT_EQ(blend.Factor(), 1.0f);
    blend = Choose(table, ProbeUser(Box(10, 0, 0, 1), kProbeUsageBlendProbesAndSkybox), candidates);
    EXPECT_FLOAT_EQ(blend.Factor(), 0.5f);
}

TEST(ReflectionProbeBlendTest, ProbesAreOrderedByImportanceThenWeightThenNearness)
{
    ProbeTable table;
    const uint64_t far = table.Add(Box(4, 0, 0, 5), 1, 21);
    const uint64_t near = table.Add(Box(-3, 0, 0, 5), 1, 22);
    const AABB renderer = Box(0, 0, 0, 1);
    // Equal importance and equal overlap: the nearer centre first.
    BlendResult blend = Choose(table, ProbeUser(renderer, kProbeUsageBlendProbes), {{far, 0, 1}, {near, 0, 1}});
    EXPECT_EQ(blend.Texture(0), 22u);
    EXPECT_EQ(blend.Texture(1), 21u);

    // A more important probe wins whatever the overlap.
    const uint64_t important = table.Add(Box(2, 0, 0, 1.5f), 5, 23);
    blend = Choose(table, ProbeUser(renderer, kProbeUsageBlendProbes), {{far, 0, 1}, {near, 0, 1}, {important, 0, 5}});
    EXPECT_EQ(blend.Texture(0), 23u);
    EXPECT_EQ(blend.Texture(1), 22u);
    // imp1 < imp0: w0 / v.
    EXPECT_FLOAT_EQ(blend.Factor(), ReflectionProbeBlend::OverlapVolume(renderer, table.bounds[important]) / 8.0f);

    // No probe touching the renderer: the whole default block.
    blend = Choose(table, ProbeUser(Box(100, 0, 0, 1), kProbeUsageBlendProbes), {{far, 0, 1}});
    EXPECT_FLOAT_EQ(blend.Factor(), -7.0f);
}

TEST(ReflectionProbeBlendTest, AnOverrideProbeIsTakenAloneWithFactorOne)
{
    ProbeTable table;
    table.Add(Box(0, 0, 0, 10), 1, 31);
    const uint64_t anchored = table.Add(Box(50, 0, 0, 1), 2, 32);
    ReflectionProbeBlendRenderer renderer = ProbeUser(Box(0, 0, 0, 1), kProbeUsageBlendProbesAndSkybox);
    renderer.overrideWord = (2u << 16) | uint32_t(anchored);
    const BlendResult blend = Choose(table, renderer, {{0, 0, 1}});
    EXPECT_EQ(blend.Texture(0), 32u);
    EXPECT_FLOAT_EQ(blend.Factor(), 1.0f);
    EXPECT_FLOAT_EQ(blend.floats[kProbeBlendBlockFloats], -7.0f);
}

TEST(ReflectionProbeBlendTest, BlendFactorCases)
{
    const AABB renderer = Box(0, 0, 0, 1);   // volume 8
    // Equal importance, box0 inside box1: w0 / v.
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::BlendFactor(1, Box(0, 0, 0, 2), 1, Box(0, 0, 0, 4), renderer, 1, 4, 8), 0.5f);
    // Neither inside the other: w0 / (w0 + w1).
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::BlendFactor(1, Box(-2, 0, 0, 2), 1, Box(2, 0, 0, 2), renderer, 1, 3, 1), 0.75f);
    // box1 inside box0, or a more important second probe: 1 - w1 / v.
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::BlendFactor(1, Box(0, 0, 0, 4), 1, Box(0, 0, 0, 2), renderer, 1, 8, 2), 0.75f);
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::BlendFactor(1, Box(0, 0, 0, 4), 3, Box(5, 0, 0, 2), renderer, 1, 8, 6), 0.25f);
    // A degenerate renderer divides by the floor volume, not by zero.
    EXPECT_FLOAT_EQ(ReflectionProbeBlend::BlendFactor(1, Box(0, 0, 0, 4), -1, Box(0, 0, 0, 0), Box(0, 0, 0, 0), 2, 0.00001f, 0), 1.0f);
}

TEST(ReflectionProbeBlendTest, BoxProjectedProbesGrowToHoldTheRenderer)
{
    ProbeTable table;
    table.Add(Box(0, 0, 0, 2), 1, 41, true);
    const BlendResult blend = Choose(table, ProbeUser(Box(2, 0, 0, 1), kProbeUsageBlendProbes), {{0, 0, 1}});
    // -2..3 on x, -2..2 elsewhere.
    EXPECT_FLOAT_EQ(blend.floats[0], 0.5f);
    EXPECT_FLOAT_EQ(blend.floats[3], 2.5f);
    EXPECT_FLOAT_EQ(blend.floats[4], 2.0f);
    EXPECT_FLOAT_EQ(blend.floats[14], 1.0f);
}

TEST(ReflectionProbeBlendTest, ProbeSetRecordsAreFoundByKeyAndCounted)
{
    ReflectionProbeSetRecord records[2];
    records[0].count = 3;
    records[1].count = 4;
    records[1].key[2] = 9;
    const int32_t key[4] = {0, 0, 9, 0};
    EXPECT_EQ(ReflectionProbeBlend::FindByKey(records, 2, key), &records[1]);
    const int32_t missing[4] = {1, 0, 0, 0};
    EXPECT_EQ(ReflectionProbeBlend::FindByKey(records, 2, missing), nullptr);
    EXPECT_EQ(ReflectionProbeBlend::TotalCount(records, 2), 7);
}

class ReflectionProbeAnchorTest : public testing::Test
{
protected:
    void SetUp() override { CreateReflectionProbes(); }
    void TearDown() override
    {
        // Children (made later) first: destroying a parent takes its children along.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectHighLevel(*it);
        DestroyReflectionProbes();
    }
    GameObject& Make(const char* name, std::initializer_list<const char*> components = {"Transform"})
    {
        GameObject* gameObject = CreateGameObject(name, components);
        m_GameObjects.push_back(gameObject);
        return *gameObject;
    }
    static ReflectionProbeAnchorManager& Anchors() { return *ReflectionProbeAnchorManager::Get(); }
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(ReflectionProbeAnchorTest, ASharedAnchorLivesUntilItsLastRendererLetsGo)
{
    Transform& anchor = *Make("Anchor").GetTransform();
    anchor.SetPosition(Vector3f(1, 2, 3));
    const InstanceID id = anchor.GetInstanceID();
    Anchors().AddAnchor(id);
    Anchors().AddAnchor(id);
    EXPECT_EQ(Anchors().GetAnchorPosition(id), Vector3f(1, 2, 3));
    Anchors().RemoveAnchor(id);
    EXPECT_TRUE(ReflectionProbeAnchorManager::HasAnchor(id));
    Anchors().RemoveAnchor(id);
    EXPECT_FALSE(ReflectionProbeAnchorManager::HasAnchor(id));
    // ID 0 means no anchor at all.
    Anchors().AddAnchor(0);
    EXPECT_FALSE(ReflectionProbeAnchorManager::HasAnchor(0));
}

TEST_F(ReflectionProbeAnchorTest, MovedAndReparentedAnchorsAreFollowedAtTheNextUpdate)
{
    Transform& parent = *Make("Parent").GetTransform();
    Transform& anchor = *Make("Anchor").GetTransform();
    const InstanceID id = anchor.GetInstanceID();
    Anchors().AddAnchor(id);
    anchor.SetPosition(Vector3f(5, 0, 0));
    Anchors().Update();
    EXPECT_EQ(Anchors().GetAnchorPosition(id), Vector3f(5, 0, 0));

    parent.SetPosition(Vector3f(0, 10, 0));
    anchor.SetParent(&parent, true);
    EXPECT_EQ(Anchors().FindEntry(id)->pending, 1u);
    Anchors().Update();
    EXPECT_EQ(Anchors().FindEntry(id)->pending, 0u);
    EXPECT_EQ(Anchors().GetAnchorPosition(id), anchor.GetPosition());
    // Still followed in its new hierarchy.
    parent.SetPosition(Vector3f(0, 20, 0));
    Anchors().Update();
    EXPECT_EQ(Anchors().GetAnchorPosition(id), anchor.GetPosition());
    Anchors().RemoveAnchor(id);
}

TEST_F(ReflectionProbeAnchorTest, AnAnchorNotLoadedYetResolvesAtTheFirstUpdateAfterItLoads)
{
    const InstanceID id = 424242;
    ASSERT_EQ(FindRegisteredObject(id), nullptr);
    Anchors().AddAnchor(id);
    EXPECT_EQ(Anchors().FindEntry(id)->pending, 1u);
    EXPECT_EQ(Anchors().GetPendingCount(), 1u);
    Anchors().Update();
    EXPECT_EQ(Anchors().FindEntry(id)->pending, 1u);

    Object* loaded = ProduceObject(TypeOf<Transform>(), TypeOf<Transform>(), id, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(loaded, nullptr);
    // Registered but not awake yet: still waiting.
    Anchors().Update();
    EXPECT_EQ(Anchors().FindEntry(id)->pending, 1u);
    loaded->AwakeAfterLoad(kAwakeAfterLoad);
    Anchors().Update();
    EXPECT_EQ(Anchors().FindEntry(id)->pending, 0u);
    EXPECT_EQ(Anchors().GetPendingCount(), 0u);
    Anchors().RemoveAnchor(id);
    DestroyObject(loaded);
}

TEST_F(ReflectionProbeAnchorTest, ProbeBoxesComeFromTheNodeTheAnchorOrTheAnchoredProbe)
{
    const AABB node = Box(1, 1, 1, 2);
    AABB box;
    int16_t index = 0, importance = 0;
    Anchors().GetProbeBox(0, node, box, index, importance);
    EXPECT_EQ(box, node);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);

    Transform& plain = *Make("Plain").GetTransform();
    plain.SetPosition(Vector3f(9, 0, 0));
    Anchors().AddAnchor(plain.GetInstanceID());
    Anchors().GetProbeBox(plain.GetInstanceID(), node, box, index, importance);
    EXPECT_EQ(box, AABB(Vector3f(9, 0, 0), node.GetExtent()));
    EXPECT_EQ(index, -1);

    GameObject& probeObject = Make("Probe", {"Transform", "ReflectionProbe"});
    Make("Other", {"Transform", "ReflectionProbe"});
    ReflectionProbe& probe = *probeObject.QueryComponent<ReflectionProbe>();
    probe.SetImportance(6);
    GetReflectionProbes().Update();
    const InstanceID anchor = probeObject.GetTransform()->GetInstanceID();
    Anchors().AddAnchor(anchor);
    Anchors().GetProbeBox(anchor, node, box, index, importance);
    EXPECT_EQ(box, node);
    EXPECT_EQ(index, probe.m_ProbeDataIndex);
    EXPECT_EQ(importance, 6);
    Anchors().RemoveAnchor(anchor);
    Anchors().RemoveAnchor(plain.GetInstanceID());
}

TEST(ReflectionProbeCullingTest, OnlyProbesInsideTheCameraPlanesAreKeptInCandidateOrder)
{
    ProbeDataSet data;
    // Probes along x; the camera keeps -5 <= x <= 5.
    for (float x : {-20.0f, -4.0f, 0.0f, 4.0f, 30.0f})
    {
        ProbeGPUData& gpu = data.gpu.emplace_back();
        gpu.probeToWorld.SetTranslate(Vector3f(x, 0, 0));
        data.bounds.push_back(Box(x, 0, 0, 1));
    }
    CullingParameters parameters;
    parameters.planeCount = 2;
    parameters.planes[0] = Plane(Vector3f(1, 0, 0), 5.0f);
    parameters.planes[1] = Plane(Vector3f(-1, 0, 0), 5.0f);
    const uint32_t candidates[] = {4, 3, 2, 1, 0};
    uint32_t visible[5] = {};
    size_t visibleCount = 99;
    // Inline without a job queue (when none runs yet), then through the queue's jobs.
    const bool ownQueue = GetJobQueue() == nullptr;
    for (bool withQueue : {false, true})
    {
        if (!withQueue && !ownQueue)
            continue;
        if (withQueue && ownQueue)
            InitializeJobQueuesWithWorkers(2);
        visibleCount = 99;
        JobFence fence;
        ScheduleReflectionProbeCullingJob(fence, JobFence(), parameters, data, candidates, 5, visible, &visibleCount);
        SyncFence(fence);
        if (withQueue && ownQueue)
            ShutdownJobQueues();
        ASSERT_EQ(visibleCount, 3u) << withQueue;
        EXPECT_EQ(visible[0], 3u);
        EXPECT_EQ(visible[1], 2u);
        EXPECT_EQ(visible[2], 1u);
    }

    dynamic_array<VisibleReflectionProbe> copied;
    const uint32_t marked[] = {2};
    CopyVisibleReflectionProbes(copied, data, visible, visibleCount, marked, 1);
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[1].index, 2u);
    EXPECT_EQ(copied[1].marked, 1);
    EXPECT_EQ(copied[0].marked, 0);
    EXPECT_EQ(copied[0].bounds, Box(4, 0, 0, 1));
}

TEST(ReflectionProbeAssignmentTest, NodesBlendTouchingVisibleProbesOrTheirAnchoredProbeAlone)
{
    ReflectionProbeSnapshot snapshot;
    for (int i = 0; i < 3; ++i)
    {
        ProbeGPUData& gpu = snapshot.gpu.emplace_back();
        gpu.textureID = 100 + i;
        gpu.importance = 1;
        gpu.probeToWorld.SetTranslate(Vector3f(10.0f * i, 0, 0));
        snapshot.bounds.push_back(Box(10.0f * i, 0, 0, 2));
    }
    snapshot.defaults[0].textureID = 55;
    // The camera sees probes 0 and 2.
    dynamic_array<VisibleReflectionProbe> visible;
    for (uint64_t index : {0u, 2u})
    {
        VisibleReflectionProbe& probe = visible.emplace_back();
        probe.probe = snapshot.gpu[index];
        probe.bounds = snapshot.bounds[index];
        probe.index = index;
    }
    struct Case
    {
        const char* what;
        uint32_t usage;
        AABB box;
        int16_t anchoredProbe;
        TextureID texture;
    };
    const Case cases[] = {
        {"no probe usage", 0, Box(0, 0, 0, 1), -1, 55},
        {"touches visible probe 0", 1, Box(0, 0, 0, 1), -1, 100},
        {"touches only the unseen probe 1", 1, Box(10, 0, 0, 1), -1, 55},
        {"anchored to the unseen probe 1", 1, Box(0, 0, 0, 1), 1, 101},
        // An anchored probe the camera does not see falls back to the touching visible probes.
        {"anchored to the unseen probe 1, touching none", 1, Box(10, 0, 0, 1), 1, 55},
        {"anchored to the visible probe 2, touching probe 0", 1, Box(0, 0, 0, 1), 2, 102},
        {"anchored past the snapshot", 1, Box(0, 0, 0, 1), 9, 55},
    };
    RenderNodeQueue queue;
    for (const Case& c : cases)
    {
        RenderNode& node = queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = c.usage << kRendererReflectionProbeUsageShift;
        node.reflectionProbeBox = c.box;
        node.reflectionProbeIndex = c.anchoredProbe;
        node.reflectionProbeImportance = 4;
    }
    ReflectionProbeAssignments assignments;
    PerObjectProbeIndices lists;
    AssignReflectionProbes(queue, visible, lists, assignments);
    // The lists name the visible probes; the anchored visible probe is listed alone.
    ASSERT_EQ(lists.offsets.size(), std::size(cases) + 1);
    EXPECT_EQ(lists.offsets[2] - lists.offsets[1], 1);
    EXPECT_EQ(lists.offsets[6] - lists.offsets[5], 1);
    EXPECT_EQ(lists.entries[size_t(lists.offsets[5])], 1);
    float defaults[kProbeBlendFloats];
    FillDefaultReflectionBlock(snapshot.defaults, defaults);
    BlendResult defaultBlock;
    std::memcpy(defaultBlock.floats, defaults, sizeof(defaults));
    EXPECT_EQ(defaultBlock.Texture(0), 55);
    EXPECT_EQ(defaultBlock.Factor(), 1.0f);
    for (uint32_t i = 0; i < std::size(cases); ++i)
    {
        BlendResult result;
        GetNodeReflectionData(defaults, snapshot, assignments, queue.nodes[i], i, result.floats);
        EXPECT_EQ(result.Texture(0), cases[i].texture) << cases[i].what;
        EXPECT_EQ(result.Factor(), 1.0f) << cases[i].what;
    }
    EXPECT_EQ(assignments.ranges[0].count, 0u);
    EXPECT_EQ(assignments.ranges[2].count, 0u);
}

TEST_F(ReflectionProbeAnchorTest, TheSharedSceneCopiesTheVisibleProbesAndTheProbeDataWithoutAJobQueue)
{
    if (GetJobQueue() != nullptr)
        GTEST_SKIP() << "another test left a job queue running";
    Make("ProbeA", {"Transform", "ReflectionProbe"});
    Make("ProbeB", {"Transform", "ReflectionProbe"});
    GetReflectionProbes().Update();
    CullResults results;
    results.sceneCullingParameters.cullReflectionProbes = true;
    CullScene(results);
    ASSERT_EQ(results.visibleReflectionProbes.size(), 2u);
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    EXPECT_EQ(scene->visibleReflectionProbes.size(), 2u);
    EXPECT_EQ(scene->reflectionProbes.gpu.size(), 2u);
    EXPECT_EQ(scene->reflectionProbes.bounds.size(), 2u);
    EXPECT_EQ(scene->reflectionProbes.defaults[1].textureID, GetReflectionProbes().GetDefaultProbeData(1).textureID);
    EXPECT_EQ(scene->reflectionProbeAssignments.ranges.size(), scene->queue.nodes.size());
}
