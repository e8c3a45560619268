// A deferred light's shadows on the recording device: the camera's cached map on a hit; on a miss
// a new map (a directional light's resolved into a screen-space mask), kept for the forward
// objects or handed back to the pool once the light is drawn.
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// A camera at the origin looking down -z (far 100) with one shadowed light, the screen-space
// resolve shader and a 64 x 32 camera for the mask's size.
class DeferredShadowsTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        m_SavedHooks = GetRenderTargetCameraHooks();
        GetRenderTargetCameraHooks().getCameraPixelRect = [](float rect[4]) {
            rect[0] = rect[1] = 0.0f;
            rect[2] = 64.0f;
            rect[3] = 32.0f;
            return true;
        };
        CreateRenderBufferManager();
        m_Settings = Track(NewObject<GraphicsSettings>());
        SetGameManagerByIndex(kManagerGraphicsSettings, m_Settings);
        m_Settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Shader.m_InstanceID =
            ShaderWithPasses("Hidden/ScreenSpaceShadows", 1)->GetInstanceID();

        ShadowCullData& cull = m_Results.shadowCullData;
        Matrix4x4f projection, inverse;
        projection.SetPerspective(60.0f, 2.0f, 0.3f, 100.0f);
        Matrix4x4f::Invert(projection, inverse);
        cull.clipToWorld = cull.cameraToWorld * inverse;
        cull.worldToClip = projection;
        cull.viewportWidth = 64.0f;
        cull.viewportHeight = 32.0f;
        cull.cameraFar = 100.0f;
        cull.shadowDistance = 50.0f;
        m_Results.hasShadowCullData = true;
        m_Light->instanceID = 7;
        m_Light->shadowType = 1;
        m_Light->range = 10.0f;
        m_Light->spotAngle = 90.0f;
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = m_Light;
        active.shadowMapIndex = 0;
        active.screenRects[0] = active.screenRects[1] = Rectf(0, 0, 1, 1);
        SetLightType(kLightSpot);
    }
    void TearDown() override
    {
        m_Cache.Clear();
        CleanupScreenSpaceShadowMaterial();
        SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        GetRenderBufferManager().Clear();
        DestroyRenderBufferManager();
        GetRenderTargetCameraHooks() = m_SavedHooks;
        RenderShaderTest::TearDown();
    }
    // Spots look down -z from the origin, directional lights straight down.
    void SetLightType(LightType type)
    {
        m_Light->type = m_Results.activeLights.lights[0].type = type;
        const Vector3f forward = type == kLightSpot ? Vector3f(0, 0, -1) : Vector3f(0, -1, 0);
        const Vector3f right(1, 0, 0);
        m_Light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, 0), right, Cross(forward, right), forward);
        Matrix4x4f::InvertAffine(m_Light->localToWorld, m_Light->worldToLocal);
    }
    void SetCascades(bool on)
    {
        for (TierGraphicsSettings* tier : {&m_Settings->m_TierSettings_Tier1, &m_Settings->m_TierSettings_Tier2, &m_Settings->m_TierSettings_Tier3})
            tier->useCascadedShadowMaps = on;
    }
    bool Setup(bool forwardReceivers, DeferredShadowRelease& release, int qualityShadows = 2)
    {
        const MinMaxAABB receivers(Vector3f(-3, -3, -9), Vector3f(3, 3, -2));
        return SetupDeferredLightShadows(&m_Cache, m_Results, m_Results.activeLights.lights[0], receivers, forwardReceivers, qualityShadows,
                                         DeferredShadowTarget{nullptr, nullptr, nullptr}, m_Context, release);
    }
    int32_t BoundShadowTexture() const
    {
        const int offset = m_Context.properties.FindTextureOffset(GetShaderPropertyID("_ShadowMapTexture"));
        return offset < 0 ? 0 : m_Context.properties.GetTextureEntryAtOffset(offset).textureID;
    }
    bool On(const char* keyword) const { return m_Context.keywords.IsEnabled(GetOrCreateShaderKeyword(keyword)); }

    GraphicsSettings* m_Settings = nullptr;
    RenderTargetCameraHooks m_SavedHooks;
    CullResults m_Results;
    LightData* m_Light = new LightData();   // the cull results release it
    ShadowMapCache m_Cache;
    ShaderPassContext m_Context;
};
} // namespace

