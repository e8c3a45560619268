// A deferred light's shadows on the recording device: the camera's cached map on a hit; on a miss
// a new map (a directional light's resolved into a screen-space mask), kept for the forward
// objects or handed back to the pool once the light is drawn.
#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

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
        SetGameManagerByIndex(kManagerQualitySettings, nullptr);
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
    bool Arrange(bool forwardReceivers, DeferredShadowRelease& release, int qualityShadows = 2)
    {
        const MinMaxAABB receivers(Vector3f(-3, -3, -9), Vector3f(3, 3, -2));
        return SetupDeferredLightShadows(&m_Cache, m_Results, &m_Results.shadowCullData, m_Results.activeLights.lights[0], receivers, forwardReceivers, qualityShadows,
                                         DeferredShadowTarget{nullptr, nullptr, nullptr}, m_Context, release);
    }
    int32_t BoundShadowTexture() const
    {
        const int offset = m_Context.properties.FindTextureOffset(GetShaderPropertyID("_ShadowMapTexture"));
        return offset < 0 ? 0 : m_Context.properties.GetTextureEntryAtOffset(offset).textureID;
    }
    bool On(const char* keyword) const { return m_Context.keywords.IsEnabled(GetOrCreateShaderKeyword(keyword)); }
    // The current quality level's shadows and shadow-mask mode.
    QualitySetting& UseQuality()
    {
        QualitySettings* quality = Track(NewObject<QualitySettings>());
        quality->ResetToDefaults();
        SetGameManagerByIndex(kManagerQualitySettings, quality);
        return quality->GetLevel(quality->GetCurrentIndex());
    }
    ActiveLight& AddLight(LightType type, int shadowMapIndex, int bakeKind = 0)
    {
        LightData* light = new LightData();
        light->instanceID = 100 + int32_t(m_Results.activeLights.lights.size());
        light->type = type;
        light->shadowType = 1;
        light->range = 10.0f;
        light->spotAngle = 90.0f;
        light->localToWorld = m_Light->localToWorld;
        light->worldToLocal = m_Light->worldToLocal;
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = type;
        active.shadowMapIndex = shadowMapIndex;
        active.bakeKind = bakeKind;
        active.screenRects[0] = active.screenRects[1] = Rectf(0, 0, 1, 1);
        return active;
    }
    const MinMaxAABB m_Receivers{Vector3f(-3, -3, -9), Vector3f(3, 3, -2)};

    GraphicsSettings* m_Settings = nullptr;
    RenderTargetCameraHooks m_SavedHooks;
    CullResults m_Results;
    LightData* m_Light = new LightData();   // the cull results release it
    ShadowMapCache m_Cache;
    ShaderPassContext m_Context;
};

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
            ASSERT_TRUE(Arrange(c.forwardReceivers, release));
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

