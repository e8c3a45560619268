#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/player/PlayerModuleHooks.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/shaders/ScriptMapper.h"

using ScriptableRenderContextTest = RenderShaderTest;

TEST_F(ScriptableRenderContextTest, DefaultMaterialKindsOutsideTheTableAreNull)
{
    for (int kind : {-1, 8, 100})
        EXPECT_EQ(GetRenderPipelineDefaultMaterial(kind), nullptr) << kind;
    // No pipeline asset: every kind falls back to the caller's own.
    EXPECT_EQ(GetRenderPipelineDefaultMaterial(kRenderPipelineDefault2DMaterial), nullptr);
    EXPECT_FALSE(IsScriptableRenderPipelineActive());
}

TEST_F(ScriptableRenderContextTest, TheBlitMaterialWaitsForItsShader)
{
    ScriptMapper* mapper = Track(NewObject<ScriptMapper>());
    SetGameManagerByIndex(kManagerScriptMapper, mapper);
    ScriptableRenderContext::ReleaseBlitMaterial();
    {
        LogCapture log;
        ScriptableRenderContext early;
        EXPECT_TRUE(log.HasMessage("Unable to use Blit. Shader is not yet initialized!"));
        EXPECT_EQ(ScriptableRenderContext::GetBlitMaterial(), nullptr);
    }
    Shader* blit = ShaderWithPasses("Hidden/BlitCopyWithDepth", 1);
    mapper->AddShader(*blit, core::string("Hidden/BlitCopyWithDepth"));
    {
        LogCapture log;
        ScriptableRenderContext later;
        EXPECT_EQ(log.Count(), 0u);
        ASSERT_NE(ScriptableRenderContext::GetBlitMaterial(), nullptr);
        EXPECT_EQ(ScriptableRenderContext::GetBlitMaterial()->GetShader(), blit);
        EXPECT_EQ(ScriptableRenderContext::GetBlitMaterial()->GetHideFlags(), 61u);
    }
    Track(ScriptableRenderContext::GetBlitMaterial());
    ScriptableRenderContext::ReleaseBlitMaterial();
    SetGameManagerByIndex(kManagerScriptMapper, nullptr);
}

