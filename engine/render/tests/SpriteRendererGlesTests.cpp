#include "engine/render/tests/RenderOnMesa.h"
#include "engine/image/TextureFormat.h"
#include "engine/textures/Texture2D.h"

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

class SpriteRenderOnMesa : public RenderOnMesa
{
};
} // namespace

TEST_F(SpriteRenderOnMesa, SpriteGlesEndToEnd)
{
    Shader* shader = LoadPackedShader(kSpriteShader);
    ASSERT_NE(shader, nullptr);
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
