#include "engine/render/tests/RenderOnMesa.h"
#include "engine/image/TextureFormat.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/Texture2D.h"

namespace
{
// Writes the material's colour: the material vector must reach the GLSL program's uniform.
const char kColorShader[] = R"(shader Test/MaterialColor
property _Color color 1 1 1 1
subshader
pass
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
uniform mediump vec4 _Color;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = _Color;
}
#endif
end
)";

class GlslParametersOnMesa : public RenderOnMesa
{
};
} // namespace

// A stored GLSL program reflects its uniforms into the sub-program's table, so the pass writes a
// material vector to it (without the table the uniform would read 0).
TEST_F(GlslParametersOnMesa, AMaterialVectorReachesTheGlslProgram)
{
    Shader* shader = LoadPackedShader(kColorShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    material->SetColor(GetShaderPropertyID("_Color"), Vector4f(0.0f, 1.0f, 0.5f, 1.0f));

    Texture2D* white = Track(NewObject<Texture2D>(kMemTexture));
    white->ResetToDefaults();
    ASSERT_TRUE(white->InitStorage(4, 4, kTexFormatRGBA32, 0, 1, 1));
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
    white->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    white->Apply(false, false);
    Sprite* sprite = Track(Sprite::CreateSprite(white, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 4.0f, 0, 0, Vector4f(0, 0, 0, 0), false));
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
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetClearFlags(2);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera.SetTargetTexture(target);

    UpdateAllRenderersOfFrame();
    GetRenderManager().RenderOffscreenCameras();
    std::vector<uint8_t> read(64 * 64 * 4, 0);
    RenderTexture::SetActive(target);
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, read.data()));
    const std::vector<uint8_t> centre(read.begin() + (32 * 64 + 32) * 4, read.begin() + (32 * 64 + 32) * 4 + 4);
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_NEAR(centre[2], 128, 1);
    EXPECT_EQ(centre[3], 255);
}
