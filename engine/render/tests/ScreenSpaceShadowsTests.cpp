#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderTags.h"

namespace
{
bool On(const ShaderKeywordSet& keywords, const char* name)
{
    return keywords.IsEnabled(GetOrCreateShaderKeyword(name));
}

// A resolve shader whose passes carry the given "ShadowmapFilter" values ("" for none).
struct ResolveShader
{
    ShaderLabShader shader;
    explicit ResolveShader(std::initializer_list<const char*> filters)
    {
        ShaderLabSubShader* subShader = new ShaderLabSubShader();
        for (const char* filter : filters)
        {
            ShaderLabPass* pass = new ShaderLabPass(kShaderLabPassNormal);
            if (*filter != 0)
                pass->tags[GetShaderTagID("ShadowmapFilter")] = GetShaderTagID(filter);
            subShader->AppendPass(pass);
        }
        shader.subShaders.push_back(subShader);
    }
};

Matrix4x4f ObliqueProjection()
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    m.Get(2, 0) = 0.2f;
    return m;
}

TEST(ScreenSpaceShadows, KeywordsAroundTheResolve)
{
    struct Case { int type, projection; bool soft, split; };
    const Case cases[] = {{1, 1, false, true}, {2, 1, true, true}, {2, 0, true, false}, {0, 1, false, false}};
    for (const Case& c : cases)
    {
        ShaderKeywordSet keywords;
        keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_CUBE"));
        keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_SCREEN"));
        SetScreenSpaceShadowKeywordsBeforeResolve(keywords, c.type, c.projection);
        EXPECT_TRUE(On(keywords, "SHADOWS_DEPTH"));
        EXPECT_FALSE(On(keywords, "SHADOWS_SCREEN"));
        EXPECT_FALSE(On(keywords, "SHADOWS_CUBE"));
        EXPECT_EQ(On(keywords, "SHADOWS_SPLIT_SPHERES"), c.split);
        SetScreenSpaceShadowKeywordsAfterResolve(keywords, c.type, c.projection);
        EXPECT_TRUE(On(keywords, "SHADOWS_SCREEN")) << c.type;
        EXPECT_FALSE(On(keywords, "SHADOWS_DEPTH"));
        EXPECT_EQ(On(keywords, "SHADOWS_SOFT"), c.soft) << c.type;
        EXPECT_EQ(On(keywords, "SHADOWS_SPLIT_SPHERES"), c.split);
    }
}

