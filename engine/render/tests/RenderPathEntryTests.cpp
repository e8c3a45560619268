#include <cmath>
#include "engine/objects/GameManager.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/ForwardRenderLoopTestSupport.h"

class RenderPathEntryTest : public ForwardLoopTest
{
protected:
    void TearDown() override
    {
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        ForwardLoopTest::TearDown();
    }
    GraphicsSettings& Settings()
    {
        GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
        SetGameManagerByIndex(kManagerGraphicsSettings, settings);
        return *settings;
    }
};

TEST_F(RenderPathEntryTest, CustomQueuesSplitTheListsAtTwoThousandFiveHundredAndNegativeOnesDeferToTheShader)
{
    Camera& camera = MakeCamera("Main");
    Material* opaqueShader = MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}));
    Material* transparentShader = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    struct Case
    {
        Material* material;
        int customQueue;
        bool opaque;
        int queue;
    } cases[] = {{opaqueShader, 2500, true, 2500}, {opaqueShader, 2501, false, 2501}, {opaqueShader, -1, true, 2000},
                 {transparentShader, -1, false, 3000}, {transparentShader, 2400, true, 2400}};
    for (const Case& c : cases)
        AddNode(Vector3f(0, 0, 5), {c.material}, c.customQueue);
    RenderLoopContext& context = MakeContext(camera);
    BuildRenderObjectLists(context);
    for (uint32_t i = 0; i < std::size(cases); ++i)
    {
        const dynamic_array<RenderObjectEntry>& list = cases[i].opaque ? context.opaque : context.transparent;
        auto found = std::find_if(list.begin(), list.end(), [&](const RenderObjectEntry& e) { return e.nodeIndex == i; });
        ASSERT_NE(found, list.end()) << i;
        EXPECT_EQ(found->renderQueue, cases[i].queue) << i;
    }
    EXPECT_EQ(context.opaque.size() + context.transparent.size(), std::size(cases));
}

TEST_F(RenderPathEntryTest, MaterialsPastTheSubMeshesUseTheLastOneAndWithoutACountTheSlot)
{
    Camera& camera = MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}));
    RenderNode& counted = AddNode(Vector3f(0, 0, 5), {material, material, material});
    counted.rendererData.staticBatchFirstSubMesh = 4;
    counted.rendererData.staticBatchSubMeshCount = 2;
    RenderNode& uncounted = AddNode(Vector3f(0, 0, 5), {material, material, material});
    uncounted.rendererData.staticBatchFirstSubMesh = 4;
    RenderLoopContext& context = MakeContext(camera);
    BuildRenderObjectLists(context);
    ASSERT_EQ(context.opaque.size(), 6u);
    const uint16_t expected[] = {4, 5, 5, 4, 5, 6};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(context.opaque[i].subMeshIndex, expected[i]) << i;
        EXPECT_EQ(context.opaque[i].materialSlot, uint16_t((i % 3) << 1)) << i;
        EXPECT_EQ(context.opaque[i].subShaderIndex, -1);
    }
}

TEST_F(RenderPathEntryTest, SortDistancesByMode)
{
    Camera& camera = MakeCamera("Main");
    RenderLoopContext& context = MakeContext(camera);
    // The camera looks down +z from the origin: view-space z is minus the world z.
    const Vector3f position(1.0f, 2.0f, 3.0f);
    const float d = std::sqrt(14.0f);
    struct Case
    {
        int mode;
        float bias;
        float sortDistance;
    } cases[] = {
        {kSortPerspective, 0.0f, -14.0f},
        {kSortPerspective, 1.0f, -(d + 1.0f) * (d + 1.0f)},
        // √d² + bias below zero turns the distance positive.
        {kSortPerspective, -5.0f, (d - 5.0f) * (d - 5.0f)},
        {kSortOrthographic, 0.5f, -3.5f},
        {kSortCustomAxis, 0.5f, -(2.0f + 0.5f)},
    };
    context.sortAxis = Vector3f(0.0f, 1.0f, 0.0f);
    for (const Case& c : cases)
    {
        context.sortMode = c.mode;
        float sortDistance = 0.0f, viewDepth = 0.0f;
        context.ComputeSortDistances(position, c.bias, sortDistance, viewDepth);
        EXPECT_FLOAT_EQ(viewDepth, -3.0f) << c.mode;
        if (c.mode == kSortPerspective && c.bias == 0.0f)
        {
            EXPECT_EQ(sortDistance, -14.0f);
        }
        EXPECT_NEAR(sortDistance, c.sortDistance, 1e-4f) << c.mode << " " << c.bias;
    }
}

