// The motion-vector loop over hand-placed nodes: which objects draw, the camera quad's pass, the
// published texture and the camera's previous view-projection.
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/objects/GameManager.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/tests/ForwardRenderLoopTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderBufferManager.h"

namespace
{
constexpr int kMotionVectors = 12;

class MotionVectorLoopTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().formatCaps[46] = ~0u;
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        GetRenderTargetCameraHooks().getCameraPixelRect = [](float rect[4]) {
            rect[0] = rect[1] = 0.0f;
            rect[2] = 1000.0f;
            rect[3] = 500.0f;
            return true;
        };
        CreateGlobalShaderState();
        m_Settings = Track(NewObject<GraphicsSettings>());
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Settings);
    }
    void TearDown() override
    {
        CleanupMotionVectorMaterial();
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        DestroyGlobalShaderState();
        GetRenderTargetCameraHooks().getCameraPixelRect = nullptr;
        RenderTexture::SetActive(nullptr);
        ForwardLoopTest::TearDown();
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
        GetGraphicsCaps() = m_SavedCaps;
    }
    void UseMotionVectorShader(std::initializer_list<int> passes)
    {
        BuiltinShaderSettings& builtin = m_Settings->GetBuiltinShaderSettings(kBuiltinShaderMotionVectors);
        builtin.m_Mode = 1;
        builtin.m_Shader.m_InstanceID = LitShader("Hidden/MotionVectors", {passes})->GetInstanceID();
    }
    int32_t PublishedMotionTexture() const
    {
        const ShaderPropertySheet& properties = GetGlobalShaderPassContext()->properties;
        const int offset = properties.FindTextureOffset(GetShaderPropertyID("_CameraMotionVectorsTexture"));
        return offset < 0 ? 0 : properties.GetTextureEntryAtOffset(offset).textureID;
    }
    // Runs the loop for the camera over the nodes added so far.
    void Execute(Camera& camera)
    {
        CameraStackRenderingStateScope stack(camera);
        RenderLoopContext& context = MakeContext(camera);
        BuildRenderObjectLists(context);
        m_Device.ClearTrace();
        MotionVectorRenderLoop::Execute(context);
    }
    // A node whose previous matrix is its current one.
    RenderNode& AddStill(float z, Material* material)
    {
        RenderNode& node = AddNode(Vector3f(0, 0, z), {material});
        node.previousMatrix = node.worldMatrix;
        return node;
    }
    static RenderNode& SetMode(RenderNode& node, uint32_t mode)
    {
        node.rendererData.m_RendererFlags = (node.rendererData.m_RendererFlags & ~(3u << kRendererMotionVectorsShift)) | (mode << kRendererMotionVectorsShift);
        return node;
    }

    // The stored view-projection is the non-jittered one in the clip space the device draws in.
    void ExpectPreviousIsTheDrawnViewProjection(Camera& camera)
    {
        m_Device.SetProjectionMatrix(camera.GetNonJitteredProjectionMatrix());
        const Matrix4x4f drawn = m_Device.GetDeviceProjectionMatrix() * camera.GetWorldToCameraMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(camera.GetPreviousViewProjection().m_Data[i], drawn.m_Data[i]);
    }

    GraphicsCaps m_SavedCaps;
    GraphicsSettings* m_Settings = nullptr;
    bool m_OwnsPool = false;
};

TEST_F(MotionVectorLoopTest, OnlyMovedForcedOrMotionShadedObjectsDrawAfterTheCameraQuad)
{
    UseMotionVectorShader({kMotionVectors, -1, -1});
    Camera& camera = MakeCamera("Main");
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    Material* plain = MakeMaterial(LitShader("Plain", {{4}}));
    Material* shaded = MakeMaterial(LitShader("Shaded", {{4, kMotionVectors}}));
    AddStill(5, plain);              // static, mode 1: nothing
    SetMode(AddStill(6, plain), 2);  // forced: the default pass
    AddStill(7, shaded);             // its own pass
    SetMode(AddStill(8, shaded), 0); // mode 0: never
    RenderNode& moved = AddStill(9, plain);
    moved.previousMatrix.SetTranslate(Vector3f(0, 1, 9));
    moved.previousMatrixFrame = uint32_t(GetRendererUpdateManager().GetFrame());
    // Moved in an earlier frame: no longer moving.
    AddStill(10, plain).previousMatrix.SetTranslate(Vector3f(0, 1, 10));
    Queue().nodes.back().previousMatrixFrame = moved.previousMatrixFrame + 1;
    Execute(camera);

    // The camera quad (four corners), then one draw per record, nearest first.
    EXPECT_EQ(m_Device.TraceOf({"ImmediateVertex"}).size(), 4u);
    EXPECT_EQ(m_Device.TraceOf({"DrawProcedural"}), (std::vector<std::string>{DrawOf(1), DrawOf(2), DrawOf(4)}));
    EXPECT_NE(PublishedMotionTexture(), 0);
    ExpectPreviousIsTheDrawnViewProjection(camera);
}

