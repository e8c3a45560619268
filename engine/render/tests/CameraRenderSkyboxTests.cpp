#include <cmath>
#include <memory>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/render/camera/Skybox.h"
#include "engine/render/lighting/LightData.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/objects/GameManager.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/tests/CameraRenderTestSupport.h"

namespace
{
int CountTriangles(const std::vector<Vector3f>& triangles, float limit)
{
    int count = 0;
    for (size_t t = 0; t < triangles.size(); t += 3)
        if (std::fabs(triangles[t].y) <= limit && std::fabs(triangles[t + 1].y) <= limit && std::fabs(triangles[t + 2].y) <= limit)
            ++count;
    return count;
}
} // namespace

class SkyboxTest : public CameraRenderTest
{
protected:
    void TearDown() override
    {
        // The sky's buffers go with the device, as at a real device's shut-down.
        GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
        CameraRenderTest::TearDown();
    }
    Material* SkyWithPasses(int passes)
    {
        Material* material = Track(NewObject<Material>());
        material->SetShader(ShaderWithPasses("Skybox/Test", passes));
        return material;
    }
    std::vector<std::string> Draws() const { return m_Device.TraceOf({"DrawBuffers"}); }
    // A non-indexed triangle draw of the vertices from one buffer of that stride.
    static std::string VertexRange(int stride, int first, int count)
    {
        return "&" + std::to_string(stride) + ", 1, {topology 0 first 0 indices 0 base 0 firstVertex " + std::to_string(first) + " vertices " +
               std::to_string(count) + "}, 1, #";
    }
};

TEST_F(SkyboxTest, SixPassesDrawTheBoxFacesOtherCountsTheSphere)
{
    Camera& camera = MakeCamera("Main");
    m_Device.ClearTrace();
    RenderSkybox(SkyWithPasses(6), camera);
    std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 6u);
    for (int face = 0; face < 6; ++face)
    {
        EXPECT_EQ(draws[size_t(face)].rfind("DrawBuffers(null, 0, #", 0), 0u) << draws[size_t(face)];
        EXPECT_NE(draws[size_t(face)].find(VertexRange(24, 6 * face, 6)), std::string::npos) << draws[size_t(face)];
    }

    const int sphereVertices = int(BuildSkySphereTriangles(2).size());
    for (int passes : {5, 7})
    {
        m_Device.ClearTrace();
        RenderSkybox(SkyWithPasses(passes), camera);
        draws = Draws();
        ASSERT_EQ(draws.size(), size_t(passes));
        EXPECT_NE(draws[0].find(VertexRange(28, 0, sphereVertices)), std::string::npos) << draws[0];
    }
    m_Device.ClearTrace();
    RenderSkybox(nullptr, camera);
    EXPECT_TRUE(m_Device.GetTrace().empty());
}

// Each geometry is one vertex buffer made on first use and kept; the device's shut-down deletes both.
TEST_F(SkyboxTest, TheSkysVertexBuffersAreMadeOnceAndGoWithTheDevice)
{
    Camera& camera = MakeCamera("Main");
    m_Device.ClearTrace();
    for (int frame = 0; frame < 2; ++frame)
    {
        RenderSkybox(SkyWithPasses(6), camera);
        RenderSkybox(SkyWithPasses(1), camera);
    }
    const std::vector<std::string> made = m_Device.TraceOf({"CreateBuffer"});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(m_Device.TraceOf({"DeleteBuffer"}).size(), 0u);
    EXPECT_EQ(Draws().size(), 14u);

    m_Device.ClearTrace();
    GetGlobalCallbacks().graphicsShutdown.InvokeCallbacks();
    EXPECT_EQ(m_Device.TraceOf({"DeleteBuffer"}).size(), 2u);
    // A later draw makes them again.
    m_Device.ClearTrace();
    RenderSkybox(SkyWithPasses(6), camera);
    EXPECT_EQ(m_Device.TraceOf({"CreateBuffer"}).size(), 1u);
    EXPECT_EQ(Draws().size(), 6u);
}

// The sphere draws the passes of no light mode, "Vertex" and "ForwardBase", and no other pass.
TEST_F(SkyboxTest, TheSphereSkipsPassesOfOtherLightModes)
{
    SerializedShader parsed;
    parsed.m_Name = "Skybox/Tagged";
    SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
    for (ShaderTagID lightMode : {ShaderTagID(0), g_ShaderTagShadowCaster, g_ShaderTagVertex, GetShaderTagID("ForwardBase"), GetShaderTagID("ForwardAdd")})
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
    Shader* shader = Track(NewObject<Shader>());
    shader->SetName("Skybox/Tagged");
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    Material* material = Track(NewObject<Material>());
    material->SetShader(shader);
    ASSERT_EQ(material->GetPassCount(), 5);

    Camera& camera = MakeCamera("Main");
    m_Device.ClearTrace();
    RenderSkybox(material, camera);
    EXPECT_EQ(Draws().size(), 3u);
}

