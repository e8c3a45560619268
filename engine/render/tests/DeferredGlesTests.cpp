#include <cmath>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/DeferredOnMesa.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/image/TextureFormat.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/textures/Texture2D.h"
#include "tools/bundle/LightVolumeMeshes.h"

namespace
{
} // namespace

// The deferred shading and object shaders compile and link on OpenGL ES.
TEST_F(DeferredOnMesa, TheBuiltinDeferredShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-DeferredShading", "Reder/DeferredDiffuse"})
    {
        const std::string text = BuiltinShaderText(name);
        ASSERT_FALSE(text.empty()) << name;
        LogCapture log;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        ShaderPassContext context;
        for (int pass = 0; pass < int(shader->GetShaderLabShader()->subShaders[0]->passes.size()); ++pass)
            EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass;
        // The shadowed and cookie variants of the light pass.
        const std::vector<std::vector<const char*>> variants = {
            {"SHADOWS_SCREEN"}, {"SHADOWS_DEPTH"}, {"SHADOWS_CUBE"}, {"POINT_COOKIE"}, {"DIRECTIONAL_COOKIE"}, {"SHADOWS_SCREEN", "DIRECTIONAL_COOKIE"},
            {"SHADOWS_DEPTH", "DIRECTIONAL_COOKIE"}, {"SHADOWS_CUBE", "POINT_COOKIE"}};
        for (const std::vector<const char*>& keywords : variants)
        {
            ShaderPassContext variant;
            for (const char* keyword : keywords)
                variant.keywords.Enable(GetOrCreateShaderKeyword(keyword));
            EXPECT_GE(material->SetPass(0, variant), 0) << name << " " << keywords[0] << " " << keywords.size();
        }
        // Mesa's compile errors read "0:3(1): error: ...".
        EXPECT_EQ(log.ConsoleText().find("error"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}

namespace
{
// A white object facing the camera that writes depth.
const char kGBufferShader[] = R"(shader Test/DeferredWhite
subshader
)" MESA_WHITE_GBUFFER_PASS;

// Emits the object's ambient SH (its constant terms, all a flat ambient has) as the LDR light
// buffer encodes light, exp2(-light): with no light drawn the final pass decodes the ambient.
const char kAmbientGBufferShader[] = R"(shader Test/DeferredAmbient
subshader
)" MESA_PASS_HEADER("DEFERRED") MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 reder_SHAr;
uniform mediump vec4 reder_SHAg;
uniform mediump vec4 reder_SHAb;
layout(location = 0) out mediump vec4 out_Albedo;
layout(location = 1) out mediump vec4 out_Specular;
layout(location = 2) out mediump vec4 out_Normal;
layout(location = 3) out mediump vec4 out_Emission;
void main()
{
    out_Albedo = vec4(1.0);
    out_Specular = vec4(0.0);
    out_Normal = vec4(0.5, 0.5, 0.0, 1.0);
    out_Emission = vec4(exp2(-vec3(reder_SHAr.w, reder_SHAg.w, reder_SHAb.w)), 1.0);
}
#endif
end
)";
} // namespace

// A white 4 x 4 sprite at the origin, seen from z = -10 by a deferred camera into a 64 x 64
// texture cleared blue.
class DeferredSceneOnMesa : public DeferredOnMesa
{
protected:
    bool BuildScene(const char* gbufferShader = kGBufferShader) { return DeferredOnMesa::BuildScene(gbufferShader); }
};

// A directional light shining straight at a white G-buffer object lights it with its colour
// through the LDR light buffer and the decoding pass; the background keeps the camera's clear.
TEST_F(DeferredSceneOnMesa, ADirectionalLightLightsAGBufferObject)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene());
    LightData* light = new LightData();
    light->type = kLightDirectional;
    light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
    const std::vector<uint8_t> read = RenderWith(light);
    light->Release();
    ASSERT_FALSE(read.empty());
    const uint8_t* centre = Pixel(read, 32, 32);
    EXPECT_EQ(centre[0], 0);
    EXPECT_NEAR(centre[1], 128, 4);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(Pixel(read, 1, 1)[2], 255);
}

// A point light 2 in front of the object with range 5: (1 - 4/25)^2 of its colour at the centre,
// the same whether it draws as a screen quad or as its marked volume mesh.
TEST_F(DeferredSceneOnMesa, APointLightLightsThroughItsVolumeAsThroughAQuad)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene());
    const float expected = 0.5f * 0.84f * 0.84f * 255.0f;
    for (bool volume : {false, true})
    {
        Mesh* sphere = nullptr;
        if (volume)
        {
            const VolumeMeshGeometry geometry = MakeEnclosingSphere(0);
            sphere = Track(NewObject<Mesh>());
            sphere->SetPositions(geometry.positions.data(), geometry.positions.size());
            sphere->SetNormals(geometry.normals.data(), geometry.normals.size());
            sphere->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
            LoadLightVolumeMeshes().icosphere = LoadLightVolumeMeshes().icosahedron = sphere->GetInstanceID();
        }
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 5.0f;
        light->localToWorld.SetTranslate(Vector3f(0, 0, -2));
        light->worldToLocal.SetTranslate(Vector3f(0, 0, 2));
        light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
        const std::vector<uint8_t> read = RenderWith(light);
        light->Release();
        LoadLightVolumeMeshes() = LightVolumeMeshes();
        ASSERT_FALSE(read.empty());
        const uint8_t* centre = Pixel(read, 32, 32);
        EXPECT_EQ(centre[0], 0) << volume;
        EXPECT_NEAR(centre[1], expected, 6) << volume;
        EXPECT_EQ(Pixel(read, 1, 1)[2], 255) << volume;
    }
}

