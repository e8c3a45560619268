// The OpenGL ES device renders a colour target's depth into a texture of its own, which the
// deferred lights read back to rebuild each pixel's position.
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/DeferredOnMesa.h"

namespace
{
// A white object facing the camera that writes depth.
const char kWhiteGBufferShader[] = R"(shader Test/GlesDepthWhite
subshader
)" MESA_WHITE_GBUFFER_PASS;

// The white object again, with the least shadow-caster pass: a depth cube map needs only depth.
const char kWhiteCasterShader[] = R"(shader Test/GlesDepthCaster
subshader
)" MESA_WHITE_GBUFFER_PASS MESA_PASS_HEADER("SHADOWCASTER") MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vec4(1.0);
}
#endif
end
)";
} // namespace

// The device's own caps: a colour render texture with depth gets a sampleable depth texture
// under its second texture ID.
TEST_F(RenderOnMesa, AColourTargetsDepthIsATexture)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    EXPECT_TRUE(GetGraphicsCaps().hasSampleableDepthOfColorRT);
    RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
    target->ResetToDefaults();
    target->AwakeAfterLoad(AwakeMode(0));
    target->SetWidth(16);
    target->SetHeight(16);
    ASSERT_TRUE(target->Create());
    EXPECT_TRUE(target->HasDepthTexture());
    EXPECT_NE(target->GetSecondaryTextureID(), 0u);
    EXPECT_NE(target->GetSecondaryTextureID(), target->GetTextureID());
}

// A deferred camera at z = -10 looking at white objects, into a 64 x 64 target cleared blue.
class DeferredLightOnMesa : public DeferredOnMesa
{
protected:
    bool BuildScene(std::initializer_list<Vector3f> objects, float pixelsPerUnit) { return DeferredOnMesa::BuildScene(kWhiteGBufferShader, objects, pixelsPerUnit); }
    // A green point light of the range at the position.
    static LightData* PointLight(const Vector3f& position, float range)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = range;
        light->localToWorld.SetTranslate(position);
        light->worldToLocal.SetTranslate(-position);
        light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
        return light;
    }
};

// Two white objects 6 apart; a point light of range 2.5 one in front of the left one lights it by
// (1 - 1/6.25)^2 of its colour and leaves the right one, out of range, dark. Both depend on the
// positions rebuilt from the G-buffer's depth.
TEST_F(DeferredLightOnMesa, APointLightLightsOnlyTheObjectInItsRange)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene({Vector3f(-3, 0, 0), Vector3f(3, 0, 0)}, 2.0f));
    LightData* light = PointLight(Vector3f(-3, 0, -1), 2.5f);
    const std::vector<uint8_t> read = RenderWith(light);
    light->Release();
    ASSERT_FALSE(read.empty());
    // x = -3 and 3 at distance 10 with a 60 degree view land on columns 15 and 48.
    EXPECT_NEAR(Pixel(read, 15, 32)[1], 0.5f * 0.84f * 0.84f * 255.0f, 6);
    EXPECT_EQ(Pixel(read, 48, 32)[1], 0);
    EXPECT_EQ(Pixel(read, 48, 32)[2], 0);
    EXPECT_EQ(Pixel(read, 32, 60)[2], 255);
}