TEST(ScreenSpaceShadows, PassChoice)
{
    ResolveShader full({"", "PCF_SOFT", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS", "HardShadow_FORCE_INV_PROJECTION_IN_PS"});
    ResolveShader softOnly({"", "PCF_SOFT"});
    ScreenSpaceShadowQuery hard;
    ScreenSpaceShadowQuery soft;
    soft.shadowType = 2;
    ScreenSpaceShadowQuery softNoCap = soft;
    softNoCap.shaderCaps = 0;
    ScreenSpaceShadowQuery softLowQuality = soft;
    softLowQuality.qualityShadows = 1;
    ScreenSpaceShadowQuery softOblique = soft;
    softOblique.implicitProjection = false;
    softOblique.projection = ObliqueProjection();
    ScreenSpaceShadowQuery hardOblique = hard;
    hardOblique.implicitProjection = false;
    hardOblique.projection = ObliqueProjection();
    // A custom but affine (orthographic) projection needs no inverse in the shader.
    ScreenSpaceShadowQuery softOrtho = soft;
    softOrtho.implicitProjection = false;
    softOrtho.projection.SetOrtho(-1, 1, -1, 1, 0.3f, 100);

    struct Case { const char* name; const ShaderLabShader* shader; const ScreenSpaceShadowQuery* query; int pass; };
    const Case cases[] = {
        {"hard", &full.shader, &hard, 0},
        {"soft", &full.shader, &soft, 1},
        {"soft without cap bit 7", &full.shader, &softNoCap, 0},
        {"soft at low quality", &full.shader, &softLowQuality, 0},
        {"soft oblique", &full.shader, &softOblique, 2},
        {"soft oblique, no inverse pass", &softOnly.shader, &softOblique, 1},
        {"hard oblique", &full.shader, &hardOblique, 3},
        {"hard oblique, no inverse pass", &softOnly.shader, &hardOblique, 0},
        {"soft orthographic", &full.shader, &softOrtho, 1},
        {"no shader", nullptr, &soft, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseScreenSpaceShadowPass(c.shader, *c.query), c.pass) << c.name;
}

TEST(ScreenSpaceShadows, CornerRaysReachTheFarPlane)
{
    const ScreenSpaceShadowRays fromFov = CalculateScreenSpaceShadowRays(90.0f, 2.0f, 10.0f);
    EXPECT_NEAR(fromFov.corners[0].x, -20.0f, 1e-4f);
    EXPECT_NEAR(fromFov.corners[0].y, -10.0f, 1e-4f);
    EXPECT_NEAR(fromFov.corners[2].x, 20.0f, 1e-4f);
    EXPECT_NEAR(fromFov.corners[3].y, 10.0f, 1e-4f);

    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 2.0f, 0.3f, 10.0f);
    const ScreenSpaceShadowRays fromProjection = CalculateScreenSpaceShadowRaysFromProjection(projection, 10.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(fromProjection.corners[i].x, fromFov.corners[i].x, 1e-3f) << i;
        EXPECT_NEAR(fromProjection.corners[i].y, fromFov.corners[i].y, 1e-3f) << i;
        EXPECT_NEAR(fromProjection.corners[i].z, 10.0f, 1e-3f) << i;
    }

    // A camera at (0, 0, 5) looking down +z: its world-to-camera flips z, the rays flip it back.
    Matrix4x4f worldToCamera;
    worldToCamera.SetScale(Vector3f(1, 1, -1));
    worldToCamera.Get(2, 3) = 5.0f;
    const Vector3f corners[4] = {Vector3f(-2, -1, 15), Vector3f(2, -1, 15), Vector3f(2, 1, 15), Vector3f(-2, 1, 15)};
    const ScreenSpaceShadowRays mono = CalculateScreenSpaceShadowRays(corners, worldToCamera);
    EXPECT_NEAR(mono.corners[1].x, 2.0f, 1e-5f);
    EXPECT_NEAR(mono.corners[1].z, 10.0f, 1e-5f);
}

TEST(ScreenSpaceShadows, AMissingShaderIsReportedOnce)
{
    ClearLogStringOnce();
    LogCapture log;
    ReportScreenSpaceShadowsDisabled();
    ReportScreenSpaceShadowsDisabled();
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.HasMessage("Screenspace cascaded shadow map support is disabled in graphics settings"));
}

class ScreenSpaceResolveTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        if (GetGlobalShaderPassContext() == nullptr)
        {
            CreateGlobalShaderState();
            m_OwnsShaderState = true;
        }
        m_Context.CopyFrom(*GetGlobalShaderPassContext());
        m_SavedHooks = GetRenderTargetCameraHooks();
        // The mask comes from the texture pool: its textures must go with this test's device.
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
    }
    void TearDown() override
    {
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
        GetRenderTargetCameraHooks() = m_SavedHooks;
        if (m_OwnsShaderState)
            DestroyGlobalShaderState();
        RenderShaderTest::TearDown();
    }
    // The pool sizes the mask after the current camera: a 64 × 32 one.
    static void SetCamera()
    {
        GetRenderTargetCameraHooks().getCameraPixelRect = [](float rect[4]) {
            rect[0] = rect[1] = 0.0f;
            rect[2] = 64.0f;
            rect[3] = 32.0f;
            return true;
        };
    }
    ShaderPassContext m_Context;
    bool m_OwnsShaderState = false;
    bool m_OwnsPool = false;
    RenderTargetCameraHooks m_SavedHooks;
};

TEST_F(ScreenSpaceResolveTest, DrawsTheMaskIntoAClearedPoolTexture)
{
    ScreenSpaceShadowResolve resolve;
    resolve.material = Track(Material::CreateMaterial(ShaderWithPasses("Hidden/ScreenSpaceShadows", 1), 0));
    resolve.rays = CalculateScreenSpaceShadowRays(60.0f, 1.0f, 50.0f);
    SetCamera();
    m_Device.ClearTrace();
    RenderTexture* mask = RenderScreenSpaceShadows(resolve, m_Context);
    ASSERT_NE(mask, nullptr);
    EXPECT_STREQ(mask->GetName(), "Screenspace ShadowMap");
    EXPECT_EQ(mask->GetWidth(), 64);
    const std::vector<std::string> clears = m_Device.TraceOf({"Clear"});
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].find("(1,0,1,0)"), std::string::npos) << clears[0];
    EXPECT_EQ(m_Device.TraceOf({"ImmediateVertex"}).size(), 4u);
    EXPECT_TRUE(On(m_Context.keywords, "SHADOWS_SCREEN"));
    EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_SOFT"));
    GetRenderBufferManager().GetTextures().Release(mask);
}

// An omni-directional stereo camera's resolve reads its world-position texture; others do not bind it.
TEST_F(ScreenSpaceResolveTest, TheStereoCubemapResolveReadsTheCamerasWorldTexture)
{
    ScreenSpaceShadowResolve resolve;
    Material* material = Track(Material::CreateMaterial(ShaderWithPasses("Hidden/ScreenSpaceShadows", 1), 0));
    resolve.material = material;
    resolve.rays = CalculateScreenSpaceShadowRays(60.0f, 1.0f, 50.0f);
    RenderTexture* world = Track(NewObject<RenderTexture>(kMemTexture));
    world->ResetToDefaults();
    world->AwakeAfterLoad(AwakeMode(0));
    resolve.odsWorldTexture = world;
    SetCamera();
    const int32_t name = GetShaderPropertyID("_ODSWorldTexture");
    const ShaderKeyword cubemap = GetOrCreateShaderKeyword("STEREO_CUBEMAP_RENDER_ON");
    for (bool stereoCubemap : {false, true})
    {
        SCOPED_TRACE(stereoCubemap);
        stereoCubemap ? m_Context.keywords.Enable(cubemap) : m_Context.keywords.Disable(cubemap);
        RenderTexture* mask = RenderScreenSpaceShadows(resolve, m_Context);
        ASSERT_NE(mask, nullptr);
        const ShaderPropertySheet* properties = material->GetProperties();
        ASSERT_NE(properties, nullptr);
        const int offset = properties->FindTextureOffset(name);
        EXPECT_EQ(offset >= 0 ? properties->GetTextureEntryAtOffset(offset).textureID : 0, stereoCubemap ? int32_t(world->GetTextureID()) : 0);
        GetRenderBufferManager().GetTextures().Release(mask);
    }
    m_Context.keywords.Disable(cubemap);
}

