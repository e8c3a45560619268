#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ShaderPropertyName.h"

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
)" MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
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

// A stored GLSL program reflects its uniforms into the sub-program's table, so the pass writes a
// material vector to it (without the table the uniform would read 0).
TEST_F(GlslParametersOnMesa, AMaterialVectorReachesTheGlslProgram)
{
    Shader* shader = LoadPackedShader(kColorShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    material->SetColor(GetShaderPropertyID("_Color"), Vector4f(0.0f, 1.0f, 0.5f, 1.0f));

    MakeWhiteSprite(material, Vector3f(0, 0, 0));
    RenderTexture* target = MakeCameraWithTarget(Vector3f(0, 0, -10), 64);
    const std::vector<uint8_t> centre = PixelAt(RenderAndRead(target, 64), 64, 32, 32);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_NEAR(centre[2], 128, 1);
    EXPECT_EQ(centre[3], 255);
}

}  // namespace
