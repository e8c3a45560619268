// A camera's depth textures against the real render-texture pool, and the camera's stereo
// matrices against a fake VR device.
#include <gtest/gtest.h>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/CameraDepthTextures.h"
#include "engine/render/lighting/StereoRendering.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/MotionVectorRenderLoop.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/render/tests/RenderTestSupport.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/testing/FixedScreen.h"

namespace
{
class DepthTextureCameraTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedCaps = caps;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.formatCaps[144] = ~0u;
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
        InstallFixedScreen(400, 200);
        m_GameObject = CreateGameObject("Camera", {"Transform", "Camera"});
        m_Camera = m_GameObject->QueryComponent<Camera>();
    }
    void TearDown() override
    {
        DestroyObjectHighLevel(m_GameObject);
        // The pooled textures free their surfaces through the device: before it goes.
        DestroyRenderBufferManager();
        RenderShaderTest::TearDown();
        DestroyRenderSurfaceRegistry();
        GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
        RemoveFixedScreen();
        GetGraphicsCaps() = m_SavedCaps;
    }
    int32_t PublishedTexture(const char* property) const
    {
        const int offset = m_State.properties.FindTextureOffset(GetShaderPropertyID(property));
        return offset < 0 ? 0 : m_State.properties.GetTextureEntryAtOffset(offset).textureID;
    }

    GraphicsCaps m_SavedCaps;
    GameObject* m_GameObject = nullptr;
    Camera* m_Camera = nullptr;
    CullResults m_Results;
    ShaderPassContext m_State;
};

TEST_F(DepthTextureCameraTest, AForwardCameraWithoutADepthModeMakesNoTexture)
{
    m_State.firstWord = int32_t(kRenderStateDepthTextureRead);
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepth), nullptr);
    EXPECT_EQ(m_State.firstWord & int32_t(kRenderStateDepthTextureRead), 0);
    EXPECT_EQ(PublishedTexture("_CameraDepthTexture"), 0);
}

TEST_F(DepthTextureCameraTest, ScreenSpaceShadowsTakeADepthTextureOnlyWhileTheQualityLevelDrawsShadows)
{
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    for (TierGraphicsSettings* tier : {&settings->m_TierSettings_Tier1, &settings->m_TierSettings_Tier2, &settings->m_TierSettings_Tier3})
        tier->useCascadedShadowMaps = true;
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    m_Results.cullShadowCasters = true;
    m_Results.hasShadowCullData = true;
    struct Case
    {
        int shadows;
        float distance;
        bool depth;
    };
    for (const Case& c : {Case{2, 50.0f, true}, Case{0, 50.0f, false}, Case{1, 0.0f, false}})
    {
        SCOPED_TRACE(testing::Message() << "shadows " << c.shadows << " distance " << c.distance);
        level.shadows = c.shadows;
        level.shadowDistance = c.distance;
        m_Camera->RenderDepthTextures(m_Results, m_State, 0);
        EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepth) != nullptr, c.depth);
        m_Camera->ReleaseDepthTextures();
    }
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
}

TEST_F(DepthTextureCameraTest, TheDepthTextureIsMadeClearedPublishedAndGivenBack)
{
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepth);
    m_Device.ClearTrace();
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    RenderTexture* depth = m_Camera->GetBuiltinTexture(kBuiltinCameraDepth);
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(depth->GetName(), "Camera DepthTexture");
    EXPECT_EQ(depth->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(depth->GetWidth(), 400);
    EXPECT_EQ(depth->GetHeight(), 200);
    EXPECT_FALSE(m_Device.TraceOf({"Clear"}).empty());
    // The camera's target (here the screen) is active again for the main pass.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(PublishedTexture("_CameraDepthTexture"), int32_t(depth->GetTextureID()));
    EXPECT_EQ(PublishedTexture("_LastCameraDepthTexture"), int32_t(depth->GetTextureID()));
    // Soft particles are off without quality settings: nothing reads the texture by the flag.
    EXPECT_EQ(m_State.firstWord & int32_t(kRenderStateDepthTextureRead), 0);
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepthNormals), nullptr);

    // The next frame takes the same pooled texture again once this one was given back.
    m_Camera->ReleaseDepthTextures();
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepth), nullptr);
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepth), depth);
    m_Camera->ReleaseDepthTextures();
}