TEST_F(ScreenSpaceResolveTest, WithoutAMaterialNothingIsDrawnAndTheKeywordsStay)
{
    ClearLogStringOnce();
    LogCapture log;
    ScreenSpaceShadowResolve resolve;
    m_Device.ClearTrace();
    EXPECT_EQ(RenderScreenSpaceShadows(resolve, m_Context), nullptr);
    EXPECT_TRUE(m_Device.TraceOf({"Clear", "ImmediateVertex"}).empty());
    EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_DEPTH"));
    EXPECT_TRUE(log.HasMessage("Screenspace cascaded shadow map support is disabled in graphics settings"));
}

TEST_F(ScreenSpaceResolveTest, WithoutAPoolTextureNothingIsDrawnAndTheKeywordsAreRestored)
{
    ScreenSpaceShadowResolve resolve;
    resolve.material = Track(Material::CreateMaterial(ShaderWithPasses("Hidden/ScreenSpaceShadows", 1), 0));
    m_Context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_CUBE"));
    const ShaderKeywordSet before = m_Context.keywords;
    GetRenderTargetCameraHooks().getCameraPixelRect = nullptr; // no camera: the pool gives nothing
    m_Device.ClearTrace();
    EXPECT_EQ(RenderScreenSpaceShadows(resolve, m_Context), nullptr);
    EXPECT_TRUE(m_Device.TraceOf({"Clear", "ImmediateVertex"}).empty());
    EXPECT_EQ(m_Context.keywords, before);
}

TEST_F(ScreenSpaceResolveTest, TheMaterialFollowsTheGraphicsSettingsShader)
{
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    EXPECT_EQ(GetScreenSpaceShadowMaterial(), nullptr);

    Shader* first = ShaderWithPasses("Hidden/ScreenSpaceShadowsA", 1);
    builtin.m_Shader.m_InstanceID = first->GetInstanceID();
    // The cleanup below destroys the material.
    Material* material = GetScreenSpaceShadowMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), first);
    EXPECT_EQ(GetScreenSpaceShadowMaterial(), material);

    Shader* second = ShaderWithPasses("Hidden/ScreenSpaceShadowsB", 1);
    builtin.m_Shader.m_InstanceID = second->GetInstanceID();
    EXPECT_EQ(GetScreenSpaceShadowMaterial(), material);
    EXPECT_EQ(material->GetShader(), second);

    // Clearing the setting turns the resolve off.
    builtin.m_Shader.m_InstanceID = 0;
    EXPECT_EQ(GetScreenSpaceShadowMaterial(), nullptr);
    const InstanceID id = material->GetInstanceID();
    CleanupScreenSpaceShadowMaterial();
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
}

// Lit shaders read the mask through "SHADOWS_SCREEN"; soft lights turn "SHADOWS_SOFT" on even when
// the device's resolve could only draw them hard.
TEST_F(ScreenSpaceResolveTest, TheResolveLeavesTheLitShadersKeywords)
{
    struct Case { const char* name; int shadowType; uint32_t shaderCaps; bool soft; };
    const Case cases[] = {
        {"hard", 1, kShaderCapSoftScreenSpaceShadows, false},
        {"soft", 2, kShaderCapSoftScreenSpaceShadows, true},
        {"soft without cap bit 7", 2, 0, true},
    };
    Material* material = Track(Material::CreateMaterial(ShaderWithPasses("Hidden/ScreenSpaceShadows", 2), 0));
    SetCamera();
    for (const Case& c : cases)
    {
        ScreenSpaceShadowResolve resolve;
        resolve.material = material;
        resolve.query.shadowType = c.shadowType;
        resolve.query.shaderCaps = c.shaderCaps;
        m_Context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_CUBE"));
        RenderTexture* mask = RenderScreenSpaceShadows(resolve, m_Context);
        ASSERT_NE(mask, nullptr) << c.name;
        EXPECT_TRUE(On(m_Context.keywords, "SHADOWS_SCREEN")) << c.name;
        EXPECT_EQ(On(m_Context.keywords, "SHADOWS_SOFT"), c.soft) << c.name;
        EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_DEPTH")) << c.name;
        EXPECT_FALSE(On(m_Context.keywords, "SHADOWS_CUBE")) << c.name;
        GetRenderBufferManager().GetTextures().Release(mask);
    }
}

}  // namespace
