#include <gtest/gtest.h>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lighting/ShadowCullData.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/render/tests/ForwardRenderLoopTestSupport.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
class ForwardShadowsTest : public ForwardLoopTest
{
protected:
    void SetUp() override
    {
        ForwardLoopTest::SetUp();
        if (!HasRenderBufferManager())
        {
            CreateRenderBufferManager();
            m_OwnsPool = true;
        }
        if (GetGlobalShaderPassContext() == nullptr)
        {
            CreateGlobalShaderState();
            m_OwnsShaderState = true;
        }
    }
    void TearDown() override
    {
        m_Results.activeLights.Clear();
        RenderTexture::SetBackBufferActive();
        if (m_OwnsShaderState)
            DestroyGlobalShaderState();
        if (m_OwnsPool)
        {
            GetRenderBufferManager().Clear();
            DestroyRenderBufferManager();
        }
        ForwardLoopTest::TearDown();
    }
    // A spot light at the origin looking down -z, and the camera's shadow snapshot.
    ActiveLight& AddSpotLight()
    {
        ShadowCullData& cull = m_Results.shadowCullData;
        Matrix4x4f projection, inverse;
        projection.SetPerspective(60.0f, 2.0f, 0.3f, 100.0f);
        Matrix4x4f::Invert(projection, inverse);
        cull.clipToWorld = inverse;
        cull.worldToClip = projection;
        cull.viewportWidth = 1000.0f;
        cull.viewportHeight = 500.0f;
        cull.cameraFar = 100.0f;
        m_Results.hasShadowCullData = true;
        LightData* light = new LightData();
        light->instanceID = 42;
        light->type = kLightSpot;
        light->shadowType = 1;
        light->range = 10.0f;
        light->spotAngle = 90.0f;
        const Vector3f forward(0, 0, -1), right(1, 0, 0);
        light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, 0), right, Cross(forward, right), forward);
        Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = kLightSpot;
        active.screenRects[0] = active.screenRects[1] = Rectf(0, 0, 1, 1);
        return active;
    }
    // A loop whose main shadowed light is the given one, with receivers in front of it.
    ForwardShaderRenderLoop* MakeLoop(Camera& camera, const ActiveLight& light)
    {
        ForwardShaderRenderLoop* loop = new ForwardShaderRenderLoop(MakeContext(camera));
        loop->mainShadow.light = &light;
        for (const AABB& box : {AABB(Vector3f(-1, -1, -7), Vector3f(1, 1, 1)), AABB(Vector3f(1, 1, -4), Vector3f(1, 1, 1))})
        {
            loop->mainShadow.receiverBounds.Encapsulate(box.GetCenter() - box.GetExtent());
            loop->mainShadow.receiverBounds.Encapsulate(box.GetCenter() + box.GetExtent());
            loop->mainShadow.receiverBoxes.push_back(box);
        }
        return loop;
    }
    size_t ShadowmapClears() const { return m_Device.TraceOf({"Clear"}).size(); }

    bool m_OwnsPool = false;
    bool m_OwnsShaderState = false;
};