TEST_F(DepthTextureCameraTest, OtherBuiltinKindsComeFromTheStackBeingRendered)
{
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinTextureMotionVectors), nullptr);
    CameraStackRenderingStateScope scope(*m_Camera);
    RenderTexture* motion = GetCurrentCameraStackState()->CreateBuiltinTexture(kBuiltinTextureMotionVectors, 64, 64, 0, 0, 0, 0, 1);
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinTextureMotionVectors), motion);
    // The camera's own kinds stay the camera's.
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepth), nullptr);
}

TEST_F(DepthTextureCameraTest, NoTextureWithoutARenderableDepthFormatOrADepthNormalsShader)
{
    // Depth-normals without the graphics settings' shader is skipped without a word.
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
    LogCapture log;
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepthNormals), nullptr);
    EXPECT_EQ(log.Count(), 0u);

    GetGraphicsCaps().formatCaps[144] = 0;
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepth);
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    EXPECT_EQ(m_Camera->GetBuiltinTexture(kBuiltinCameraDepth), nullptr);
}

namespace
{
void RecordNodeDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
{
    GetGfxDevice()->DrawProcedural(0, int(nodeIndex), 1);
}
} // namespace

class DepthTextureDrawTest : public DepthTextureCameraTest
{
protected:
    void SetUp() override
    {
        DepthTextureCameraTest::SetUp();
        m_Results.sharedScene = REDER_NEW(SharedRendererScene, kMemTempJobAlloc)();
        m_Settings = Track(NewObject<GraphicsSettings>());
        m_Settings->ResetToDefaults();
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Settings);
    }
    void TearDown() override
    {
        m_Results.sharedScene->queue.Clear();
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        DepthTextureCameraTest::TearDown();
    }
    // One subshader with the "RenderType" tag (none for "") and passes of the light modes (0: none).
    Shader* TaggedShader(const char* name, const char* renderType, std::initializer_list<ShaderTagID> lightModes)
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        if (renderType[0] != '\0')
            subShader.m_Tags.tags[g_ShaderTagRenderType] = GetShaderTagID(renderType);
        for (ShaderTagID lightMode : lightModes)
        {
            SerializedPass& pass = subShader.m_Passes.emplace_back();
            if (lightMode != 0)
                pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = lightMode;
            for (int stage : {1, 2})
            {
                pass.m_ProgramMask |= 1u << stage;
                pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
            }
        }
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return Track(shader);
    }
    // A prepared node in front of the camera drawing with the shader.
    void AddNode(Shader* shader, float z)
    {
        RenderNodeQueue& queue = m_Results.sharedScene->queue;
        m_Slots.push_back(RenderNodeMaterial{Track(Material::CreateMaterial(shader, 0))->AcquireSharedMaterialData(), -1});
        RenderNode& node = queue.nodes.emplace_back();
        node.worldBounds = AABB(Vector3f(0, 0, z), Vector3f(0.5f, 0.5f, 0.5f));
        node.rendererData.m_RendererFlags = uint32_t(kRendererMesh) | kRendererDefaultFlags;
        node.materials = &m_Slots.back();
        node.materialCount = 1;
        node.drawCallback = RecordNodeDraw;
        queue.preparedCount = uint32_t(queue.nodes.size());
    }
    std::vector<std::string> Draws() const { return m_Device.TraceOf({"DrawProcedural"}); }

    GraphicsSettings* m_Settings = nullptr;
    std::deque<RenderNodeMaterial> m_Slots;
};

// The depth texture draws the opaque objects' shadow-caster passes after its clear; an object
// without a caster pass is left out.
TEST_F(DepthTextureDrawTest, TheDepthTextureDrawsTheCastersAfterItsClear)
{
    AddNode(TaggedShader("Caster", "Opaque", {g_ShaderTagShadowCaster}), 5.0f);
    AddNode(TaggedShader("NoCaster", "Opaque", {0}), 6.0f);
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepth);
    m_Device.ClearTrace();
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    const std::vector<std::string> trace = m_Device.TraceOf({"Clear", "DrawProcedural"});
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].rfind("Clear", 0), 0u) << trace[0];
    EXPECT_EQ(trace[1], "DrawProcedural(0, 0, 1)");
    m_Camera->ReleaseDepthTextures();
}

