#include <string>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/image/TextureFormat.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraModule.h"
#include "engine/render/culling/RenderManager.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

namespace
{
// Texture times vertex colour.
const char kSpriteShader[] = R"(shader Test/SpriteTint
property _MainTex texture white
subshader
pass
cull 0
variant
glsl
#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
uniform highp mat4 reder_ObjectToWorld;
uniform highp mat4 reder_MatrixVP;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = reder_MatrixVP * (reder_ObjectToWorld * in_POSITION0);
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vec4(1.0, 0.0, 0.0, 1.0);
}
#endif
end
)";

class SpriteRenderOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        CreateRenderSurfaceRegistry();
        CreateRenderBufferManager();
        RegisterCameraModule();
        CreateGlobalShaderState();
        InstallSpriteRendererSpriteResolver();
        InstallSpriteNodeCallbacks();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            RenderTexture::SetBackBufferActive();
            for (GameObject* gameObject : m_GameObjects)
                DestroyObjectHighLevel(gameObject);
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObject(*it);
            DestroyGlobalShaderState();
            DestroyRenderManager();
            DestroyRenderBufferManager();
            DestroyRenderSurfaceRegistry();
            GetRenderTargetCameraHooks() = RenderTargetCameraHooks();
            GetCameraRenderTextureHooks() = CameraRenderTextureHooks();
            GetCameraDisplayHooks() = CameraDisplayHooks();
            SetCurrentCamera(nullptr);
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnMesa::TearDown();
    }
    template<class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(SpriteRenderOnMesa, SpriteGlesEndToEnd)
{
    ShaderPackDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseShaderPackDescription(kSpriteShader, description, errors)) << (errors.empty() ? "" : errors[0]);
    std::vector<PackedShader> packed = PackShaders(description);
    ASSERT_EQ(packed.size(), 1u);
    // Loaded back from its stored bytes, as a bundle's shader is.
    dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
    DestroyPackedShaders(packed);
    Shader* shader = Track(NewObject<Shader>());
    ASSERT_TRUE(ReadBinaryBytes(*shader, bytes));
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    Material* material = Track(Material::CreateMaterial(shader, 0));

    Texture2D* white = Track(NewObject<Texture2D>(kMemTexture));
    white->ResetToDefaults();
    ASSERT_TRUE(white->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
    white->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    white->Apply(false, false);
    Sprite* sprite = Track(Sprite::CreateSprite(white, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 4.0f, 0, 0, Vector4f(0, 0, 0, 0), false));

    GameObject* spriteObject = CreateGameObject("Sprite", {"Transform", "SpriteRenderer"});
    m_GameObjects.push_back(spriteObject);
    // Off the origin, so a view matrix applied twice would move the sprite off the centre.
    spriteObject->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    SpriteRenderer& renderer = *spriteObject->QueryComponent<SpriteRenderer>();
    renderer.SetMaterial(material->GetInstanceID(), 0);
    renderer.SetSprite(sprite->GetInstanceID());
    renderer.SetColor(ColorRGBAf(1, 0, 0, 1));

    RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
    target->ResetToDefaults();
    target->AwakeAfterLoad(AwakeMode(0));
    target->SetWidth(64);
    target->SetHeight(64);
    ASSERT_TRUE(target->Create());

    GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    m_GameObjects.push_back(cameraObject);
    cameraObject->GetTransform()->SetLocalPosition(Vector3f(1, 0, -10));
    Camera& camera = *cameraObject->QueryComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera.SetTargetTexture(target);

    // The player's frame: renderers take their transforms, then cameras render.
    UpdateAllRenderersOfFrame();
    GetRenderManager().RenderOffscreenCameras();
    std::vector<uint8_t> read(64 * 64 * 4, 0);
    RenderTexture::SetActive(target);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, read.data()));
    auto pixel = [&](int x, int y) { return std::vector<uint8_t>(read.begin() + (y * 64 + x) * 4, read.begin() + (y * 64 + x) * 4 + 4); };
    EXPECT_EQ(pixel(32, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(2, 2), (std::vector<uint8_t>{0, 0, 0, 255}));
}