TEST_F(ScriptableRenderContextTest, ActiveCameraAccessOutsideTheListLogsOnce)
{
    ClearLogStringOnce();
    ScriptMapper* mapper = Track(NewObject<ScriptMapper>());
    SetGameManagerByIndex(kManagerScriptMapper, mapper);
    LogCapture log;
    ScriptableRenderContext context;
    log.Clear();
    EXPECT_EQ(context.GetNumberOfCameras(), 0);
    EXPECT_EQ(context.GetCamera(0), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Trying to access invalid active cameras pointer"));

    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(nullptr);
    context.SetActiveCameras(&cameras);
    EXPECT_EQ(context.GetNumberOfCameras(), 1);
    log.Clear();
    EXPECT_EQ(context.GetCamera(-1), nullptr);
    EXPECT_EQ(context.GetCamera(-1), nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Index -1 is out of bounds"));
    context.SetActiveCameras(nullptr);
    SetGameManagerByIndex(kManagerScriptMapper, nullptr);
}

TEST(RenderStateOverrides, OnlyTheMaskedStatesAreReplaced)
{
    DeviceBlendState blend;
    DeviceStencilState stencil;
    DeviceDepthState passDepth;
    RenderStateOverrideBlock block;
    block.blendState = &blend;
    block.stencilState = &stencil;
    block.stencilReference = 3;
    block.mask = RenderStateOverrideBlock::kBlend | RenderStateOverrideBlock::kStencil;
    PassRenderStates states;
    states.depthState = &passDepth;
    ApplyRenderStateOverrides(block, states);
    EXPECT_EQ(states.blendState, &blend);
    EXPECT_EQ(states.stencilState, &stencil);
    EXPECT_EQ(states.stencilReference, 3);
    EXPECT_EQ(states.depthState, &passDepth);

    EXPECT_TRUE(IsPlainRendererPass(false, false, kRendererMesh, true));
    EXPECT_TRUE(IsPlainRendererPass(false, false, kRendererIntermediate, true));
    EXPECT_FALSE(IsPlainRendererPass(false, false, kRendererSprite, true));
    EXPECT_FALSE(IsPlainRendererPass(false, false, kRendererMesh | (4u << 15), true));
    EXPECT_FALSE(IsPlainRendererPass(true, false, kRendererMesh, true));
}

using CameraCullingTest = CameraTest;

TEST_F(CameraCullingTest, PlainCamerasCullWithTheirOwnFrustumObliqueOnesWithARebuiltOne)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(-1);
    TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    CameraCullingParameters parameters;
    ASSERT_TRUE(FillCameraCullingParameters(camera, false, parameters));
    EXPECT_TRUE(parameters.cameraProperties.cullingWorldToClip == parameters.cameraProperties.worldToClip);
    EXPECT_EQ(parameters.cameraInstanceID, camera.GetInstanceID());
    EXPECT_EQ(parameters.sceneCullingMask, 0x8000000000000000ull);
    EXPECT_EQ(parameters.flags & kCullingFlagsAlways, uint32_t(kCullingFlagsAlways));
    EXPECT_FLOAT_EQ(parameters.lodBias, -1.0f);
    // The path in use, as the camera's own cull has it: -1 is resolved.
    EXPECT_EQ(parameters.renderingPath, camera.GetRenderingPath());
    EXPECT_NE(parameters.renderingPath, -1);

    Matrix4x4f oblique = camera.GetProjectionMatrix();
    oblique.Get(2, 0) = 0.3f;
    camera.SetProjectionMatrix(oblique);
    ASSERT_TRUE(FillCameraCullingParameters(camera, false, parameters));
    EXPECT_FALSE(parameters.cameraProperties.cullingWorldToClip == parameters.cameraProperties.worldToClip);
    Matrix4x4f rebuilt = camera.CalculateProjection(camera.GetNear(), camera.GetFar(), camera.GetFieldOfView(), camera.GetAspect()) *
                         camera.GetWorldToCameraMatrix();
    EXPECT_TRUE(CompareApproximately(parameters.cameraProperties.cullingWorldToClip, rebuilt, 1e-6f));

    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(FillCameraCullingParameters(camera, false, parameters));
}

TEST_F(CameraCullingTest, WithoutAPipelineTheFarPlaneSitsAtTheShadowDistance)
{
    QualitySettings* quality = NewObject<QualitySettings>();
    quality->ResetToDefaults();
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    level.shadowDistance = 50.0f;
    level.shadows = 1;
    SetGameManagerByIndex(kManagerQualitySettings, quality);

    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    CameraCullingParameters parameters;
    ASSERT_TRUE(FillCameraCullingParameters(camera, false, parameters));
    EXPECT_FLOAT_EQ(parameters.shadowDistance, 50.0f);
    EXPECT_NE(parameters.flags & kCullingFlagShadows, 0u);
    const Plane& farPlane = parameters.cullingPlanes[kCullingPlaneFar];
    EXPECT_NEAR(farPlane.GetDistanceToPoint(Vector3f(0.0f, 0.0f, 60.0f)), 0.0f, 1e-4f);
    EXPECT_GT(farPlane.GetDistanceToPoint(Vector3f(0.0f, 0.0f, 59.0f)), 0.0f);
    EXPECT_FLOAT_EQ(parameters.shadowFarPlaneBase, 10.0f);
    const Plane& nearPlane = parameters.cullingPlanes[kCullingPlaneNear];
    EXPECT_NEAR(nearPlane.GetDistanceToPoint(Vector3f(0.0f, 0.0f, 10.3f)), 0.0f, 1e-4f);
    EXPECT_TRUE(parameters.shadowCullingPlanes[kCullingPlaneFar].normal == farPlane.normal);
    // The side planes face in: a point straight ahead is inside all four.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(parameters.cullingPlanes[i].GetDistanceToPoint(Vector3f(0.0f, 0.0f, 30.0f)), 0.0f) << i;

    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    DestroyObject(quality);
}

TEST_F(ScriptableRenderContextTest, TheLoadingFrameEmptiesCameraListsOnlyForAPipeline)
{
    CreateRenderManager();
    void (*release)() = GetPlayerModuleHooks().releaseRenderPipelineFrameState;
    ASSERT_NE(release, nullptr);
    ASSERT_NE(GetCameraIntermediateRenderers(InstanceID(41), true), nullptr);
    ASSERT_NE(GetCameraIntermediateRenderers(InstanceID(43), true), nullptr);
    // The built-in path clears each camera's list as it renders: without a pipeline nothing here.
    release();
    EXPECT_NE(GetCameraIntermediateRenderers(InstanceID(41), false), nullptr);
    ResetAllCameraRenderData();
    EXPECT_EQ(GetCameraIntermediateRenderers(InstanceID(41), false), nullptr);
    EXPECT_EQ(GetCameraIntermediateRenderers(InstanceID(43), false), nullptr);
}