// Without cascaded shadow maps (the tier's default) a directional light's cached map is the map
// itself, never a screen-space mask: the light samples it through reder_WorldToShadow0. A map of
// depth 1 leaves the object lit; one of depth 0 shadows it fully (strength 1).
TEST_F(DeferredSceneOnMesa, ADirectionalLightSamplesItsUnresolvedShadowMap)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene());
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    quality->GetLevel(quality->GetCurrentIndex()).shadows = 1;
    quality->GetLevel(quality->GetCurrentIndex()).shadowDistance = 50.0f;
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    Camera* camera = m_GameObjects.back()->QueryComponent<Camera>();
    for (float mapDepth : {1.0f, 0.0f})
    {
        SCOPED_TRACE(mapDepth);
        RenderTexture* map = GetRenderBufferManager().GetTextures().GetTemporary(16, 16, 2, kRTFormatShadowMap, 1, 0, 1, 0);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->IsCreated() || map->Create());
        RenderTexture::SetActive(map);
        const ColorRGBAf black(0, 0, 0, 0);
        device->Clear(kClearDepth, &black, mapDepth, 0);
        LightData* light = new LightData();
        light->type = kLightDirectional;
        light->instanceID = 4242;
        light->shadowType = 1;
        light->shadowStrength = 1.0f;
        light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
        CachedShadowMap cached;
        cached.shadowMap = map;
        cached.cascadeCount = 1;
        // Every point onto the map's centre at depth 0.5.
        cached.worldToShadow[0].SetTranslate(Vector3f(0.5f, 0.5f, 0.5f));
        cached.worldToShadow[0].Scale(Vector3f(0.0f, 0.0f, 0.0f));
        camera->GetShadowMapCache().Insert(light->instanceID, cached);
        const std::vector<uint8_t> read = RenderWith(light);
        light->Release();
        // The camera keeps its cached maps after it renders.
        camera->GetShadowMapCache().Clear();
        ASSERT_FALSE(read.empty());
        EXPECT_NEAR(Pixel(read, 32, 32)[1], mapDepth > 0.5f ? 128 : 0, 4);
        EXPECT_EQ(Pixel(read, 1, 1)[2], 255);
    }
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
}

// A spot 2 in front of the object, pointing at it with a cone 0.5 wide there, lights the centre
// as the point light does and leaves dark a pixel 1.5 off its axis and one at (0.45, 0.45), inside
// the pyramid's square but outside the cone; as a quad and as its volume alike.
TEST_F(DeferredSceneOnMesa, ASpotLightLightsOnlyItsCone)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene());
    for (bool volume : {false, true})
    {
        if (volume)
        {
            Mesh* pyramid = Track(NewObject<Mesh>());
            const VolumeMeshGeometry geometry = MakeSpotPyramid();
            pyramid->SetPositions(geometry.positions.data(), geometry.positions.size());
            pyramid->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
            LoadLightVolumeMeshes().pyramid = pyramid->GetInstanceID();
        }
        LightData* light = new LightData();
        light->type = kLightSpot;
        light->range = 5.0f;
        light->spotAngle = 2.0f * std::atan(0.25f) * 57.29578f;
        light->localToWorld.SetTranslate(Vector3f(0, 0, -2));
        light->worldToLocal.SetTranslate(Vector3f(0, 0, 2));
        light->Precalculate();
        light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
        const std::vector<uint8_t> read = RenderWith(light);
        light->Release();
        LoadLightVolumeMeshes() = LightVolumeMeshes();
        ASSERT_FALSE(read.empty());
        EXPECT_NEAR(Pixel(read, 32, 32)[1], 0.5f * 0.84f * 0.84f * 255.0f, 6) << volume;
        EXPECT_EQ(Pixel(read, 40, 32)[1], 0) << volume;
        EXPECT_EQ(Pixel(read, 34, 34)[1], 0) << volume;
    }
}

// With no light, a G-buffer object shows the scene's ambient, which its draw received as SH.
TEST_F(DeferredSceneOnMesa, AGBufferObjectReceivesTheAmbientSH)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene(kAmbientGBufferShader));
    RenderSettings* settings = Track(NewObject<RenderSettings>());
    settings->m_AmbientMode = kAmbientCustom;
    settings->m_AmbientProbe.AddAmbient(ColorRGBAf(0.25f, 0.5f, 0.0f, 1.0f));
    settings->UpdateAmbientProbe();
    SetGameManagerByIndex(kManagerRenderSettings, settings);
    const std::vector<uint8_t> read = RenderWith(nullptr);
    SetGameManagerByIndex(kManagerRenderSettings, nullptr);
    ASSERT_FALSE(read.empty());
    const uint8_t* centre = Pixel(read, 32, 32);
    EXPECT_NEAR(centre[0], 64, 4);
    EXPECT_NEAR(centre[1], 128, 4);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(Pixel(read, 1, 1)[2], 255);
}
