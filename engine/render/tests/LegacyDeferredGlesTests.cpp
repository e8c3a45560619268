// The deferred reflections, light pre-pass lighting and combined depth-normals shaders compile and link on Mesa's OpenGL ES.
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/CameraStack.h"
#include "engine/render/loops/DeferredDepthTargets.h"
#include "engine/render/loops/DeferredReflections.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/loops/LegacyDeferredRenderLoop.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/Texture2D.h"
#include "tools/bundle/LightVolumeMeshes.h"

TEST_F(RenderOnMesa, TheReflectionsAndPrePassLightingShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-DeferredReflections", "Hidden/Internal-PrePassLighting", "Hidden/Internal-CombineDepthNormals"})
    {
        const std::string text = BuiltinShaderText(name);
        ASSERT_FALSE(text.empty()) << name;
        LogCapture log;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        ShaderPassContext context;
        const size_t passes = shader->GetShaderLabShader()->subShaders[0]->passes.size();
        for (int pass = 0; pass < int(passes); ++pass)
        {
            EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass;
            // Shadowed lights and lights with cookies pick these variants where a shader has them.
            const std::vector<std::vector<const char*>> variants = {
                {"SHADOWS_SCREEN"}, {"SHADOWS_DEPTH"}, {"SHADOWS_CUBE"}, {"POINT_COOKIE"}, {"DIRECTIONAL_COOKIE"}, {"SHADOWS_SCREEN", "DIRECTIONAL_COOKIE"},
                {"SHADOWS_DEPTH", "DIRECTIONAL_COOKIE"}, {"SHADOWS_CUBE", "POINT_COOKIE"}};
            for (const std::vector<const char*>& keywords : variants)
            {
                ShaderPassContext variant;
                for (const char* keyword : keywords)
                    variant.keywords.Enable(GetOrCreateShaderKeyword(keyword));
                EXPECT_GE(material->SetPass(pass, variant), 0) << name << " pass " << pass << " " << keywords[0] << " " << keywords.size();
            }
        }
        // Mesa's compile errors read "0:3(1): error: ...".
        EXPECT_EQ(log.ConsoleText().find("error"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}

namespace
{
// A white object facing the camera: the normals pass writes the normal towards -z, the final pass
// decodes the LDR light buffer under the pixel.
const char kPrePassShader[] = R"(shader Test/PrePassWhite
subshader
pass
tag LIGHTMODE PREPASSBASE
cull 0
zwrite 1
variant
glsl
#version 300 es
)" MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vec4(0.5, 0.5, 0.0, 1.0);
}
#endif
end
pass
tag LIGHTMODE PREPASSFINAL
cull 0
variant
glsl
#version 300 es
)" MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _LightBuffer;
layout(location = 0) out highp vec4 out_Color;
void main()
{
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0));
    out_Color = vec4(-log2(max(texture(_LightBuffer, uv).rgb, vec3(1.0 / 1024.0))), 1.0);
}
#endif
end
)";

class LegacyDeferredOnMesa : public RenderOnMesa
{
protected:
    void SetUp() override
    {
        RenderOnMesa::SetUp();
        m_SavedLighting = GetGraphicsCaps().hasDeferredLighting;
        GetGraphicsCaps().hasDeferredLighting = true;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupLegacyDeferredMaterials();
            SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        }
        RenderOnMesa::TearDown();
        GetGraphicsCaps().hasDeferredLighting = m_SavedLighting;
    }
    bool m_SavedLighting = false;
};