// Depth-normals draw every pass of the replacement subshader whose "RenderType" matches the
// object's own; objects without a match are left out.
TEST_F(DepthTextureDrawTest, DepthNormalsDrawTheReplacementSubshaderOfTheObjectsRenderType)
{
    Shader* replacement = TaggedShader("Hidden/Internal-DepthNormalsTexture", "Opaque", {0, 0});
    m_Settings->m_DepthNormals.m_Shader.m_InstanceID = replacement->GetInstanceID();
    AddNode(TaggedShader("Opaque", "Opaque", {0}), 5.0f);
    AddNode(TaggedShader("Cutout", "TransparentCutout", {0}), 6.0f);
    AddNode(TaggedShader("Untagged", "", {0}), 7.0f);
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
    m_Device.ClearTrace();
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    ASSERT_NE(m_Camera->GetBuiltinTexture(kBuiltinCameraDepthNormals), nullptr);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"DrawProcedural(0, 0, 1)", "DrawProcedural(0, 0, 1)"}));
    m_Camera->ReleaseDepthTextures();
}

class EyeDevice : public IVRDeviceShim
{
public:
    bool IsActive() const override { return true; }
    Matrix4x4f GetEyeView(int eye) const override
    {
        Matrix4x4f m;
        m.SetTranslate(Vector3f(eye == 0 ? 1.0f : -1.0f, 0, 0));
        return m;
    }
    Matrix4x4f GetEyeProjection(int eye) const override
    {
        Matrix4x4f m;
        m.SetScale(Vector3f(eye == 0 ? 2.0f : 3.0f, 1, 1));
        return m;
    }
    Rectf GetEyeViewport(int) const override { return Rectf(0, 0, 1, 1); }
    void GetEyePose(int, const Vector3f& p, const Quaternionf& r, Vector3f& position, Quaternionf& rotation) const override
    {
        position = p;
        rotation = r;
    }
    bool GetEyeSeparation(float& separation) const override
    {
        separation = 0.064f;
        return true;
    }
    void GetCullingView(Matrix4x4f& view, Matrix4x4f& projection) const override { view = projection = Matrix4x4f::identity; }
    bool SupportsSinglePass() const override { return false; }
    bool GetEyeTextureDesc(VREyeTextureDesc& out) const override
    {
        out = eyeTexture;
        return true;
    }
    float SetupViewportAndAspect() override { return 0.8f; }
    void BeginCamera(bool) override {}
    void BeginEye(int eye) override { eyes.push_back(eye); }
    void EndEye(int) override {}
    void BeginSinglePass(int, int32_t) override {}
    void EndSinglePass() override {}
    VREyeTextureDesc eyeTexture{300, 150, 5, 9, 2};
    std::vector<int> eyes;
};