TEST_F(SkyboxTest, TheSphereHas512TrianglesAndTheHorizonPassesSplitOnlyTrianglesNearIt)
{
    std::vector<Vector3f> sphere = BuildSkySphereTriangles(0);
    ASSERT_EQ(sphere.size(), 512u * 3u);
    for (const Vector3f& v : sphere)
        EXPECT_NEAR(Dot(v, v), 1.0f, 1e-5f);
    // A split turns one triangle into three.
    int nearHalf = CountTriangles(sphere, 0.5f);
    std::vector<Vector3f> first = BuildSkySphereTriangles(1);
    EXPECT_EQ(first.size() / 3, size_t(512 + 2 * nearHalf));
    int nearQuarter = CountTriangles(first, 0.25f);
    EXPECT_EQ(BuildSkySphereTriangles(2).size() / 3, first.size() / 3 + size_t(2 * nearQuarter));
    EXPECT_GT(nearQuarter, 0);
}

TEST_F(SkyboxTest, WithoutASunTheSkyGetsBlackFromStraightAheadAndNoVertexLight)
{
    Camera& camera = MakeCamera("Main");
    int vertexLight = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightColor0", &vertexLight));
    m_Device.GetBuiltinParams().vectors[vertexLight] = Vector4f(1, 1, 1, 1); // left by an earlier lit draw
    RenderSkybox(SkyWithPasses(1), camera);
    int colour = -1, position = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &colour));
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &position));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[colour], Vector4f(0, 0, 0, 0));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[position], Vector4f(0, 0, -1, 0));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[vertexLight], Vector4f(0, 0, 0, 0));
}

TEST_F(SkyboxTest, TheSkyGetsTheScenesAmbientConstants)
{
    Camera& camera = MakeCamera("Main");
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->ResetToDefaults();
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    RenderSkybox(SkyWithPasses(1), camera);
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
    int sky = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_AmbientSky", &sky));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[sky], Vector4f(0.2f, 0.4f, 0.6f, 1.0f));
}

// The brightest directional light of the camera's scene lights the sky from where it shines.
TEST_F(SkyboxTest, TheSunLightsTheSkyFromItsDirection)
{
    Camera& camera = MakeCamera("Main");
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    sun->intensity = 1.0f;
    sun->color = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    sun->sceneCullMask = 0x8000000000000000ull;
    sun->localToWorld.SetIdentity();
    sun->localToWorld.Get(0, 2) = 1.0f; // shining along +x
    sun->localToWorld.Get(2, 2) = 0.0f;
    GetLightManager()->AddLight(sun);
    sun->Release();
    RenderSkybox(SkyWithPasses(1), camera);
    int colour = -1, position = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &colour));
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &position));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[colour], Vector4f(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[position], Vector4f(-1, 0, 0, 0));
    GetLightManager()->RemoveLight(GetLightManager()->GetLights().back());
}

TEST_F(SkyboxTest, ACameraClearingWithTheSkyDrawsItAfterTheScene)
{
    Camera& camera = MakeCamera("Main");
    camera.SetClearFlags(1);
    Material* sky = SkyWithPasses(6);
    // The scene's sky is the render settings' material.
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_SkyboxMaterial = PPtr<Material>(sky);
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    m_Device.ClearTrace();
    RenderFrame();
    EXPECT_EQ(Draws().size(), 6u);
    camera.SetClearFlags(2);
    m_Device.ClearTrace();
    RenderFrame();
    EXPECT_TRUE(Draws().empty());
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}

TEST_F(SkyboxTest, ACamerasSkyboxComponentOverridesTheScenesSkyWhileItHasAMaterial)
{
    Camera& camera = MakeCamera("Main");
    camera.SetClearFlags(1);
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_SkyboxMaterial = PPtr<Material>(SkyWithPasses(6));
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    auto skybox = std::make_unique<Skybox>(camera.GetGameObject());
    skybox->AddToManager();
    const auto drawsOfAFrame = [&] {
        m_Device.ClearTrace();
        RenderFrame();
        return Draws().size();
    };
    // Without a material of its own the scene's box is drawn.
    EXPECT_EQ(drawsOfAFrame(), 6u);
    skybox->m_CustomSkybox = PPtr<Material>(SkyWithPasses(2));
    EXPECT_EQ(drawsOfAFrame(), 2u); // the sphere with both passes
    skybox->RemoveFromManager();
    EXPECT_EQ(drawsOfAFrame(), 6u);
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
}
