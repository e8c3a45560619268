#include <algorithm>
#include <functional>
#include <mutex>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/culling/CullingGroup.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/textures/Texture2D.h"
#include "engine/image/TextureFormat.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(int layer) : BaseRenderer(kRendererIntermediate), m_Layer(layer) {}
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override
    {
        InitRenderNode(*this, queue.nodes[context.nodeIndex], context.lodFade);
        return context.nodeIndex;
    }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
    void OnWillRenderObject() override
    {
        if (onWillRender)
            onWillRender();
    }

    std::function<void()> onWillRender;

private:
    int m_Layer;
};

std::mutex s_RangeMutex;
std::vector<int32_t> s_RangeCounts;
void RecordRange(const AABB*, uint32_t*, int32_t& count, void*)
{
    std::lock_guard<std::mutex> lock(s_RangeMutex);
    s_RangeCounts.push_back(count);
}

class CullingTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        s_RangeCounts.clear();
    }
    void TearDown() override
    {
        ResetIntermediateRenderers();
        GetGraphicsCaps().hasDeferredShading = false;
        CameraRenderTest::TearDown();
    }
    // A camera at the origin looking along +z.
    Camera& ForwardCamera()
    {
        Camera& camera = MakeCamera("Main");
        camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 0));
        return camera;
    }
    // Into the scene's intermediate list, which destroys its renderers when cleared.
    int AddBox(const Vector3f& center, int layer, uint32_t flags = 0)
    {
        BoxRenderer* renderer = REDER_NEW(BoxRenderer, kMemRenderer)(layer);
        SceneNodeList& nodes = GetSceneIntermediateRenderers();
        SceneNode node;
        node.sceneMask = ~0ull;
        node.renderer = renderer;
        node.layer = uint32_t(layer);
        node.flags = flags;
        nodes.nodes.push_back(node);
        nodes.bounds.push_back(AABB(center, Vector3f(0.1f, 0.1f, 0.1f)));
        return int(nodes.nodes.size() - 1);
    }
    static std::vector<uint32_t> Visible(CullResults& results, int list = kCullListSceneIntermediate)
    {
        results.SyncFences();
        const IndexList& visible = results.visible[list];
        return std::vector<uint32_t>(visible.indices, visible.indices + visible.count);
    }
};

TEST_F(CullingTest, ThreeHundredNodesAreCulledInTwoRangesWithWorkersAndOneWithout)
{
    Camera& camera = ForwardCamera();
    std::vector<uint32_t> expected;
    for (int i = 0; i < 300; ++i)
    {
        // Every third node sits behind the camera.
        bool inFront = i % 3 != 0;
        AddBox(Vector3f(0, 0, inFront ? 10.0f : -10.0f), 0);
        if (inFront)
            expected.push_back(uint32_t(i));
    }
    for (int workers : {0, 2})
    {
        SCOPED_TRACE(workers);
        // Queues of the test's own: any an earlier test left in the run go first.
        StopJobQueueWorkers();
        ShutdownJobQueues();
        InitializeJobQueuesWithWorkers(workers);
        s_RangeCounts.clear();
        {
            CullResults results;
            results.cullingParameters.customCull = &RecordRange;
            camera.Cull(results, 0);
            EXPECT_EQ(Visible(results), expected);
        }
        std::vector<int32_t> ranges = s_RangeCounts;
        std::sort(ranges.begin(), ranges.end());
        // 100 of each 150 survive the planes before the callback sees them.
        EXPECT_EQ(ranges, workers == 0 ? (std::vector<int32_t>{200}) : (std::vector<int32_t>{100, 100}));
        StopJobQueueWorkers();
        ShutdownJobQueues();
    }
}

std::vector<std::string> s_CullOrder;
void RecordGroupEvents(CullingGroup&, const CullingGroupStateChange*, int32_t)
{
    s_CullOrder.push_back("group");
}

