#include "engine/render/tests/RenderOnMesa.h"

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

TEST_F(SpriteRenderOnMesa, SpriteGlesEndToEnd)
{
    Shader* shader = LoadPackedShader(kSpriteShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));

    // Off the origin, so a view matrix applied twice would move the sprite off the centre.
    MakeWhiteSprite(material, Vector3f(1, 0, 0)).SetColor(ColorRGBAf(1, 0, 0, 1));
    RenderTexture* target = MakeCameraWithTarget(Vector3f(1, 0, -10), 64);
    const std::vector<uint8_t> read = RenderAndRead(target, 64);
    auto pixel = [&](int x, int y) { return PixelAt(read, 64, x, y); };
    EXPECT_EQ(pixel(32, 32), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(2, 2), (std::vector<uint8_t>{0, 0, 0, 255}));
}

}  // namespace