// A path-2 camera: a directional light shining straight at the object lights it with its colour
// through the light buffer; a point light 2 in front of it with range 5 gives (1 - 4/25)^2 of its
// colour, as a screen quad and through its marked volume alike. The background keeps the clear.
// The device cannot sample the depth of colour targets: the lights read the depth from its
// "Deferred Depth" copy, and a point light is lit right only when the copy holds the camera's depth.
TEST_F(LegacyDeferredOnMesa, LightsLightAPrePassObjectAsQuadsAndVolumes)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* lighting = LoadPackedShader(BuiltinShaderText("Hidden/Internal-PrePassLighting").c_str());
    ASSERT_NE(lighting, nullptr);
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    settings->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferredLighting).m_Shader.m_InstanceID = lighting->GetInstanceID();

    Shader* shader = LoadPackedShader(kPrePassShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    MakeWhiteSprite(material, Vector3f(0, 0, 0), 1.0f);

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
    camera.SetRenderingPath(2);
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    camera.SetTargetTexture(target);
    ASSERT_EQ(camera.GetRenderingPath(), 2);

    struct Case
    {
        LightType type;
        bool volume;
        float green;
    };
    for (Case c : {Case{kLightDirectional, false, 128.0f}, Case{kLightPoint, false, 0.5f * 0.84f * 0.84f * 255.0f}, Case{kLightPoint, true, 0.5f * 0.84f * 0.84f * 255.0f}})
    {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.volume);
        if (c.volume)
        {
            const VolumeMeshGeometry geometry = MakeEnclosingSphere(0);
            Mesh* sphere = Track(NewObject<Mesh>());
            sphere->SetPositions(geometry.positions.data(), geometry.positions.size());
            sphere->SetIndices(0, kPrimitiveTriangles, geometry.indices.data(), geometry.indices.size(), true, 0);
            LoadLightVolumeMeshes().icosphere = LoadLightVolumeMeshes().icosahedron = sphere->GetInstanceID();
        }
        LightData* light = new LightData();
        light->type = c.type;
        light->range = 5.0f;
        light->localToWorld.SetTranslate(Vector3f(0, 0, -2));
        light->worldToLocal.SetTranslate(Vector3f(0, 0, 2));
        light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
        GetLightManager()->AddLight(light);
        UpdateAllRenderersOfFrame();
        GetRenderManager().RenderOffscreenCameras();
        std::vector<uint8_t> read(64 * 64 * 4, 0);
        RenderTexture::SetActive(target);
        const bool captured = device->CaptureScreenshot(0, 0, 64, 64, read.data());
        GetLightManager()->RemoveLight(light);
        light->Release();
        LoadLightVolumeMeshes() = LightVolumeMeshes();
        ASSERT_TRUE(captured);
        const uint8_t* centre = &read[(32 * 64 + 32) * 4];
        EXPECT_EQ(centre[0], 0);
        EXPECT_NEAR(centre[1], c.green, 6);
        EXPECT_EQ(centre[2], 0);
        const uint8_t* corner = &read[(1 * 64 + 1) * 4];
        EXPECT_EQ(corner[2], 255);
    }
}

class DeferredReflectionsOnMesa : public RenderOnMesa
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupDeferredReflectionsMaterial();
            DestroyReflectionProbes();
            SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        }
        RenderOnMesa::TearDown();
    }
    Texture2D* Solid(ColorRGBA32 color)
    {
        Texture2D* texture = Track(NewObject<Texture2D>(kMemTexture));
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
        std::vector<ColorRGBA32> pixels(16, color);
        texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
        texture->Apply(false, false);
        return texture;
    }
};

