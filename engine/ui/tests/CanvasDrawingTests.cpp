// Batch drawing: the overlay pass of a display on the recording device, the clip keyword around a
// node, and per-camera batch renderers of a world-space canvas.
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/render/culling/IntermediateRenderer.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/lighting/StereoRendering.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/ui/CanvasBatchRenderer.h"
#include "engine/ui/tests/CanvasTestSupport.h"

using namespace UI;

namespace
{
float s_ZTestModeWhileDrawing = 0.0f;

float GlobalZTestMode()
{
    const ShaderPropertySheet& properties = GetGlobalShaderPassContext()->properties;
    const int index = properties.FindProperty(GetShaderPropertyID("reder_GUIZTestMode"), kShaderPropFloat);
    return index >= 0 ? properties.GetFloat(index) : -1.0f;
}

// A headset that reports whether it renders; asking it also records the z-test mode of the moment.
class FakeVRDevice : public IVRDeviceShim
{
public:
    explicit FakeVRDevice(bool active) : m_Active(active) {}
    bool IsActive() const override
    {
        s_ZTestModeWhileDrawing = GlobalZTestMode();
        return m_Active;
    }
    Matrix4x4f GetEyeView(int) const override { return Matrix4x4f::identity; }
    Matrix4x4f GetEyeProjection(int) const override { return Matrix4x4f::identity; }
    Rectf GetEyeViewport(int) const override { return Rectf(0, 0, 1, 1); }
    void GetEyePose(int, const Vector3f& cameraPosition, const Quaternionf& cameraRotation, Vector3f& position,
                    Quaternionf& rotation) const override
    {
        position = cameraPosition;
        rotation = cameraRotation;
    }
    bool GetEyeSeparation(float&) const override { return false; }
    void GetCullingView(Matrix4x4f& view, Matrix4x4f& projection) const override
    {
        view = Matrix4x4f::identity;
        projection = Matrix4x4f::identity;
    }
    bool SupportsSinglePass() const override { return false; }
    bool GetEyeTextureDesc(VREyeTextureDesc&) const override { return false; }
    float SetupViewportAndAspect() override { return 1.0f; }
    void BeginCamera(bool) override {}
    void BeginEye(int) override {}
    void EndEye(int) override {}
    void BeginSinglePass(int, int32_t) override {}
    void EndSinglePass() override {}

private:
    bool m_Active;
};
} // namespace

class CanvasDrawingTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        CreateRenderManager();
        m_Material = &MakeMaterial();
        s_ZTestModeWhileDrawing = 0.0f;
    }
    void TearDown() override
    {
        ResetIntermediateRenderers();
        SetVRDevice(nullptr);
        CanvasTest::TearDown();
        DestroyRenderManager();
    }
    std::vector<std::string> Clears() const { return m_Device.TraceOf({"Clear"}); }

    Material* m_Material = nullptr;
};

TEST_F(CanvasDrawingTest, OverlaysClearStencilOnlyAndTestDepthAlwaysWhileTheyDraw)
{
    Canvas& canvas = MakeCanvas("Overlay", kRenderModeOverlay);
    MakeQuadElement("Quad", TransformOf(canvas), Rectf(0, 0, 100, 100), *m_Material);
    UpdateCanvases();
    // The VR query runs between the overlay set-up and the canvas's draw.
    FakeVRDevice headset(false);
    SetVRDevice(&headset);
    m_Device.ClearTrace();
    GetCanvasManager().RenderOverlays(0);

    const std::vector<std::string> clears = Clears();
    ASSERT_EQ(1u, clears.size());
    EXPECT_EQ(0u, clears[0].find("Clear(4, null, 1, 0)")) << clears[0];
    EXPECT_EQ(8.0f, s_ZTestModeWhileDrawing);
    EXPECT_EQ(4.0f, GlobalZTestMode());
    EXPECT_EQ(1u, m_Device.TraceOf({"DrawBuffers"}).size());
}

TEST_F(CanvasDrawingTest, ADisplayWithoutOverlaysClearsNothingAndStillResetsTheDepthTest)
{
    Canvas& canvas = MakeCanvas("Overlay", kRenderModeOverlay);
    canvas.SetTargetDisplay(1);
    UpdateCanvases();
    m_Device.ClearTrace();
    GetCanvasManager().RenderOverlays(0);
    EXPECT_TRUE(Clears().empty());
    EXPECT_EQ(4.0f, GlobalZTestMode());
}

TEST_F(CanvasDrawingTest, ANodeOfABatchWithoutClippingIsBuiltWithoutTheClipKeywordAndCarriesItsCanvasOrder)
{
    Camera& camera = MakeCamera();
    Canvas& canvas = MakeCanvas("World", kRenderModeWorld);
    MakeQuadElement("Quad", TransformOf(canvas), Rectf(0, 0, 1, 1), *m_Material);
    m_Material->EnableKeyword("REDER_UI_CLIP_RECT");
    UpdateCanvases();
    GetCanvasManager().EmitGeometryForCamera(camera);
    SceneNodeList* list = GetCameraIntermediateRenderers(camera.GetInstanceID(), false);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1u, list->size());

    RenderNodeQueue queue;
    queue.nodes.resize_initialized(1);
    PagedBuffer allocator(queue.pages);
    RenderNodeFillContext context;
    context.allocator = &allocator;
    ASSERT_EQ(0u, list->nodes[0].renderer->FillRenderNode(queue, context));
    const ShaderKeyword keyword = GetOrCreateShaderKeyword("REDER_UI_CLIP_RECT");
    EXPECT_FALSE(queue.nodes[0].materials[0].sharedData->m_Keywords.IsEnabled(keyword));
    EXPECT_TRUE(m_Material->IsKeywordEnabled("REDER_UI_CLIP_RECT"));
    EXPECT_EQ(&CanvasBatchIntermediateRenderer::DrawCallback, queue.nodes[0].drawCallback);
    EXPECT_EQ(1, queue.nodes[0].afterProxyVolumeIndex) << "the canvas order is the batch's emission index";
    queue.Clear();
}