// On a miss the map is kept for the camera's forward objects only when some receive shadows in
// range and the record is what they read: a directional light's mask made without cascaded
// shadow maps is not. Otherwise it goes back to the pool once the light is drawn.
TEST_F(DeferredShadowsTest, ANewMapIsKeptForForwardReceiversOrReleasedAfterTheLight)
{
    struct Case
    {
        LightType type;
        bool forwardReceivers, cascades, stored;
    };
    const Case cases[] = {{kLightSpot, true, false, true},         {kLightSpot, false, true, false},
                          {kLightDirectional, true, true, true},   {kLightDirectional, true, false, false},
                          {kLightDirectional, false, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " forward " << c.forwardReceivers << " cascades " << c.cascades);
        SetLightType(c.type);
        SetCascades(c.cascades);
        RenderTexture* texture = nullptr;
        RenderTextureDesc desc;
        {
            DeferredShadowRelease release;
            ASSERT_TRUE(Setup(c.forwardReceivers, release));
            texture = c.stored ? m_Cache.Find(7)->shadowMap : release.texture;
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(m_Cache.GetCount(), c.stored ? 1u : 0u);
            EXPECT_EQ(release.texture == nullptr, c.stored);
            EXPECT_EQ(BoundShadowTexture(), int32_t(texture->GetTextureID()));
            // Directional lights read the mask on a miss, cascades or not.
            EXPECT_STREQ(texture->GetName(), c.type == kLightDirectional ? "Screenspace ShadowMap" : "Shadowmap");
            EXPECT_EQ(On("SHADOWS_SCREEN"), c.type == kLightDirectional);
            EXPECT_EQ(On("SHADOWS_DEPTH"), c.type != kLightDirectional);
            desc = texture->GetRenderTextureDesc();
        }
        // A released texture is the pool's to hand out again; a stored one stays taken.
        RenderTexture* next = GetRenderBufferManager().GetTextures().GetTemporary(desc);
        EXPECT_EQ(next == texture, !c.stored);
        GetRenderBufferManager().GetTextures().Release(next);
        m_Cache.Clear();
    }
}

// A hit binds the cached record as it is: nothing is rendered, resolved or released.
TEST_F(DeferredShadowsTest, ACachedMapIsUsedWithoutRendering)
{
    SetLightType(kLightDirectional);
    RenderTexture* mask = GetRenderBufferManager().GetTextures().GetTemporary(16, 16, 0, 0, 0, 0, 1, 0);
    CachedShadowMap cached;
    cached.shadowMap = mask;
    cached.screenSpace = true;
    cached.cascadeCount = 1;
    m_Cache.Insert(7, cached);
    m_Device.ClearTrace();
    DeferredShadowRelease release;
    ASSERT_TRUE(Setup(false, release));
    EXPECT_EQ(release.texture, nullptr);
    EXPECT_TRUE(m_Device.TraceOf({"Clear", "ImmediateVertex", "SetRenderTargets"}).empty());
    EXPECT_EQ(BoundShadowTexture(), int32_t(mask->GetTextureID()));
    EXPECT_TRUE(On("SHADOWS_SCREEN"));
}

// No shadows asked for, no shadow index, or no resolve shader for a directional miss: the light
// draws unshadowed, nothing is kept, and a map that was rendered is back in the pool.
TEST_F(DeferredShadowsTest, WithoutShadowsNothingIsKept)
{
    ClearLogStringOnce();
    LogCapture log;
    DeferredShadowRelease release;
    EXPECT_FALSE(Setup(true, release, 0));
    m_Results.activeLights.lights[0].shadowMapIndex = -1;
    EXPECT_FALSE(Setup(true, release));
    m_Results.activeLights.lights[0].shadowMapIndex = 0;
    SetLightType(kLightDirectional);
    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Shader.m_InstanceID = 0;
    EXPECT_FALSE(Setup(true, release));
    EXPECT_EQ(release.texture, nullptr);
    EXPECT_EQ(m_Cache.GetCount(), 0u);
    EXPECT_TRUE(log.HasMessage("Screenspace cascaded shadow map support is disabled in graphics settings"));
}

// A point light's map is sampled by what it holds: a native depth cube through the cube shadow
// sampler variant, a distance cube through the plain one. Other lights never keep the switch on.
TEST_F(DeferredShadowsTest, APointLightsDepthCubeTurnsOnTheComparingVariant)
{
    SetLightType(kLightPoint);
    const ShaderKeyword depthCube = GetOrCreateShaderKeyword("SHADOWS_CUBE_DEPTH");
    const bool savedCubeCap = GetGraphicsCaps().hasNativeCubeShadowMap;
    GetGraphicsCaps().hasNativeCubeShadowMap = true;
    // Render-texture format 14 is 32-bit float R, the distance cube's.
    for (int32_t format : {kRTFormatShadowMap, 14})
    {
        RenderTextureDesc desc;
        desc.width = desc.height = 16;
        desc.colorFormat = format;
        desc.dimension = kRTDimensionCube;
        CachedShadowMap cached;
        cached.shadowMap = GetRenderBufferManager().GetTextures().GetTemporary(desc);
        ASSERT_NE(cached.shadowMap, nullptr);
        ASSERT_TRUE(ApplyDeferredShadowMap(cached, m_Results.activeLights.lights[0], m_Context));
        EXPECT_TRUE(On("SHADOWS_CUBE"));
        EXPECT_EQ(m_Context.keywords.IsEnabled(depthCube), format == kRTFormatShadowMap) << format;
        GetRenderBufferManager().GetTextures().Release(cached.shadowMap);
    }
    GetGraphicsCaps().hasNativeCubeShadowMap = savedCubeCap;
    m_Context.keywords.Enable(depthCube);
    SetShadowKeywords(m_Context.keywords, kLightSpot, 1, 1, false, true);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(depthCube));
    m_Context.keywords.Enable(depthCube);
    ClearShadowKeywords(m_Context.keywords);
    EXPECT_FALSE(m_Context.keywords.IsEnabled(depthCube));
}