// The opaque loop renders the main light's map, the transparent loop of the same camera reuses it.
TEST_F(ForwardShadowsTest, TheFirstLoopRendersTheMainLightsMapAndTheNextReusesIt)
{
    Camera& camera = MakeCamera("Main");
    ActiveLight& light = AddSpotLight();
    ShaderPassContext& global = *GetGlobalShaderPassContext();
    global.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_CUBE"));   // left over from another camera

    m_Device.ClearTrace();
    ForwardShaderRenderLoop* opaque = MakeLoop(camera, light);
    EXPECT_EQ(opaque->PrepareShadows(&light, m_Results), &light);
    opaque->RenderShadowMaps();
    ASSERT_NE(opaque->mainShadow.cached, nullptr);
    RenderTexture* map = opaque->mainShadow.shadowMap;
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetName(), "Shadowmap");
    EXPECT_EQ(camera.GetShadowMapCache().GetCount(), 1u);
    EXPECT_EQ(ShadowmapClears(), 1u);
    // Receivers set the light's keywords per draw; passes drawn after the loop see none.
    EXPECT_FALSE(global.keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_DEPTH")));
    EXPECT_FALSE(global.keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_CUBE")));
    delete opaque;

    m_Device.ClearTrace();
    ForwardShaderRenderLoop* transparent = MakeLoop(camera, light);
    EXPECT_EQ(transparent->PrepareShadows(&light, m_Results), &light);
    transparent->RenderShadowMaps();
    EXPECT_EQ(transparent->mainShadow.shadowMap, map);
    EXPECT_EQ(ShadowmapClears(), 0u);
    EXPECT_EQ(camera.GetShadowMapCache().GetCount(), 1u);
    delete transparent;
    camera.GetShadowMapCache().Clear();
}

// The map's receivers are the loop's receiving objects, one box each, not their common bounds.
TEST_F(ForwardShadowsTest, TheShadowMapJobGetsEachReceivingObject)
{
    Camera& camera = MakeCamera("Main");
    ActiveLight& light = AddSpotLight();
    ForwardShaderRenderLoop* loop = MakeLoop(camera, light);
    ASSERT_EQ(loop->PrepareShadows(&light, m_Results), &light);
    ASSERT_NE(loop->mainShadow.prepared, nullptr);
    const ShadowMapJobHeader& header = *loop->mainShadow.prepared->header;
    SyncFence(const_cast<ShadowMapJobHeader&>(header).fence);
    ASSERT_EQ(header.receiverBoxes.size(), 2u);
    EXPECT_EQ(header.receiverBoxes[1].GetCenter(), Vector3f(1, 1, -4));
    ASSERT_EQ(header.receiverSplitLists.size(), 1u);
    EXPECT_EQ(header.receiverSplitLists[0], (std::vector<uint32_t>{0, 1}));
    delete loop;
    camera.GetShadowMapCache().Clear();
}

// Once a shadow map was drawn the camera's render set-up is applied again (its sRGB write among
// it); a loop without shadows leaves the device as it was.
TEST_F(ForwardShadowsTest, DrawingShadowsAppliesTheCameraSetUpAgain)
{
    Camera& camera = MakeCamera("Main");
    ActiveLight& light = AddSpotLight();
    const bool linear = GetActiveColorSpace() == 1;
    for (bool shadows : {false, true})
    {
        SCOPED_TRACE(shadows);
        m_Device.SetSRGBWrite(!linear);
        ForwardShaderRenderLoop* loop = MakeLoop(camera, light);
        loop->PrepareShadows(shadows ? &light : nullptr, m_Results);
        loop->RenderShadowMaps(0);
        EXPECT_EQ(m_Device.GetSRGBWrite(), shadows ? linear : !linear);
        delete loop;
    }
    camera.GetShadowMapCache().Clear();
}

// Receivers fade shadows out around the cull's fade centre, written by every loop of a camera
// with shadow data, also when no light has a map.
TEST_F(ForwardShadowsTest, TheLoopWritesTheCullsShadowFadeCentre)
{
    Camera& camera = MakeCamera("Main");
    AddSpotLight();
    Vector4f expected;
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(m_Results.shadowCullData, expected, shadowDistance, fadeDistance);
    int index = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_ShadowFadeCenterAndType", &index));
    m_Device.GetBuiltinParams().vectors[index] = Vector4f(9, 9, 9, 9);
    ForwardShaderRenderLoop loop(MakeContext(camera));
    // The loop reads the copy its context took when the path started.
    m_Results.hasShadowCullData = false;
    EXPECT_EQ(loop.PrepareShadows(nullptr, m_Results), nullptr);
    loop.RenderShadowMaps();
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[index], expected);
    m_Results.hasShadowCullData = true;
}

// A light's map is prepared and rendered for the camera's shadow view as the path copied it.
TEST_F(ForwardShadowsTest, ShadowMapsComeFromTheShadowViewTheContextCopied)
{
    Camera& camera = MakeCamera("Main");
    ActiveLight& spot = AddSpotLight();
    ForwardShaderRenderLoop* loop = MakeLoop(camera, spot);
    m_Results.hasShadowCullData = false;
    m_Results.shadowCullData = ShadowCullData();
    ASSERT_EQ(loop->PrepareShadows(&spot, m_Results), &spot);
    loop->RenderShadowMaps();
    const CachedShadowMap* map = camera.GetShadowMapCache().Find(42);
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->shadowMap, nullptr);
    delete loop;
    camera.GetShadowMapCache().Clear();
    m_Results.hasShadowCullData = true;
}

// A light's own bias, normal bias and near plane reach its caster and receiver constants, not the
// defaults every light once shared.
TEST_F(ForwardShadowsTest, TheLightsOwnShadowSettingsReachTheShaders)
{
    Camera& camera = MakeCamera("Main");
    ActiveLight& spot = AddSpotLight();
    spot.light->shadowBias = 0.3f;
    spot.light->shadowNearPlane = 0.5f;
    ForwardShaderRenderLoop* loop = MakeLoop(camera, spot);
    ASSERT_EQ(loop->PrepareShadows(&spot, m_Results), &spot);
    loop->RenderShadowMaps();
    const ShadowDeviceCaps caps = CurrentShadowDeviceCaps();
    int index = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightShadowBias", &index));
    EXPECT_FLOAT_EQ(m_Device.GetBuiltinParams().vectors[index].x, SpotLightShadowBias(0.3f, caps.reversedDepth, caps.clipDepthMinusOneToOne).x);
    delete loop;
    camera.GetShadowMapCache().Clear();

    // A point light's receivers: the bias and near plane in "_LightProjectionParams".
    spot.light->type = kLightPoint;
    spot.type = kLightPoint;
    loop = MakeLoop(camera, spot);
    ASSERT_EQ(loop->PrepareShadows(&spot, m_Results), &spot);
    loop->RenderShadowMaps();
    ASSERT_TRUE(FindBuiltinVectorParam("_LightProjectionParams", &index));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[index], ComputeLightProjectionParams(10.0f, 0.5f, 0.3f));
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightShadowBias", &index));
    EXPECT_FLOAT_EQ(m_Device.GetBuiltinParams().vectors[index].x, 0.3f * (caps.clipDepthMinusOneToOne ? 2.0f : 1.0f));
    delete loop;
    camera.GetShadowMapCache().Clear();
}

}  // namespace
