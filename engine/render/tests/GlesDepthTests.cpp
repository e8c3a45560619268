// The OpenGL ES device renders a colour target's depth into a texture of its own, which the
// deferred lights read back to rebuild each pixel's position.
#include <vector>
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/RenderOnMesa.h"

namespace
{
// A white object facing the camera that writes depth (sprites do not by default).
const char kWhiteGBufferShader[] = R"(shader Test/GlesDepthWhite
subshader
pass
tag LIGHTMODE DEFERRED
cull 0
zwrite 1
ztest 4
variant
glsl
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
uniform highp mat4 reder_ObjectToWorld;
uniform highp mat4 reder_MatrixVP;
void main()
{
    gl_Position = reder_MatrixVP * (reder_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 out_Albedo;
layout(location = 1) out mediump vec4 out_Specular;
layout(location = 2) out mediump vec4 out_Normal;
layout(location = 3) out mediump vec4 out_Emission;
void main()
{
    out_Albedo = vec4(1.0);
    out_Specular = vec4(0.0);
    out_Normal = vec4(0.5, 0.5, 0.0, 1.0);
    out_Emission = vec4(1.0);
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

// A deferred camera sees two white objects 6 apart; a point light of range 2.5 one in front of the
// left one lights it by (1 - 1/6.25)^2 of its colour and leaves the right one, out of range, dark.
// Both depend on the positions rebuilt from the G-buffer's depth.
TEST_F(RenderOnMesa, ADeferredPointLightLightsOnlyTheObjectInItsRange)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    const bool savedDeferred = GetGraphicsCaps().hasDeferredShading;
    GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().maxMRTs > 3;
    Shader* deferred = LoadPackedShader(BuiltinShaderText("Hidden/Internal-DeferredShading").c_str());
    Shader* shader = LoadPackedShader(kWhiteGBufferShader);
    ASSERT_NE(deferred, nullptr);
    ASSERT_NE(shader, nullptr);
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading);
    builtin.m_Mode = 1;
    builtin.m_Shader.m_InstanceID = deferred->GetInstanceID();
    Material* material = Track(Material::CreateMaterial(shader, 0));
    MakeWhiteSprite(material, Vector3f(-3, 0, 0), 2.0f);
    MakeWhiteSprite(material, Vector3f(3, 0, 0), 2.0f);

    RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
    target->ResetToDefaults();
    target->AwakeAfterLoad(AwakeMode(0));
    target->SetWidth(64);
    target->SetHeight(64);
    target->SetFilterMode(0);
    ASSERT_TRUE(target->Create());
    GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    m_GameObjects.push_back(cameraObject);
    cameraObject->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetRenderingPath(3);
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    camera.SetTargetTexture(target);
    ASSERT_EQ(camera.CalculateRenderingPath(), 3);

    LightData* light = new LightData();
    light->type = kLightPoint;
    light->range = 2.5f;
    light->localToWorld.SetTranslate(Vector3f(-3, 0, -1));
    light->worldToLocal.SetTranslate(Vector3f(3, 0, 1));
    light->shaderColor = light->linearColor = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
    GetLightManager().AddLight(light);
    UpdateAllRenderersOfFrame();
    GetRenderManager().RenderOffscreenCameras();
    std::vector<uint8_t> read(64 * 64 * 4, 0);
    RenderTexture::SetActive(target);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, read.data()));
    GetLightManager().RemoveLight(light);
    light->Release();
    CleanupDeferredMaterials();
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    GetGraphicsCaps().hasDeferredShading = savedDeferred;

    // x = -3 and 3 at distance 10 with a 60 degree view land on columns 15 and 48.
    auto pixel = [&](int x, int y) { return &read[size_t(y * 64 + x) * 4]; };
    EXPECT_NEAR(pixel(15, 32)[1], 0.5f * 0.84f * 0.84f * 255.0f, 6);
    EXPECT_EQ(pixel(48, 32)[1], 0);
    EXPECT_EQ(pixel(48, 32)[2], 0);
    EXPECT_EQ(pixel(32, 60)[2], 255);
}