// The resolve reads the light as its lit passes do: its colour, direction and cookie.
TEST_F(DeferredShadowsTest, TheScreenSpaceResolveGetsTheLightsConstantsAndCookie)
{
    SetLightType(kLightDirectional);
    SetCascades(true);
    Texture2D* cookie = Track(NewObject<Texture2D>());
    ASSERT_TRUE(cookie->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
    cookie->AwakeAfterLoad(kAwakeAfterCreation);
    m_Light->cookieID = cookie->GetInstanceID();
    m_Light->shaderColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    DeferredShadowRelease release;
    ASSERT_TRUE(Arrange(true, release));
    const int offset = m_Context.properties.FindTextureOffset(GetShaderPropertyID("_LightTexture0"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(m_Context.properties.GetTextureEntryAtOffset(offset).textureID, int32_t(cookie->GetTextureID()));
    int color = -1, position = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &color));
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &position));
    const BuiltinShaderParamValues& builtins = m_Device.GetBuiltinParams();
    EXPECT_EQ(builtins.vectors[color], Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    // A directional light shines along its forward axis, straight down.
    EXPECT_EQ(builtins.vectors[position], Vector4f(0.0f, 1.0f, 0.0f, 0.0f));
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
    ASSERT_TRUE(Arrange(false, release));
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
    EXPECT_FALSE(Arrange(true, release, 0));
    m_Results.activeLights.lights[0].shadowMapIndex = -1;
    EXPECT_FALSE(Arrange(true, release));
    m_Results.activeLights.lights[0].shadowMapIndex = 0;
    SetLightType(kLightDirectional);
    m_Settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Shader.m_InstanceID = 0;
    EXPECT_FALSE(Arrange(true, release));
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

// Every light the loops draw gets an entry, additional lights first and the main light last; only
// lights with a shadow index, shadows on and no cached map start a job, each holding its light
// until the list is released.
TEST_F(DeferredShadowsTest, PreparationStartsAJobForEachShadowedLightBeforeTheLights)
{
    SetLightType(kLightDirectional);
    m_Results.activeLights.hasMainLight = true;
    AddLight(kLightSpot, 1);
    AddLight(kLightPoint, -1);
    AddLight(kLightSpot, 2, 2);   // baked: never drawn
    const ActiveLight* main = &m_Results.activeLights.lights[0];
    const ActiveLight* spot = &m_Results.activeLights.lights[1];
    const ActiveLight* unshadowed = &m_Results.activeLights.lights[2];
    QualitySetting& level = UseQuality();
    struct Case
    {
        int qualityShadows;
        bool mainCached;
        bool spotJob, mainJob;
    };
    for (const Case c : {Case{2, false, true, true}, Case{0, false, false, false}, Case{1, true, true, false}})
    {
        SCOPED_TRACE(testing::Message() << "quality " << c.qualityShadows << " cached " << c.mainCached);
        level.shadows = c.qualityShadows;
        m_Cache.Clear();
        if (c.mainCached)
        {
            CachedShadowMap cached;
            cached.shadowMap = GetRenderBufferManager().GetTextures().GetTemporary(16, 16, 0, 0, 0, 0, 1, 0);
            m_Cache.Insert(7, cached);
        }
        DeferredShadowList list;
        // Each receiving object is a receiver of the maps.
        const std::vector<AABB> receivers = {AABB(Vector3f(-2, -2, -8), Vector3f(1, 1, 1)), AABB(Vector3f(2, 2, -3), Vector3f(1, 1, 1))};
        PrepareDeferredShadows(list, m_Results, &m_Results.shadowCullData, &m_Cache, m_Receivers, &receivers);
        ASSERT_EQ(list.entries.size(), 3u);
        if (c.spotJob)
        {
            EXPECT_EQ(list.entries[0].prepared->header->receiverBoxes.size(), 2u);
        }
        EXPECT_EQ(list.entries[0].light, spot);
        EXPECT_EQ(list.entries[1].light, unshadowed);
        EXPECT_EQ(list.entries[2].light, main);
        EXPECT_EQ(list.Find(*main), &list.entries[2]);
        EXPECT_EQ(list.entries[2].cached, c.mainCached ? m_Cache.Find(7) : nullptr);
        EXPECT_EQ(list.entries[0].prepared != nullptr, c.spotJob);
        EXPECT_EQ(list.entries[1].prepared, nullptr);
        EXPECT_EQ(list.entries[2].prepared != nullptr, c.mainJob);
        for (const DeferredShadowEntry& entry : list.entries)
            if (entry.prepared != nullptr)
            {
                EXPECT_EQ(entry.prepared->header->light, entry.light->light);
            }
        // Each job holds its light; releasing gives every reference back.
        EXPECT_EQ(spot->light->refCount.load(), c.spotJob ? 2 : 1);
        EXPECT_EQ(main->light->refCount.load(), c.mainJob ? 2 : 1);
        ReleaseDeferredShadows(list);
        EXPECT_TRUE(list.entries.empty());
        EXPECT_EQ(spot->light->refCount.load(), 1);
        EXPECT_EQ(main->light->refCount.load(), 1);
    }
}

// With a prepared list the light renders from its job (the job's size, here made smaller than
// any the light would get) and never prepares anew: a light whose preparation gave no job draws
// unshadowed without touching the device.
TEST_F(DeferredShadowsTest, ALightRendersFromItsPreparedJobOnly)
{
    UseQuality().shadows = 2;
    DeferredShadowList list;
    PrepareDeferredShadows(list, m_Results, &m_Results.shadowCullData, &m_Cache, m_Receivers);
    ASSERT_EQ(list.entries.size(), 1u);
    ASSERT_NE(list.entries[0].prepared, nullptr);
    ShadowMapJobHeader& header = *list.entries[0].prepared->header;
    SyncFence(header.fence);
    header.width = header.height = 8;
    {
        DeferredShadowRelease release;
        ASSERT_TRUE(SetupDeferredLightShadows(&m_Cache, m_Results, &m_Results.shadowCullData, m_Results.activeLights.lights[0], m_Receivers, false, 2,
                                              DeferredShadowTarget{nullptr, nullptr, nullptr}, m_Context, release, &list.entries[0]));
        ASSERT_NE(release.texture, nullptr);
        EXPECT_EQ(release.texture->GetWidth(), 8);
        EXPECT_EQ(BoundShadowTexture(), int32_t(release.texture->GetTextureID()));
    }
    // Only the list's job holds the light: rendering took no job of its own.
    EXPECT_EQ(m_Light->refCount.load(), 2);

    list.entries[0].prepared.reset();
    m_Device.ClearTrace();
    DeferredShadowRelease release;
    EXPECT_FALSE(SetupDeferredLightShadows(&m_Cache, m_Results, &m_Results.shadowCullData, m_Results.activeLights.lights[0], m_Receivers, true, 2,
                                           DeferredShadowTarget{nullptr, nullptr, nullptr}, m_Context, release, &list.entries[0]));
    EXPECT_EQ(release.texture, nullptr);
    EXPECT_TRUE(m_Device.TraceOf({"Clear", "SetRenderTargets"}).empty());
    EXPECT_EQ(m_Light->refCount.load(), 1);
}

// Each deferred light selects its own shadow-mask channel; only a shadow-mask light turns
// "SHADOWS_SHADOWMASK" on, with mixing when the quality level's shadow-mask mode is 0, and only
// when the G-buffer has the shadow-mask target.
TEST_F(DeferredShadowsTest, EachLightSelectsItsShadowMaskChannelAndKeywords)
{
    QualitySetting& level = UseQuality();
    int selector = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_OcclusionMaskSelector", &selector));
    struct Case
    {
        bool shadowMaskLight, target;
        int channel, shadowmaskMode;
        Vector4f selector;
        bool mixing;
    };
    const Case cases[] = {{true, true, 2, 0, Vector4f(0, 0, 1, 0), true},
                          {true, true, 1, 1, Vector4f(0, 1, 0, 0), false},
                          {false, true, -1, 0, Vector4f(1, 0, 0, 0), false},
                          {true, false, 3, 0, Vector4f(0, 0, 0, 1), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " mode " << c.shadowmaskMode);
        level.shadowmaskMode = c.shadowmaskMode;
        LightBakingOutput& baking = m_Light->bakingOutput;
        baking.isBaked = true;
        baking.lightmapBakeType = 1;
        baking.mixedLightingMode = c.shadowMaskLight ? 2 : 0;
        baking.occlusionMaskChannel = c.channel;
        SetupDeferredLightShadowMask(*m_Light, c.target, m_Device, m_Context);
        EXPECT_EQ(m_Device.GetBuiltinParams().vectors[selector], c.selector);
        EXPECT_EQ(On("SHADOWS_SHADOWMASK"), c.shadowMaskLight && c.target);
        EXPECT_EQ(On("LIGHTMAP_SHADOW_MIXING"), c.mixing);
    }
}

}  // namespace