// The depth-cube variants of the deferred and pre-pass lighting shaders build on OpenGL ES.
TEST_F(RenderOnMesa, TheDepthCubeShadowVariantsBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-DeferredShading", "Hidden/Internal-PrePassLighting"})
    {
        LogCapture log;
        Shader* shader = LoadPackedShader(BuiltinShaderText(name).c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        const int passes = int(shader->GetShaderLabShader()->subShaders[0]->passes.size());
        for (bool cookie : {false, true})
        {
            ShaderPassContext context;
            context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_CUBE"));
            context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_CUBE_DEPTH"));
            if (cookie)
                context.keywords.Enable(GetOrCreateShaderKeyword("POINT_COOKIE"));
            for (int pass = 0; pass < passes; ++pass)
                EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass << " cookie " << cookie;
        }
        // Mesa's compile errors read "0:3(1): error: ...".
        EXPECT_EQ(log.ConsoleText().find("error"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}

// A point light 2 in front of the object samples its depth cube map. Every face holds the depth
// the light's face projection gives a caster at 1.8 (the object, 2 away, is shadowed) or at 2.1
// (it is lit): near plane 0.2, far plane 1.01 x the range, the receiver's distance scaled by 0.97.
TEST_F(DeferredLightOnMesa, APointLightComparesItsDepthCubeMap)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(GetGraphicsCaps().hasNativeCubeShadowMap);
    ASSERT_TRUE(BuildScene({Vector3f(0, 0, 0)}, 1.0f));
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    quality->GetLevel(quality->GetCurrentIndex()).shadows = 1;
    quality->GetLevel(quality->GetCurrentIndex()).shadowDistance = 50.0f;
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    const float nearPlane = 0.2f, farPlane = 5.0f * 1.01f;
    auto faceDepth = [&](float distance) { return farPlane / (farPlane - nearPlane) - farPlane * nearPlane / ((farPlane - nearPlane) * distance); };
    for (float caster : {1.8f, 2.1f})
    {
        SCOPED_TRACE(caster);
        RenderTextureDesc desc;
        desc.width = desc.height = 16;
        desc.colorFormat = kRTFormatShadowMap;
        desc.dimension = kRTDimensionCube;
        desc.flags = 0;
        RenderTexture* map = GetRenderBufferManager().GetTextures().GetTemporary(desc);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->IsCreated() || map->Create());
        const ColorRGBAf black(0, 0, 0, 0);
        for (int face = 0; face < 6; ++face)
        {
            ASSERT_TRUE(RenderTexture::SetActive(map, 0, face, 0, 0));
            device->Clear(kClearDepth, &black, faceDepth(caster), 0);
        }
        LightData* light = PointLight(Vector3f(0, 0, -2), 5.0f);
        light->instanceID = 4243;
        light->shadowType = 1;
        light->shadowStrength = 1.0f;
        CachedShadowMap cached;
        cached.shadowMap = map;
        m_Camera->GetShadowMapCache().Insert(light->instanceID, cached);
        const std::vector<uint8_t> read = RenderWith(light);
        light->Release();
        m_Camera->GetShadowMapCache().Clear();
        ASSERT_FALSE(read.empty());
        EXPECT_NEAR(Pixel(read, 32, 32)[1], caster < 2.0f ? 0.0f : 0.5f * 0.84f * 0.84f * 255.0f, 6);
    }
}

// The whole path on OpenGL ES: a point light 2 in front of a white object renders its depth cube
// map, a spot there (120 degrees, facing the object) its depth map, with a small caster 1 in front
// of the object and 1 to the right; then the light reads the map on the object.
TEST_F(DeferredLightOnMesa, ALightsRenderedMapShadowsTheObjectBehindACaster)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene({Vector3f(0, 0, 0)}, 1.0f));
    Shader* casterShader = LoadPackedShader(kWhiteCasterShader);
    ASSERT_NE(casterShader, nullptr);
    SpriteRenderer& caster = MakeWhiteSprite(Track(Material::CreateMaterial(casterShader, 0)), Vector3f(1, 0, -1), 10.0f);
    caster.SetShadowCastingMode(1);
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    quality->GetLevel(quality->GetCurrentIndex()).shadows = 1;
    quality->GetLevel(quality->GetCurrentIndex()).shadowDistance = 50.0f;
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    for (LightType type : {kLightPoint, kLightSpot})
    {
        SCOPED_TRACE(type);
        LightData* light = PointLight(Vector3f(0, 0, -2), 5.0f);
        light->type = type;
        light->spotAngle = 120.0f;
        light->Precalculate();
        light->instanceID = 4244;
        light->shadowType = 1;
        light->shadowStrength = 1.0f;
        const std::vector<uint8_t> read = RenderWith(light);
        light->Release();
        m_Camera->GetShadowMapCache().Clear();
        ASSERT_FALSE(read.empty());
        // The shadow spans x 1.6 to 2.4 and y -0.4 to 0.4 on the object: column 42 (x 1.8) of the
        // middle row is dark, the same column 6 rows up and the mirrored column 22 are lit.
        EXPECT_EQ(Pixel(read, 42, 32)[1], 0);
        EXPECT_GT(Pixel(read, 42, 26)[1], 20);
        EXPECT_GT(Pixel(read, 22, 32)[1], 20);
    }
}

// A directional light shining down +x+z, with no cached map, renders its map, resolves it with the
// built-in screen-space shader into a mask and lights through it: a 1 x 1 caster 1 in front of the
// object shadows it 1 further along x; the mask then goes back to the pool (no forward objects).
TEST_F(DeferredLightOnMesa, ADirectionalMissLightsThroughTheResolvedMask)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(BuildScene({Vector3f(0, 0, 0)}, 1.0f));
    Shader* resolve = LoadPackedShader(BuiltinShaderText("Hidden/Internal-ScreenSpaceShadows").c_str());
    Shader* casterShader = LoadPackedShader(kWhiteCasterShader);
    ASSERT_NE(resolve, nullptr);
    ASSERT_NE(casterShader, nullptr);
    GetGraphicsSettings().GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Shader.m_InstanceID = resolve->GetInstanceID();
    SpriteRenderer& caster = MakeWhiteSprite(Track(Material::CreateMaterial(casterShader, 0)), Vector3f(-0.5f, 0, -1), 4.0f);
    caster.SetShadowCastingMode(1);
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    quality->GetLevel(quality->GetCurrentIndex()).shadows = 1;
    // A short shadow distance keeps the caster several texels wide in the small map, and the
    // object (10 deep) before the fade of this real-time light's shadow.
    quality->GetLevel(quality->GetCurrentIndex()).shadowDistance = 20.0f;
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    LightData* light = new LightData();
    light->type = kLightDirectional;
    light->instanceID = 4245;
    light->shadowType = 1;
    light->shadowStrength = 1.0f;
    light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
    const Vector3f forward = Normalize(Vector3f(1, 0, 1)), up(0, 1, 0);
    light->localToWorld.SetPositionAndBasis(Vector3f(0, 0, -5), Cross(up, forward), up, forward);
    Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
    const std::vector<uint8_t> read = RenderWith(light);
    light->Release();
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(m_Camera->GetShadowMapCache().GetCount(), 0u);
    // The shadow spans x 0 to 1 and y -0.5 to 0.5 on the object: column 35 (x 0.55) of the middle
    // row is dark; the same column 8 rows down is lit by (1, 1) / sqrt(2) against the normal.
    EXPECT_EQ(Pixel(read, 35, 32)[1], 0);
    EXPECT_NEAR(Pixel(read, 35, 24)[1], 0.5f * 0.7071f * 255.0f, 6);
}

// OpenGL ES keeps GL's -1..1 clip depth: the device projection is the one set.
TEST_F(RenderOnMesa, TheDeviceProjectionKeepsGLClipDepth)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    EXPECT_TRUE(GetGraphicsCaps().usesOpenGLTextureCoords);
    Matrix4x4f projection;
    projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, -29.0f, 20.0f);
    device->SetProjectionMatrix(projection);
    EXPECT_EQ(device->GetBuiltinParams().matrices[kShaderMatProj], projection);
}
