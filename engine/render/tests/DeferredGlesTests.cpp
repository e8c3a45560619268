#include <fstream>
#include <sstream>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/image/TextureFormat.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace
{
// One shader's statements of the built-in shader list: from its "shader" line to the next one.
std::string BuiltinShaderText(const std::string& name)
{
    std::ifstream in(REDER_BUILTIN_SHADERS);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string all = buffer.str();
    const size_t start = all.find("shader " + name + " id ");
    if (start == std::string::npos)
        return std::string();
    const size_t end = all.find("\nshader ", start + 1);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The Mesa fixture skips the caps' final pass, which grants deferred shading to devices with
// four or more colour targets.
class DeferredOnMesa : public RenderOnMesa
{
protected:
    void SetUp() override
    {
        RenderOnMesa::SetUp();
        m_SavedDeferred = GetGraphicsCaps().hasDeferredShading;
        if (device != nullptr)
            GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().maxMRTs > 3;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupDeferredMaterials();
            SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        }
        RenderOnMesa::TearDown();
        GetGraphicsCaps().hasDeferredShading = m_SavedDeferred;
    }
    bool m_SavedDeferred = false;
};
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
        EXPECT_EQ(log.ConsoleText().find("GLSL"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}

namespace
{
// A white object facing the camera: albedo white, normal towards -z, no emission.
const char kGBufferShader[] = R"(shader Test/DeferredWhite
subshader
pass
tag LIGHTMODE DEFERRED
cull 0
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

// A directional light shining straight at a white G-buffer object lights it with its colour
// through the LDR light buffer and the decoding pass; the background keeps the camera's clear.
TEST_F(DeferredOnMesa, ADirectionalLightLightsAGBufferObject)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* deferred = LoadPackedShader(BuiltinShaderText("Hidden/Internal-DeferredShading").c_str());
    ASSERT_NE(deferred, nullptr);
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredShading);
    builtin.m_Mode = 1;
    builtin.m_Shader.m_InstanceID = deferred->GetInstanceID();

    Shader* shader = LoadPackedShader(kGBufferShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    Texture2D* white = Track(NewObject<Texture2D>(kMemTexture));
    white->ResetToDefaults();
    ASSERT_TRUE(white->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
    white->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    white->Apply(false, false);
    Sprite* sprite = Track(Sprite::CreateSprite(white, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 1.0f, 0, 0, Vector4f(0, 0, 0, 0), false));
    GameObject* spriteObject = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
    m_GameObjects.push_back(spriteObject);
    SpriteRenderer& renderer = *spriteObject->QueryComponent<SpriteRenderer>();
    renderer.SetMaterial(material->GetInstanceID(), 0);
    renderer.SetSprite(sprite->GetInstanceID());

    RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
    target->ResetToDefaults();
    target->AwakeAfterLoad(AwakeMode(0));
    target->SetWidth(64);
    target->SetHeight(64);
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
    light->type = kLightDirectional;
    light->shaderColor = light->linearColor = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
    GetLightManager().AddLight(light);

    UpdateAllRenderersOfFrame();
    GetRenderManager().RenderOffscreenCameras();
    std::vector<uint8_t> read(64 * 64 * 4, 0);
    RenderTexture::SetActive(target);
    const bool captured = device->CaptureScreenshot(0, 0, 64, 64, read.data());
    GetLightManager().RemoveLight(light);
    light->Release();
    ASSERT_TRUE(captured);
    const uint8_t* centre = &read[(32 * 64 + 32) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_NEAR(centre[1], 128, 4);
    EXPECT_EQ(centre[2], 0);
    const uint8_t* corner = &read[(1 * 64 + 1) * 4];
    EXPECT_EQ(corner[2], 255);
}