TEST_F(DepthTextureCameraTest, StereoMatricesComeFromTheDeviceUnlessSet)
{
    EXPECT_FALSE(m_Camera->IsStereoEnabled());
    EXPECT_EQ(m_Camera->GetStereoSeparation(), 0.022f);
    EXPECT_EQ(m_Camera->GetStereoViewMatrix(1), Matrix4x4f::identity);

    EyeDevice device;
    SetVRDevice(&device);
    EXPECT_TRUE(m_Camera->IsStereoEnabled());
    EXPECT_EQ(m_Camera->GetStereoSeparation(), 0.064f);
    EXPECT_EQ(m_Camera->GetStereoViewMatrix(1), device.GetEyeView(1));
    Matrix4x4f expected = device.GetEyeProjection(0);
    expected *= device.GetEyeView(0);
    EXPECT_EQ(m_Camera->GetStereoWorldToClipMatrix(0), expected);

    // Explicit matrices win over the device's; an explicit eye projection also drives motion vectors.
    Matrix4x4f mine;
    mine.SetTranslate(Vector3f(0, 5, 0));
    m_Camera->SetStereoViewMatrix(0, mine);
    EXPECT_EQ(m_Camera->GetStereoViewMatrix(0), mine);
    EXPECT_EQ(m_Camera->GetStereoProjectionMatrix(1), device.GetEyeProjection(1));
    m_Camera->SetStereoProjectionMatrix(1, mine);
    EXPECT_EQ(m_Camera->GetStereoProjectionMatrix(1), mine);
    EXPECT_EQ(m_Camera->GetEyeProjectionForMotionVectors(1), mine);
    EXPECT_EQ(m_Camera->GetCurrentProjectionForMotionVectors(), m_Camera->GetProjectionMatrix());

    // With a target texture the camera is mono outside the eye loop.
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(AwakeMode(0));
    texture->SetWidth(64);
    texture->SetHeight(64);
    m_Camera->SetTargetTexture(texture);
    EXPECT_FALSE(m_Camera->IsStereoEnabled());
    m_Camera->SetTargetTexture(nullptr);
    DestroyObject(texture);
    SetVRDevice(nullptr);
}
TEST_F(DepthTextureCameraTest, InStereoTheDepthTextureFollowsTheEyeTexture)
{
    EyeDevice device;
    SetVRDevice(&device);
    EXPECT_EQ(m_Camera->GetDefaultTargetFormat(false, 1, true), 9);
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    m_Camera->SetDepthTextureMode(kDepthTextureModeDepth);
    m_Camera->RenderDepthTextures(m_Results, m_State, 0);
    RenderTexture* depth = m_Camera->GetBuiltinTexture(kBuiltinCameraDepth);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetWidth(), 150);
    EXPECT_EQ(depth->GetHeight(), 150);
    EXPECT_EQ(depth->GetDimension(), int(kRTDimension2DArray));
    m_Camera->ReleaseDepthTextures();
    SetVRDevice(nullptr);
    EXPECT_EQ(m_Camera->GetDefaultTargetFormat(false, 1, true), 7);
}
TEST_F(DepthTextureCameraTest, TheODSWorldTextureReportsAMissingShaderOncePerCamera)
{
    LogCapture log;
    m_Camera->RenderODSWorldTexture(m_Results, m_State, 0);
    m_Camera->RenderODSWorldTexture(m_Results, m_State, 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Unable to find ODSWorldTexture shader"));
    EXPECT_NE(PublishedTexture("_CameraODSWorldTexture"), 0);
    m_Camera->ReleaseDepthTextures();
}
TEST_F(DepthTextureCameraTest, ASavedDeviceStateBringsBackTheOuterCamerasDepthTexture)
{
    const bool ownGlobal = GetGlobalShaderPassContext() == nullptr;
    if (ownGlobal)
        CreateGlobalShaderState();
    ShaderPropertySheet& global = GetGlobalShaderPassContext()->properties;
    const int32_t name = GetShaderPropertyID("_CameraDepthTexture");
    global.SetTexture(name, 77, 2, 0);
    DeviceStateSnapshot snapshot;
    snapshot.Save();
    global.SetTexture(name, 88, 2, 0);
    snapshot.Restore();
    EXPECT_EQ(global.GetTextureEntryAtOffset(global.FindTextureOffset(name)).textureID, 77);
    if (ownGlobal)
        DestroyGlobalShaderState();
}
struct EyeCall
{
    CullResults* results;
    bool valid;
    bool stereo;
    float aspect;
    Matrix4x4f view;
};
std::vector<EyeCall> s_EyeCalls;

void RecordEyeRender(Camera& camera, CullResults& results, uint32_t)
{
    s_EyeCalls.push_back({&results, results.isValid, camera.IsStereoEnabled(), camera.GetAspect(), camera.GetWorldToCameraMatrix()});
}

TEST_F(DepthTextureCameraTest, TheCamerasEyeLoopCullsOnceAndRendersEachEyeWithItsView)
{
    m_Camera->StereoRender(4, 0, RecordEyeRender); // no device: nothing
    EyeDevice device;
    SetVRDevice(&device);
    RenderTexture* texture = NewObject<RenderTexture>(kMemTexture);
    texture->ResetToDefaults();
    texture->AwakeAfterLoad(AwakeMode(0));
    texture->SetWidth(64);
    texture->SetHeight(32);
    m_Camera->SetTargetTexture(texture);
    const Matrix4x4f view = m_Camera->GetWorldToCameraMatrix();
    const float aspect = m_Camera->GetAspect();

    s_EyeCalls.clear();
    m_Camera->StereoRender(4, 0, RecordEyeRender);
    ASSERT_EQ(s_EyeCalls.size(), 2u);
    EXPECT_EQ(device.eyes, (std::vector<int>{0, 1}));
    // Both eyes share the one cull; each renders stereo (the target texture notwithstanding) with
    // its own view and the device's aspect.
    EXPECT_EQ(s_EyeCalls[0].results, s_EyeCalls[1].results);
    EXPECT_TRUE(s_EyeCalls[0].valid);
    EXPECT_TRUE(s_EyeCalls[0].stereo && s_EyeCalls[1].stereo);
    EXPECT_EQ(s_EyeCalls[0].aspect, 0.8f);
    EXPECT_EQ(s_EyeCalls[1].view, device.GetEyeView(1));
    EXPECT_FALSE(m_Camera->IsStereoEnabled());
    EXPECT_EQ(m_Camera->GetWorldToCameraMatrix(), view);
    EXPECT_EQ(m_Camera->GetAspect(), aspect);

    m_Camera->SetTargetTexture(nullptr);
    DestroyObject(texture);
    SetVRDevice(nullptr);
}
} // namespace
