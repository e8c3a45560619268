#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/tests/RendererTestSupport.h"

namespace
{
void AddProbeData(ProbeDataSet& data, float x)
{
    ProbeGPUData& gpu = data.gpu.emplace_back();
    gpu.probeToWorld.SetTranslate(Vector3f(x, 0, 0));
    gpu.probeInstanceID = int32_t(100 + x);
    data.bounds.push_back(AABB(Vector3f(x, 0, 0), Vector3f(1, 1, 1)));
}
} // namespace

TEST(WiringProbeCulling, CullSceneCopiesOnlyTheProbesInsideTheCameraPlanesAndForgetsThemNextCull)
{
    StopJobQueueWorkers();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(1);
    CreateReflectionProbes();
    ProbeDataSet& data = GetReflectionProbes().GetProbeData();
    for (float x : {-20.0f, 0.0f, 4.0f, 30.0f})
        AddProbeData(data, x);

    CullResults results;
    CullingParameters& parameters = results.cullingParameters;
    parameters.planeCount = 2;
    parameters.planes[0] = Plane(Vector3f(1, 0, 0), 5.0f);
    parameters.planes[1] = Plane(Vector3f(-1, 0, 0), 5.0f);
    CullScene(results);
    EXPECT_TRUE(results.visibleReflectionProbes.empty()) << "a cull that does not ask for probes gets none";
    results.sceneCullingParameters.cullReflectionProbes = true;
    CullScene(results);
    ASSERT_EQ(results.visibleReflectionProbes.size(), 2u);
    EXPECT_EQ(results.visibleReflectionProbes[0].index, 1u);
    EXPECT_EQ(results.visibleReflectionProbes[1].index, 2u);
    EXPECT_EQ(results.visibleReflectionProbes[1].probe.probeInstanceID, 104);

    // Only the probes of the scenes the cull sees are candidates.
    data.gpu[1].sceneCullingMask = 1;
    results.sceneCullingParameters.sceneMask = 2;
    CullScene(results);
    ASSERT_EQ(results.visibleReflectionProbes.size(), 1u);
    EXPECT_EQ(results.visibleReflectionProbes[0].index, 2u);
    results.sceneCullingParameters.sceneMask = ~uint64_t(0);

    // A camera seeing none of them must not keep the last cull's probes.
    parameters.planes[0] = Plane(Vector3f(1, 0, 0), 100.0f);
    parameters.planes[1] = Plane(Vector3f(-1, 0, 0), -90.0f);
    CullScene(results);
    EXPECT_TRUE(results.visibleReflectionProbes.empty());

    DestroyReflectionProbes();
    CullScene(results);
    EXPECT_TRUE(results.visibleReflectionProbes.empty());
    StopJobQueueWorkers();
    ShutdownJobQueues();
}

class WiringRendererAnchor : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        CreateReflectionProbes();
    }
    void TearDown() override
    {
        RendererTest::TearDown();
        DestroyReflectionProbes();
    }
};

TEST_F(WiringRendererAnchor, ARendererHoldsItsAnchorOnlyWhileInTheSceneAndMovesItsReferenceOnChange)
{
    const InstanceID first = MakeGameObject("First", {"Transform"}).GetTransform()->GetInstanceID();
    const InstanceID second = MakeGameObject("Second", {"Transform"}).GetTransform()->GetInstanceID();
    MeshRenderer& renderer = MakeMeshRenderer();
    MeshRenderer& sharing = MakeMeshRenderer("Sharing");
    renderer.SetProbeAnchor(first);
    sharing.SetProbeAnchor(first);
    EXPECT_TRUE(ReflectionProbeAnchorManager::HasAnchor(first));

    renderer.SetEnabled(false);
    EXPECT_TRUE(ReflectionProbeAnchorManager::HasAnchor(first));
    sharing.GetGameObject().Deactivate(kDeactivateNormal);
    EXPECT_FALSE(ReflectionProbeAnchorManager::HasAnchor(first));

    renderer.SetEnabled(true);
    EXPECT_TRUE(ReflectionProbeAnchorManager::HasAnchor(first));
    renderer.SetProbeAnchor(second);
    EXPECT_FALSE(ReflectionProbeAnchorManager::HasAnchor(first));
    EXPECT_TRUE(ReflectionProbeAnchorManager::HasAnchor(second));

    DestroyObjectHighLevel(&renderer);
    EXPECT_FALSE(ReflectionProbeAnchorManager::HasAnchor(second));
}