TEST_F(MotionVectorLoopTest, TheViewProjectionIsInTheDeviceClipSpace)
{
    UseMotionVectorShader({kMotionVectors, -1, -1});
    // Depth 0..1, as on Metal, then -1..1 as on OpenGL ES.
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    Camera& camera = MakeCamera("Main");
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    Execute(camera);

    ExpectPreviousIsTheDrawnViewProjection(camera);
    GetGraphicsCaps().usesOpenGLTextureCoords = true;
    Execute(camera);
    ExpectPreviousIsTheDrawnViewProjection(camera);
}

// Frames of the player: its time step saves the previous matrices, then the cameras render. A
// still camera on a depth 0..1 device then has no motion of its own in the next frame.
TEST_F(MotionVectorLoopTest, AStillCameraHasNoCameraMotionFromFrameToFrame)
{
    UseMotionVectorShader({kMotionVectors, -1, -1});
    GetGraphicsCaps().usesOpenGLTextureCoords = false;
    Camera& camera = MakeCamera("Main");
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    for (int frame = 0; frame < 2; ++frame)
    {
        GetPlayerModuleHooks().savePreviousCameraMatrices();
        RenderFrame();
    }
    GetPlayerModuleHooks().savePreviousCameraMatrices();
    const MotionVectorMatrices matrices = ComputeMotionVectorMatrices(camera);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(matrices.previous.m_Data[i], matrices.current.m_Data[i]);
    ExpectPreviousIsTheDrawnViewProjection(camera);
}

TEST_F(MotionVectorLoopTest, NothingRendersWithoutTheDepthBitOrWithATwoPassShader)
{
    Camera& camera = MakeCamera("Main");
    Material* plain = MakeMaterial(LitShader("Plain", {{4}}));
    SetMode(AddStill(5, plain), 2);

    UseMotionVectorShader({kMotionVectors, -1, -1});
    camera.SetDepthTextureMode(kDepthTextureModeMotionVectors);
    Execute(camera);
    EXPECT_TRUE(m_Device.TraceOf({"ImmediateVertex", "DrawProcedural"}).empty());
    EXPECT_EQ(PublishedMotionTexture(), 0);

    UseMotionVectorShader({kMotionVectors, -1});
    camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
    LogCapture log;
    Execute(camera);
    EXPECT_TRUE(m_Device.TraceOf({"ImmediateVertex", "DrawProcedural"}).empty());
    EXPECT_TRUE(log.HasMessage("This custom render path shader needs to have at least 3 passes."));
}

// The motion texture shares the camera target's depth unless there is no target or it is
// multisampled; then it gets a depth buffer of its own.
TEST_F(MotionVectorLoopTest, TheMotionTextureHasItsOwnDepthWhenTheCameraDepthCannotBeShared)
{
    UseMotionVectorShader({kMotionVectors, -1, -1});
    struct Case
    {
        const char* what;
        bool target;
        int antiAliasing;
        bool ownDepth;
    };
    for (const Case& c : {Case{"no target", false, 1, true}, Case{"plain target", true, 1, false}, Case{"multisampled target", true, 4, true}})
    {
        SCOPED_TRACE(c.what);
        Camera& camera = MakeCamera(c.what);
        camera.SetDepthTextureMode(kDepthTextureModeDepth | kDepthTextureModeMotionVectors);
        if (c.target)
        {
            RenderTexture* target = Track(NewObject<RenderTexture>());
            RenderTextureDesc desc = target->GetRenderTextureDesc();
            desc.width = desc.height = 64;
            desc.antiAliasing = c.antiAliasing;
            target->SetRenderTextureDesc(desc);
            target->Create();
            camera.SetTargetTexture(target);
        }
        CameraStackRenderingStateScope stack(camera);
        RenderLoopContext& context = MakeContext(camera);
        BuildRenderObjectLists(context);
        MotionVectorRenderLoop::Execute(context);
        RenderTexture* motion = GetCurrentCameraStackState()->GetBuiltinTexture(kBuiltinTextureMotionVectors);
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->GetRenderTextureDesc().depthFormat != 0, c.ownDepth);
        camera.SetTargetTexture(nullptr);
    }
}
} // namespace