// Scripts learn of their culling groups' changes before any renderer's OnWillRenderObject.
TEST_F(CullingTest, CullingGroupEventsComeBeforeOnWillRenderObject)
{
    Camera& camera = ForwardCamera();
    CreateCullingGroupManager();
    GetCullingGroupManager()->SetSendEventsFunction(RecordGroupEvents);
    s_CullOrder.clear();
    float sphere[] = {0, 0, 5, 1};
    CullingGroup group;
    group.SetSpheres(sphere, 1);
    group.SetTargetCamera(camera.GetInstanceID());
    group.SetEnabled(true);
    AddBox(Vector3f(0, 0, 5), 0, kSceneNodeNeedsCullCallback);
    static_cast<BoxRenderer*>(GetSceneIntermediateRenderers().nodes.back().renderer)->onWillRender = [] { s_CullOrder.push_back("willRender"); };
    {
        CullResults results;
        camera.Cull(results, 0);
    }
    group.SetEnabled(false);
    DestroyCullingGroupManager();
    ASSERT_GE(s_CullOrder.size(), 2u);
    EXPECT_EQ(s_CullOrder.front(), "group");
    EXPECT_EQ(s_CullOrder.back(), "willRender");
    EXPECT_EQ(std::count(s_CullOrder.begin(), s_CullOrder.end(), "willRender"), 1);
}

// A script that renders another camera from OnPreCull leaves neither that camera nor its stack current.
TEST_F(CullingTest, OnPreCullRenderingAnotherCameraGetsTheCurrentCameraAndStackBack)
{
    Camera& camera = ForwardCamera();
    Camera& other = MakeCamera("Other");
    CameraStackRenderingState outerStack, innerStack;
    SetCurrentCamera(&camera);
    SetCurrentCameraStackState(&outerStack);
    Reaction() = [&](Camera& self, const std::string& method) {
        if (method != "FireOnPreCull" || &self != &camera)
            return;
        SetCurrentCamera(&other);
        SetCurrentCameraStackState(&innerStack);
    };
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(GetCurrentCamera(), &camera);
    EXPECT_EQ(GetCurrentCameraStackState(), &outerStack);
    SetCurrentCameraStackState(nullptr);
}

// The shadow snapshot of a replacement render of an oblique camera carries the replacement and the regular frustum.
TEST_F(CullingTest, TheShadowSnapshotKeepsTheReplacementAndTheRegularFrustum)
{
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    quality->GetLevel(quality->GetCurrentIndex()).shadows = 1;
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    Camera& camera = ForwardCamera();
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    oblique.Get(2, 0) = 0.3f;
    camera.SetProjectionMatrix(oblique);
    Shader* replacement = ShaderWithPasses("Replacement", 1);
    CullResults results;
    camera.CullWithReplacement(replacement, core::string("RenderType"), results);
    ASSERT_TRUE(results.hasShadowCullData);
    const ShadowCullData& shadows = results.shadowCullData;
    EXPECT_EQ(shadows.replacementShader, replacement);
    EXPECT_EQ(shadows.replacementTag, GetShaderTagID("RenderType"));
    EXPECT_TRUE(shadows.obliqueProjection);
    EXPECT_FALSE(shadows.regularWorldToClip == shadows.worldToClip);
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    DestroyObject(quality);
}