Vector3f s_ProbeSamplePosition;
void RecordProbeSamplePosition(const LightProbeContext&, const Vector3f& position, int32_t&, SphericalHarmonicsL2&)
{
    s_ProbeSamplePosition = position;
}

// A queued mesh draw reads its probes at the anchor it was given: the probe's own override when
// the anchor is a probe's, else the anchor's position for the light probes and the probe box.
TEST_F(WiringRendererAnchor, AQueuedMeshDrawSamplesItsProbesAtItsAnchor)
{
    // A real mesh's draw data hold its geometry: the real clean-up lets it go with the queue.
    SetMeshRendererNodeCallbacks(m_MeshNodeCallbacks);
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    const Vector3f corners[] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)};
    mesh->SetPositions(corners, 3);
    const uint32_t triangle[] = {0, 1, 2};
    mesh->SetIndices(0, kPrimitiveTriangles, triangle, 3, true, 0);
    GameObject& probeObject = MakeGameObject("Probe", {"Transform", "ReflectionProbe"});
    ReflectionProbe& probe = *probeObject.QueryComponent<ReflectionProbe>();
    GetReflectionProbes().Update();
    ASSERT_GE(probe.m_ProbeDataIndex, 0);
    Transform& plain = *MakeGameObject("Plain", {"Transform"}).GetTransform();
    plain.SetPosition(Vector3f(10, 0, 0));

    LightProbeContext lightProbes;
    lightProbes.interpolate = &RecordProbeSamplePosition;
    auto drawAndFill = [&](InstanceID anchor, uint32_t index) {
        DrawMeshIntermediate(mesh, 0, Matrix4x4f(), 0, 0, nullptr, nullptr, 1, true, anchor, kLightProbeUsageBlendProbes, 0);
        SceneNodeList& list = GetSceneIntermediateRenderers();
        RenderNodeFillContext context = FillContext(index);
        context.lightProbes = &lightProbes;
        return list.nodes.back().renderer->FillRenderNode(m_Queue, context);
    };
    ASSERT_EQ(drawAndFill(probeObject.GetTransform()->GetInstanceID(), 0), 0u);
    EXPECT_EQ(m_Queue.nodes[0].reflectionProbeIndex, probe.m_ProbeDataIndex);

    ASSERT_EQ(drawAndFill(plain.GetInstanceID(), 1), 1u);
    EXPECT_EQ(m_Queue.nodes[1].reflectionProbeIndex, -1);
    EXPECT_EQ(m_Queue.nodes[1].reflectionProbeBox.GetCenter(), Vector3f(10, 0, 0));
    EXPECT_EQ(s_ProbeSamplePosition, Vector3f(10, 0, 0));
    IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0);
    DestroyObjectHighLevel(mesh);
}

// A renderer anchored at a reflection probe's transform draws with that probe as its override.
TEST_F(WiringRendererAnchor, ANodeAnchoredAtAProbeTakesThatProbeAsItsOverride)
{
    TestMesh mesh(90051);
    GameObject& probeObject = MakeGameObject("Probe", {"Transform", "ReflectionProbe"});
    MakeGameObject("Other", {"Transform", "ReflectionProbe"});
    ReflectionProbe& probe = *probeObject.QueryComponent<ReflectionProbe>();
    probe.SetImportance(6);
    GetReflectionProbes().Update();
    ASSERT_GE(probe.m_ProbeDataIndex, 0);

    MeshRenderer& renderer = MakeMeshRenderer();
    renderer.SetSharedMesh(&mesh);
    // A camera's queue always fills with the scene's light-probe context.
    LightProbeContext lightProbes;
    auto fill = [&](uint32_t index) {
        RenderNodeFillContext context = FillContext(index);
        context.lightProbes = &lightProbes;
        return renderer.FillRenderNode(m_Queue, context);
    };
    ASSERT_EQ(fill(0), 0u);
    EXPECT_EQ(m_Queue.nodes[0].reflectionProbeIndex, -1) << "no anchor: no override";

    renderer.SetProbeAnchor(probeObject.GetTransform()->GetInstanceID());
    ASSERT_EQ(fill(1), 1u);
    EXPECT_EQ(m_Queue.nodes[1].reflectionProbeIndex, probe.m_ProbeDataIndex);
    EXPECT_EQ(m_Queue.nodes[1].reflectionProbeImportance, 6);
    EXPECT_EQ(m_Queue.nodes[1].reflectionProbeBox, m_Queue.nodes[1].worldBounds);
}