TEST_F(CanvasDrawingTest, AWorldCanvasSeenByTwoCamerasGetsOneRendererPerBatchPerCamera)
{
    Camera& first = MakeCamera("First");
    Camera& second = MakeCamera("Second");
    Material& other = MakeMaterial("Other");
    Canvas& canvas = MakeCanvas("World", kRenderModeWorld);
    MakeQuadElement("A", TransformOf(canvas), Rectf(0, 0, 1, 1), *m_Material);
    MakeQuadElement("B", TransformOf(canvas), Rectf(0, 0, 1, 1), other);
    UpdateCanvases();
    GetCanvasManager().EmitGeometryForCameras(1, -1);

    std::vector<uint16_t> indices;
    for (Camera* camera : {&first, &second})
    {
        SceneNodeList* list = GetCameraIntermediateRenderers(camera->GetInstanceID(), false);
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(2u, list->size());
        for (size_t i = 0; i < list->size(); ++i)
            indices.push_back(static_cast<CanvasBatchIntermediateRenderer*>(list->nodes[i].renderer)->GetEmissionIndex());
    }
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 4}), indices);
    EXPECT_EQ(4u, canvas.GetBatchRenderers().size());
}

TEST_F(CanvasDrawingTest, AnOverlayUnderVRWarnsOnceUntilTheWarningIsReset)
{
    Canvas& canvas = MakeCanvas("HUD", kRenderModeOverlay);
    MakeQuadElement("Quad", TransformOf(canvas), Rectf(0, 0, 10, 10), *m_Material);
    UpdateCanvases();
    FakeVRDevice headset(true);
    SetVRDevice(&headset);
    const std::string warning = "A Canvas named \"HUD\" with a render mode of ScreenSpaceOverlay is being used while VR is also enabled. This "
                                "Canvas will continue to incur a rendering cost, but will not be visible while in VR. Is this intentional?";
    LogCapture capture;
    GetCanvasManager().RenderOverlays(0);
    GetCanvasManager().RenderOverlays(0);
    EXPECT_EQ(1u, capture.Count());
    EXPECT_TRUE(capture.HasMessage(warning));
    EXPECT_EQ(1u, m_Device.TraceOf({"DrawBuffers"}).size() / 2);   // still drawn each time
    GetGlobalCallbacks().afterLevelLoad.InvokeCallbacks();
    GetCanvasManager().RenderOverlays(0);
    EXPECT_EQ(2u, capture.Count());
}

TEST_F(CanvasDrawingTest, ACanvasDestroyedBeforeItsRenderersLeavesThemWithoutACanvas)
{
    Canvas& canvas = MakeCanvas("Overlay", kRenderModeOverlay);
    CanvasRenderer& renderer = MakeQuadElement("Quad", TransformOf(canvas), Rectf(0, 0, 10, 10), *m_Material);
    UpdateCanvases();
    DestroyObjectHighLevel(&canvas);
    EXPECT_EQ(nullptr, renderer.GetCanvas());
    renderer.SetColor(ColorRGBAf(1, 0, 0, 1));
    UpdateCanvases();
    EXPECT_TRUE(GetCanvasManager().GetRootCanvases().empty());
}

TEST_F(CanvasDrawingTest, ACameraRenderedOnItsOwnUpdatesAndDrawsItsCanvasesButAPreviewCameraDoesNot)
{
    static int s_WillRender = 0;
    s_WillRender = 0;
    GetCanvasHostHooks().sendWillRenderCanvases = [] { ++s_WillRender; };
    Camera& camera = MakeCamera();
    Canvas& canvas = MakeCanvas("Canvas", kRenderModeCamera);
    canvas.SetWorldCamera(camera.GetInstanceID());
    MakeQuadElement("Quad", TransformOf(canvas), Rectf(0, 0, 100, 100), *m_Material);

    struct Case
    {
        int32_t cameraType;
        bool drawn;
    };
    for (Case c : {Case{1, true}, Case{4, false}})
    {
        SCOPED_TRACE(c.cameraType);
        camera.SetCameraType(c.cameraType);
        s_WillRender = 0;
        m_Device.ClearTrace();
        camera.StandaloneRender(0, nullptr, "");
        EXPECT_EQ(c.drawn ? 1 : 0, s_WillRender);
        EXPECT_EQ(c.drawn, !m_Device.TraceOf({"DrawBuffers"}).empty());
        // The camera's canvas renderers last only for its render.
        EXPECT_TRUE(canvas.GetBatchRenderers().empty());
    }
    GetCanvasHostHooks().sendWillRenderCanvases = nullptr;
}