// The results say whether baked shadow masks mix with real-time shadows: masks baked and the quality level's mode 0.
TEST_F(CullingTest, TheResultsCarryTheShadowMaskFlagOfTheLightmapsAndQualityLevel)
{
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    LightmapSettings* lightmaps = NewObject<LightmapSettings>(kMemDefault);
    SetGameManagerByIndex(kManagerLightmapSettings, lightmaps);
    Texture2D* mask = NewObject<Texture2D>();
    ASSERT_TRUE(mask->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
    Camera& camera = ForwardCamera();
    struct Case
    {
        bool baked;
        int32_t mode;
        bool expected;
    };
    for (const Case& c : {Case{false, 0, false}, Case{true, 1, false}, Case{true, 0, true}})
    {
        SCOPED_TRACE(testing::Message() << c.baked << " " << c.mode);
        dynamic_array<LightmapData> maps(1, LightmapData(), kMemTempAlloc);
        if (c.baked)
            maps[0].m_ShadowMask = PPtr<Texture2D>(mask);
        lightmaps->RemoveSceneLightmaps(0);
        ASSERT_TRUE(lightmaps->AppendLightmaps(0, maps));
        lightmaps->UpdateLightmapTextureIDs();
        quality->GetLevel(quality->GetCurrentIndex()).shadowmaskMode = c.mode;
        CullResults results;
        camera.Cull(results, 0);
        EXPECT_EQ(results.shadowMask, c.expected);
    }
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    DestroyObject(lightmaps);
    DestroyObject(quality);
    DestroyObject(mask);
}

TEST_F(CullingTest, NodeTestsSkipShadowsOnlyMaskedInvisibleAndOtherSceneNodes)
{
    Camera& camera = ForwardCamera();
    camera.SetCullingMask(~(1u << 3));
    int visible = AddBox(Vector3f(0, 0, 5), 0);
    AddBox(Vector3f(0, 0, 5), 0, kSceneNodeShadowsOnly);
    AddBox(Vector3f(0, 0, 5), 0, kSceneNodeDisabled);
    AddBox(Vector3f(0, 0, 5), 3);
    GetSceneIntermediateRenderers().nodes.back().sceneMask = 1;
    AddBox(Vector3f(0, 0, 5), 0);
    GetSceneIntermediateRenderers().nodes.back().sceneMask = 1;
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(Visible(results), (std::vector<uint32_t>{uint32_t(visible)}));
}

TEST_F(CullingTest, LayerDistancesCullPlanarOrSpherical)
{
    Camera& camera = ForwardCamera();
    float distances[32] = {};
    distances[6] = 20.0f;
    camera.SetLayerCullDistances(distances);
    int near6 = AddBox(Vector3f(0, 0, 19), 6);
    AddBox(Vector3f(0, 0, 21), 6);
    int diagonal6 = AddBox(Vector3f(15, 0, 15), 6);
    int far5 = AddBox(Vector3f(0, 0, 999), 5);
    AddBox(Vector3f(0, 0, 1001), 5);

    CullResults planar;
    camera.Cull(planar, 0);
    EXPECT_EQ(planar.cullingParameters.layerCull, kLayerCullPlanar);
    EXPECT_EQ(Visible(planar), (std::vector<uint32_t>{uint32_t(near6), uint32_t(diagonal6), uint32_t(far5)}));

    // Spherical: (15, 0, 15) is 21.2 away although only 15 deep.
    camera.SetLayerCullSpherical(true);
    CullResults spherical;
    camera.Cull(spherical, 0);
    EXPECT_EQ(spherical.cullingParameters.layerCull, kLayerCullSpherical);
    EXPECT_EQ(Visible(spherical), (std::vector<uint32_t>{uint32_t(near6), uint32_t(far5)}));
}

TEST_F(CullingTest, DeferredPathsNeedTheCapabilityAPerspectiveAndNoObliqueProjection)
{
    Camera& camera = ForwardCamera();
    camera.SetRenderingPath(3);
    EXPECT_EQ(camera.GetRenderingPath(), 1);
    GetGraphicsCaps().hasDeferredShading = true;
    EXPECT_EQ(camera.GetRenderingPath(), 3);
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(results.renderingPath, 3);

    camera.SetOrthographic(true);
    EXPECT_EQ(camera.GetRenderingPath(), 1);
    camera.SetOrthographic(false);
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    oblique.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_EQ(camera.GetRenderingPath(), 1);
    camera.SetRenderingPath(0);
    EXPECT_EQ(camera.GetRenderingPath(), 0);
}

// A camera that leaves the path to the settings takes the one of the device's tier (forward without
// settings); the capability and projection rules still apply to it.
TEST_F(CullingTest, ACameraLeftToTheSettingsTakesItsTiersPath)
{
    Camera& camera = ForwardCamera();
    camera.SetRenderingPath(-1);
    EXPECT_EQ(camera.GetRenderingPath(), 1);
    GraphicsSettings* settings = NewObject<GraphicsSettings>();
    settings->ResetToDefaults();
    settings->m_TierSettings_Tier2.renderingPath = 0;
    settings->m_TierSettings_Tier3.renderingPath = 3;
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    const int32_t savedTier = GetGraphicsCaps().activeTier;
    GetGraphicsCaps().activeTier = 2;
    EXPECT_EQ(camera.GetRenderingPath(), 1) << "no deferred shading";
    GetGraphicsCaps().hasDeferredShading = true;
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(results.renderingPath, 3);
    GetGraphicsCaps().activeTier = 1;
    EXPECT_EQ(camera.GetRenderingPath(), 0);
    GetGraphicsCaps().activeTier = savedTier;
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    DestroyObject(settings);
}

TEST_F(CullingTest, TheSharedSceneIsMadeOnceAndOutlivesTheResultsWhileReferenced)
{
    // Never culled: nothing to wait on or free.
    {
        CullResults unused;
        EXPECT_FALSE(unused.isValid);
    }
    Camera& camera = ForwardCamera();
    AddBox(Vector3f(0, 0, 5), 0);
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    GetLightManager()->AddLight(sun);
    SharedRendererScene* kept = nullptr;
    {
        CullResults results;
        camera.Cull(results, 0);
        SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
        EXPECT_EQ(results.GetOrCreateSharedRendererScene(), scene);
        ASSERT_EQ(scene->queue.nodes.size(), 1u);
        scene->AddRef();
        kept = scene;
    }
    EXPECT_EQ(kept->refCount.load(), 1);
    EXPECT_EQ(kept->queue.nodes.size(), 1u);
    // The scene holds its own reference on each of the cull's lights.
    GetLightManager()->RemoveLight(sun);
    ASSERT_EQ(kept->activeLights.lights.size(), 1u);
    EXPECT_EQ(kept->activeLights.lights[0].light, sun);
    SyncFence(kept->lightLists.fence);
    ASSERT_EQ(kept->lightLists.offsets.size(), 2u) << "the node's light list is made with the scene";
    EXPECT_EQ(GetObjectLightListStart(kept->lightLists, 1) - GetObjectLightListStart(kept->lightLists, 0), 1);
    EXPECT_EQ(sun->refCount.load(), 2) << "the test's and the scene's";
    kept->Release();
    EXPECT_EQ(sun->refCount.load(), 1);
    sun->Release();
}

TEST_F(CullingTest, RendererUpdateCallbacksSeeTheVisibleRenderersOfTheirKindBeforeDrawing)
{
    ForwardCamera();
    AddBox(Vector3f(0, 0, 5), 0);
    AddBox(Vector3f(0, 0, -5), 0);
    AddBox(Vector3f(0, 0, 8), 0);
    static int s_Calls, s_Count;
    s_Calls = s_Count = 0;
    RendererUpdateCallbacks::Callback callback = [](BaseRenderer* const*, int count, const RendererUpdateCameraData&) {
        ++s_Calls;
        s_Count += count;
    };
    GetRendererUpdateCallbacks(kRendererIntermediate).RegisterCallback(callback);
    RenderFrame();
    GetRendererUpdateCallbacks(kRendererIntermediate).UnregisterCallback(callback);
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_Count, 2);
}