// A node's sort bias (a particle system's sorting fudge) moves it in the depth sort: the distance
// grows by the bias before it is squared.
TEST_F(RenderPathEntryTest, TheNodesSortBiasMovesItInTheDepthSort)
{
    Camera& camera = MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    AddNode(Vector3f(0, 0, 5), {material});
    AddNode(Vector3f(0, 0, 7), {material}).sortBias = -4.0f;
    RenderLoopContext& context = MakeContext(camera);
    BuildRenderObjectLists(context);
    ASSERT_EQ(context.transparent.size(), 2u);
    EXPECT_FLOAT_EQ(context.transparent[0].sortDistance, -25.0f);
    EXPECT_FLOAT_EQ(context.transparent[1].sortDistance, -9.0f);
}

TEST_F(RenderPathEntryTest, AnOrthographicCameraSortsByViewDepthUnlessAScriptChoseItsOwnMode)
{
    GraphicsSettings& settings = Settings();
    settings.m_TransparencySortMode = kSortDefault;
    Camera& camera = MakeCamera("Main");
    camera.SetOrthographic(true);
    Material* material = MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}));
    AddNode(Vector3f(3, 0, 5), {material});
    RenderLoopContext& orthographic = MakeContext(camera);
    EXPECT_EQ(orthographic.sortMode, kSortOrthographic);
    BuildRenderObjectLists(orthographic);
    ASSERT_EQ(orthographic.opaque.size(), 1u);
    EXPECT_FLOAT_EQ(orthographic.opaque[0].sortDistance, -5.0f);
    EXPECT_FLOAT_EQ(orthographic.opaque[0].cameraDepth, 5.0f);

    settings.m_TransparencySortMode = kSortCustomAxis;
    settings.m_TransparencySortAxis = Vector3f(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(MakeContext(camera).sortMode, kSortCustomAxis);
    camera.SetTransparencySortMode(kSortPerspective);
    RenderLoopContext& scripted = MakeContext(camera);
    EXPECT_EQ(scripted.sortMode, kSortPerspective);
    EXPECT_EQ(scripted.sortAxis, Vector3f(0.0f, 0.0f, 1.0f));
}

TEST_F(RenderPathEntryTest, NodesInAKnownSortingGroupSortAtTheGroupAndShadowOnlyNodesAreLeftOut)
{
    Camera& camera = MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    AddNode(Vector3f(0, 0, 5), {material}).rendererData.m_SortingGroupKey = (0u << 12) | 7u;
    AddNode(Vector3f(0, 0, 5), {material}).rendererData.m_SortingGroupKey = (1u << 12) | 7u;
    AddNode(Vector3f(0, 0, 5), {material}).rendererData.m_RendererFlags |= 3u << kRendererCastShadowsShift;
    SortingGroupInfo& group = m_Results.sharedScene->sortingGroups.emplace_back();
    group.center = Vector3f(0, 0, 20);
    group.sortKey = 0x80018000u;
    RenderLoopContext& context = MakeContext(camera);
    BuildRenderObjectLists(context);
    EXPECT_TRUE(context.opaque.empty());
    ASSERT_EQ(context.transparent.size(), 2u);
    EXPECT_FLOAT_EQ(context.transparent[0].sortDistance, -400.0f);
    EXPECT_EQ(context.transparent[0].layeringKey, 0x80018000u);
    // Group 1 is past the group count: the node's own place and key.
    EXPECT_FLOAT_EQ(context.transparent[1].sortDistance, -25.0f);
    EXPECT_EQ(context.transparent[1].layeringKey, 0x80008000u);
    EXPECT_EQ(context.transparent[1].sortingGroup, (1u << 12) | 7u);
}

TEST_F(RenderPathEntryTest, TheContextOutlivesTheCameraWhileALoopHoldsIt)
{
    Camera& camera = MakeCamera("Main");
    SharedRendererScene* scene = m_Results.sharedScene;
    RenderLoopContext& context = MakeContext(camera);
    EXPECT_EQ(scene->refCount.load(), 2);
    context.AddRef();
    ReleaseRenderLoopContext(m_Holder);
    EXPECT_EQ(m_Holder.current, nullptr);
    EXPECT_EQ(scene->refCount.load(), 2);
    context.Release();
    EXPECT_EQ(scene->refCount.load(), 1);
}