// The sky's cubemap, reflected by a fully specular G-buffer, multiplies into the LDR light
// buffer: red reflection 1 gives exp2(-1) in red; pixels the G-buffer did not mark keep theirs.
TEST_F(DeferredReflectionsOnMesa, TheSkyReflectionMultipliesIntoTheLDRLightBuffer)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* reflections = LoadPackedShader(BuiltinShaderText("Hidden/Internal-DeferredReflections").c_str());
    ASSERT_NE(reflections, nullptr);
    GraphicsSettings* settings = Track(NewObject<GraphicsSettings>());
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    BuiltinShaderSettings& builtin = settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections);
    builtin.m_Mode = 1;
    builtin.m_Shader.m_InstanceID = reflections->GetInstanceID();

    CreateReflectionProbes();
    Cubemap* sky = Track(NewObject<Cubemap>(kMemTexture));
    sky->ResetToDefaults();
    ASSERT_TRUE(sky->InitStorage(1, 1, kTexFormatRGBA32, 0, 6, 1));
    for (int face = 0; face < 6; ++face)
    {
        ImageReference pixel;
        ASSERT_TRUE(sky->GetImageReference(pixel, face, 0));
        const uint8_t red[4] = {255, 0, 0, 255};
        std::memcpy(pixel.GetImageData(), red, 4);
    }
    sky->UploadImages();
    GetReflectionProbes().SetDefaultReflection(sky->GetInstanceID(), 1.0f);

    ShaderPassContext& global = *GetGlobalShaderPassContext();
    global.properties.SetTexture(GetShaderPropertyID("_CameraGBufferTexture1"), int32_t(Solid(ColorRGBA32(255, 255, 255, 255))->GetTextureID()), 2, 0);
    global.properties.SetTexture(GetShaderPropertyID("_CameraGBufferTexture2"), int32_t(Solid(ColorRGBA32(128, 128, 0, 255))->GetTextureID()), 2, 0);
    global.properties.SetTexture(GetShaderPropertyID("_CameraDepthTexture"), int32_t(Solid(ColorRGBA32(128, 128, 128, 128))->GetTextureID()), 2, 0);

    RenderTexture* cameraTarget = MakeTarget(16);
    RenderTexture* lightTarget = MakeTarget(16);
    GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    m_GameObjects.push_back(cameraObject);
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetTargetTexture(cameraTarget);
    // The G-buffer marked the left half only.
    RenderTexture::SetActive(cameraTarget);
    const ColorRGBAf black(0, 0, 0, 0);
    device->Clear(kClearAll, &black, 1.0f, 0);
    device->SetScissorRect(RectInt{0, 0, 8, 16});
    device->Clear(kClearStencil, &black, 1.0f, 0x80);
    device->DisableScissor();
    RenderTexture::SetActive(lightTarget);
    const ColorRGBAf noLight(1, 1, 1, 1);
    device->Clear(kClearColor, &noLight, 1.0f, 0);

    {
        CameraStackRenderingStateScope stack(camera);
        RenderLoopContext context;
        context.camera = &camera;
        context.worldToCamera = camera.GetWorldToCameraMatrix();
        context.cameraPosition = cameraObject->GetTransform()->GetPosition();
        ASSERT_TRUE(RenderAndBlendDeferredReflections(context, global, *cameraTarget, *lightTarget, cameraTarget->GetDepthSurface(), false));
    }
    std::vector<uint8_t> read(16 * 16 * 4, 0);
    RenderTexture::SetActive(lightTarget);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 16, 16, read.data()));
    const std::vector<uint8_t> marked = PixelAt(read, 16, 3, 8);
    EXPECT_NEAR(marked[0], 128, 3);
    EXPECT_EQ(marked[1], 255);
    EXPECT_EQ(marked[2], 255);
    const std::vector<uint8_t> unmarked = PixelAt(read, 16, 12, 8);
    EXPECT_EQ(unmarked[0], 255);
}

class DeferredDepthOnMesa : public RenderOnMesa
{
};

// OpenGL ES 3 copies the bound depth into "Deferred Depth": the copy, sampled like any texture,
// holds depth 0.25 where the camera's depth was cleared to it and 0.75 in the other half.
TEST_F(DeferredDepthOnMesa, TheBoundDepthIsCopiedIntoADepthTextureOfItsOwn)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_TRUE(NeedsDeferredDepthCopy(device->GetRenderer()));
    Shader* blit = LoadPackedShader(BuiltinShaderText("Hidden/BlitCopy").c_str());
    ASSERT_NE(blit, nullptr);

    RenderTexture* cameraTarget = MakeTarget(8);
    RenderTexture* read = MakeTarget(8);
    GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    m_GameObjects.push_back(cameraObject);
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetTargetTexture(cameraTarget);
    CameraStackRenderingStateScope stack(camera);

    RenderTexture::SetActive(cameraTarget);
    const ColorRGBAf black(0, 0, 0, 0);
    device->Clear(kClearAll, &black, 0.25f, 0);
    device->SetScissorRect(RectInt{4, 0, 4, 8});
    device->Clear(kClearDepth, &black, 0.75f, 0);
    device->DisableScissor();
    // Another target bound since: the copy binds the given surfaces itself.
    RenderTexture::SetActive(read);

    RenderTexture* copy = nullptr;
    TextureID copyID = 0;
    bool separate = false;
    ASSERT_TRUE(CreateDeferredDepthTarget(*device, *GetCurrentCameraStackState(), cameraTarget->GetColorSurface(), cameraTarget->GetDepthSurface(),
                                          *cameraTarget, cameraTarget->GetRenderTextureDesc().depthFormat, copy, copyID, separate));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), std::string("Deferred Depth"));
    EXPECT_EQ(copyID, copy->GetTextureID());
    EXPECT_TRUE(separate);

    // Sampled as colour: the depth lands in red.
    Material* sample = Track(Material::CreateMaterial(blit, 0));
    BlitWithMaterial(*GetGlobalShaderPassContext(), copy, read, 0, *sample, 0, kBlitSetRenderTarget, -1, Vector2f(1, 1), Vector2f(0, 0));
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    RenderTexture::SetActive(read);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 8, 8, pixels.data()));
    EXPECT_NEAR(PixelAt(pixels, 8, 1, 4)[0], 64, 2);
    EXPECT_NEAR(PixelAt(pixels, 8, 6, 4)[0], 191, 2);
}

}  // namespace