class DrawMeshTest : public CullingTest
{
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        mesh = MakeMesh();
        gone = MakeMesh();
    }
    void TearDown() override
    {
        // The queued renderers go before their meshes.
        ResetIntermediateRenderers();
        for (Mesh* made : {mesh, gone})
            if (made != nullptr)
                DestroyObject(made);
        CullingTest::TearDown();
    }
    // Two sub-meshes over a unit quad: centre (0, 0, 0), extent 0.5.
    static Mesh* MakeMesh()
    {
        Mesh* made = NewObject<Mesh>(kMemGeometry);
        const Vector3f corners[] = {Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(-0.5f, 0.5f, 0.5f), Vector3f(0.5f, 0.5f, 0.5f),
                                    Vector3f(0.5f, -0.5f, -0.5f)};
        made->SetPositions(corners, 4);
        made->SetSubMeshCount(2, false);
        const uint32_t first[] = {0, 1, 2};
        const uint32_t both[] = {0, 1, 2, 0, 2, 3};
        made->SetIndices(0, kPrimitiveTriangles, first, 3, true, 0);
        made->SetIndices(1, kPrimitiveTriangles, both, 6, true, 0);
        return made;
    }
    MeshIntermediateRenderer* LastSceneRenderer()
    {
        SceneNodeList& list = GetSceneIntermediateRenderers();
        return list.nodes.empty() ? nullptr : static_cast<MeshIntermediateRenderer*>(list.nodes.back().renderer);
    }
    void Draw(Mesh* target, int subMesh, int layer, ShaderPropertySheet* block = nullptr)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(0, 0, 5));
        DrawMeshIntermediate(target, subMesh, matrix, 0, layer, nullptr, block, 1, true, 0, 1, 0);
    }
    Mesh* mesh = nullptr;
    Mesh* gone = nullptr;
};