TEST_F(RenderPathEntryTest, ANodeHoldingABlockBuiltForADestroyedShaderDrawsWithTheMaterialsFallback)
{
    Camera& camera = MakeCamera("Main");
    Shader* shader = LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent");
    Material* material = MakeMaterial(shader);
    AddNode(Vector3f(0, 0, 5), {material});
    std::erase(m_Objects, static_cast<Object*>(shader));
    DestroyObject(shader);
    RenderLoopContext& context = MakeContext(camera);
    BuildRenderObjectLists(context);
    EXPECT_TRUE(context.transparent.empty());
    ASSERT_EQ(context.opaque.size(), 1u);
    EXPECT_EQ(context.opaque[0].shader, GetErrorShader());
}

TEST_F(RenderPathEntryTest, AReplacementShaderOfTheCullDrawsOnlyTheSlotsWhoseTagItMatches)
{
    Camera& camera = MakeCamera("Main");
    Material* untagged = MakeMaterial(LitShader("Test/Untagged", {{kPassForwardBase}}));
    Material* tagged = MakeMaterial(LitShader("Test/Tagged", {{kPassForwardBase}}, "Transparent"));
    AddNode(Vector3f(0, 0, 5), {untagged});
    AddNode(Vector3f(0, 0, 6), {tagged});
    auto draws = [&] {
        m_Device.ClearTrace();
        camera.DoRenderPath(1, m_Results);
        return m_Device.TraceOf({"DrawProcedural"});
    };
    EXPECT_EQ(draws().size(), 2u);

    m_Results.replacementShader = LitShader("Test/Replacement", {{kPassForwardBase}}, "Transparent");
    m_Results.replacementTagID = g_ShaderTagQueue;
    EXPECT_EQ(draws(), std::vector<std::string>{"DrawProcedural(0, 1, 1)"});
}

namespace
{
bool s_FogOnAtDraw = false;
void RecordFogAtDraw(const RenderNodeQueue&, uint32_t, uint32_t, int)
{
    s_FogOnAtDraw = GetGlobalShaderPassContext()->keywords.IsEnabled(GetOrCreateShaderKeyword("FOG_LINEAR"));
}
} // namespace

TEST_F(RenderPathEntryTest, ObjectsLeftByDeferredShadingDrawWithoutFogAndTheLegacyPathKeepsIt)
{
    const bool hadGlobalState = GetGlobalShaderPassContext() != nullptr;
    if (!hadGlobalState)
        CreateGlobalShaderState();
    Camera& camera = MakeCamera("Main");
    RenderSettings* settings = Track(NewObject<RenderSettings>(kMemDefault));
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    settings->m_FogMode = kFogLinear;
    settings->SetUseFog(true);
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}))}).drawCallback = RecordFogAtDraw;
    RenderLoopContext& context = MakeContext(camera);
    BuildRenderObjectLists(context);
    for (int path : {3, 2})
    {
        s_FogOnAtDraw = path == 3;
        RenderForwardObjectsAfterDeferred(path, context, m_Results, DeferredOutputs(), context.opaque);
        EXPECT_EQ(s_FogOnAtDraw, path == 2) << path;
        EXPECT_TRUE(settings->GetUseFog()) << path;
    }
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
    if (!hadGlobalState)
        DestroyGlobalShaderState();
}

// The loops set the camera up again from the matrices the path started with, whatever the camera
// holds by then.
TEST_F(RenderPathEntryTest, TheContextKeepsTheCamerasMatricesAsThePathStarted)
{
    Camera& camera = MakeCamera("Main");
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    RenderLoopContext& context = MakeContext(camera);
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix(), projection = camera.GetProjectionMatrix();
    const Matrix4x4f worldToCamera = camera.GetWorldToCameraMatrix();
    camera.SetFieldOfView(20.0f);
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(7, 7, 7));

    const CameraMatrixSnapshot& copy = context.cameraMatrices;
    EXPECT_EQ(copy.worldToClip, worldToClip);
    EXPECT_EQ(copy.culling, worldToClip) << "the culling matrix follows world-to-clip";
    EXPECT_EQ(copy.nonJitteredProjection, projection);
    EXPECT_EQ(copy.stereoView[1], Matrix4x4f::identity);
    const CameraRenderMatrices matrices = context.GetRenderMatrices();
    EXPECT_EQ(matrices.worldToCamera, worldToCamera);
    EXPECT_EQ(matrices.projection, projection);
    EXPECT_EQ(matrices.position, Vector3f(1, 2, 3));
    EXPECT_NE(camera.GetProjectionMatrix(), projection);
}
