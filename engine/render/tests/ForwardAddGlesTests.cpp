#include "engine/render/tests/RenderOnMesa.h"
#include "engine/image/TextureFormat.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace
{
// The base pass writes a dim red; the additive pass adds the light's colour on top.
const char kLitShader[] = R"(shader Test/ForwardAdd
subshader
pass
tag LIGHTMODE FORWARDBASE
cull 0
variant
glsl
#version 300 es
)" MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vec4(0.25, 0.0, 0.0, 1.0);
}
#endif
end
pass
tag LIGHTMODE FORWARDADD
cull 0
blend 1 1
variant
glsl
#version 300 es
)" MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _LightColor0;
layout(location = 0) out mediump vec4 out_Color;
void main()
{
    out_Color = vec4(_LightColor0.rgb, 0.0);
}
#endif
end
)";

class ForwardAddOnMesa : public RenderOnMesa
{
};

// A point light in front of a sprite lights it through the additive pass: the light's colour is
// added to what the base pass wrote.
TEST_F(ForwardAddOnMesa, APointLightAddsItsColourOverTheBasePass)
{
    Shader* shader = LoadPackedShader(kLitShader);
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    MakeWhiteSprite(material, Vector3f(0, 0, 0));
    RenderTexture* target = MakeCameraWithTarget(Vector3f(0, 0, -10), 64);

    LightData* light = new LightData();
    light->type = kLightPoint;
    light->range = 10.0f;
    light->localToWorld.SetTranslate(Vector3f(0, 0, -1));
    light->worldToLocal.SetTranslate(Vector3f(0, 0, 1));
    light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
    GetLightManager()->AddLight(light);

    const std::vector<uint8_t> read = RenderAndRead(target, 64);
    GetLightManager()->RemoveLight(light);
    light->Release();
    const uint8_t* centre = &read[(32 * 64 + 32) * 4];
    EXPECT_NEAR(centre[0], 64, 1);
    EXPECT_NEAR(centre[1], 128, 1);
    EXPECT_EQ(centre[2], 0);
}

}  // namespace