TEST_F(DrawMeshTest, LayerAndSubMeshOutOfRangeFallBackToZero)
{
    const size_t pooled = MeshIntermediateRenderer::GetPooledCount();
    Draw(mesh, 1, 40);
    EXPECT_EQ(MeshIntermediateRenderer::GetPooledCount(), pooled + 1) << "each draw takes a block of the pool";
    MeshIntermediateRenderer* renderer = LastSceneRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetLayer(), 0);
    EXPECT_EQ(GetSceneIntermediateRenderers().nodes.back().layer, 0u);
    EXPECT_EQ(renderer->GetSubMeshIndex(), 1);
    EXPECT_EQ(renderer->GetRendererData().worldBounds.GetCenter(), Vector3f(0, 0, 5));
    for (int subMesh : {-1, 2})
    {
        Draw(mesh, subMesh, 3);
        EXPECT_EQ(LastSceneRenderer()->GetSubMeshIndex(), 0);
        EXPECT_EQ(LastSceneRenderer()->GetLayer(), 3);
    }
    IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0);
    EXPECT_EQ(LastSceneRenderer(), nullptr);
    EXPECT_EQ(MeshIntermediateRenderer::GetPooledCount(), pooled) << "clearing the list gives the blocks back";
}

TEST_F(DrawMeshTest, TheQueuedDrawKeepsItsOwnCopyOfThePropertyBlock)
{
    int32_t tint = GetShaderPropertyID("_Tint");
    ShaderPropertySheet* block = REDER_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    block->SetFloat(tint, 1.0f);
    Draw(mesh, 0, 0, block);
    block->SetFloat(tint, 2.0f);
    ShaderPropertySheet* own = LastSceneRenderer()->GetCustomProperties();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, block);
    EXPECT_EQ(own->GetFloat(own->FindProperty(tint, kShaderPropFloat)), 1.0f);
    block->Release();
}

TEST_F(DrawMeshTest, ADrawAfterCullingIsRefusedWithTheError)
{
    Camera& camera = ForwardCamera();
    Reaction() = [&](Camera&, const std::string& method) {
        if (method == "FireOnPreRender")
            Draw(mesh, 0, 0);
    };
    const size_t pooled = MeshIntermediateRenderer::GetPooledCount();
    LogCapture log;
    RenderFrame();
    EXPECT_TRUE(log.HasMessage("Unable to add Renderer to the Scene after Culling.\nPossible cause: A Camera callback, such as "
                               "OnPreRender, called Graphics.DrawMesh.\nSolution: If this is the cause, move the callback to earlier "
                               "in the frame, to in OnPreCull, for example."));
    EXPECT_TRUE(GetSceneIntermediateRenderers().nodes.empty());
    EXPECT_EQ(MeshIntermediateRenderer::GetPooledCount(), pooled) << "a refused draw gives its block back";

    // Cleared for the next frame, the list takes draws again, also from OnPreCull.
    IntermediateRenderers::Clear(GetSceneIntermediateRenderers(), 0);
    Reaction() = [&](Camera&, const std::string& method) {
        if (method == "FireOnPreCull")
            Draw(mesh, 0, 0);
    };
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(Visible(results, kCullListSceneIntermediate).size(), 1u);
}

TEST_F(DrawMeshTest, AMeshIsPreparedOnTheMainThreadAndAGoneMeshFillsNoNode)
{
    Camera& camera = ForwardCamera();
    Draw(mesh, 0, 0);
    Draw(gone, 0, 0);
    DestroyObject(gone);
    gone = nullptr;
    ASSERT_TRUE(mesh->HasPendingDeviceChanges());
    CullResults results;
    camera.Cull(results, 0);
    EXPECT_EQ(Visible(results, kCullListSceneIntermediate).size(), 2u);
    SharedRendererScene* scene = results.GetOrCreateSharedRendererScene();
    ASSERT_EQ(scene->queue.nodes.size(), 1u);
    EXPECT_EQ(scene->queue.nodes[0].meshDataWord, mesh->GetMeshID());
    EXPECT_EQ(scene->queue.nodes[0].GetRendererKind(), uint32_t(kRendererIntermediate));
    EXPECT_NE(scene->queue.nodes[0].drawData, nullptr);
    EXPECT_FALSE(mesh->HasPendingDeviceChanges()) << "its buffers were made for the draw";
}

TEST_F(DrawMeshTest, ACameraOwnDrawIsClearedAfterThatCameraRendered)
{
    Camera& camera = ForwardCamera();
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 5));
    DrawMeshIntermediate(mesh, 0, matrix, 0, 0, &camera, nullptr, 1, true, 0, 1, 0);
    ASSERT_NE(GetCameraIntermediateRenderers(camera.GetInstanceID(), false), nullptr);
    RenderFrame();
    EXPECT_EQ(GetCameraIntermediateRenderers(camera.GetInstanceID(), false), nullptr);
}

TEST_F(DrawMeshTest, ADisabledCamerasOwnDrawGoesWithTheCamera)
{
    GameObject* gameObject = CreateGameObject("Unused", {"Transform", "Camera"});
    Camera& camera = *gameObject->QueryComponent<Camera>();
    camera.SetEnabled(false);
    const InstanceID id = camera.GetInstanceID();
    DrawMeshIntermediate(mesh, 0, Matrix4x4f(), 0, 0, &camera, nullptr, 1, true, 0, 1, 0);
    ASSERT_NE(GetCameraIntermediateRenderers(id, false), nullptr);
    DestroyObjectHighLevel(gameObject);
    EXPECT_EQ(GetCameraIntermediateRenderers(id, false), nullptr);
}

// A draw queued for a camera that stays disabled is gone at the start of the next frame.
TEST_F(DrawMeshTest, TheFrameStartsWithoutADisabledCamerasQueuedDraws)
{
    GameObject* gameObject = CreateGameObject("Unused", {"Transform", "Camera"});
    Camera& camera = *gameObject->QueryComponent<Camera>();
    camera.SetEnabled(false);
    DrawMeshIntermediate(mesh, 0, Matrix4x4f(), 0, 0, &camera, nullptr, 1, true, false, 1, 0);
    const SceneNodeList* queued = GetCameraIntermediateRenderers(camera.GetInstanceID(), false);
    ASSERT_NE(queued, nullptr);
    ASSERT_FALSE(queued->nodes.empty());
    PlayerLoopStepTable::NativeStepFunction step = nullptr;
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (std::string(GetPlayerLoopStepName(i)) == "EarlyUpdate/ClearIntermediateRenderers")
            step = GetPlayerLoopStepTable().nativeSteps[i];
    ASSERT_NE(step, nullptr);
    step();
    queued = GetCameraIntermediateRenderers(camera.GetInstanceID(), false);
    EXPECT_TRUE(queued == nullptr || queued->nodes.empty());
    DestroyObjectHighLevel(gameObject);
}

}  // namespace
