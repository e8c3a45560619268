// A shadow-mask light on Mesa: the deferred shading shader reads the light's channel of the
// G-buffer's shadow-mask target and lights only where the mask lets it through.
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/DeferredOnMesa.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/textures/RenderTexture.h"

namespace
{
// A white object facing the camera that writes its material's "_Mask" into target 4.
const char kMaskGBufferShader[] = R"(shader Test/DeferredMask
property _Mask vector 1 1 1 1
subshader
)" MESA_PASS_HEADER("DEFERRED") MESA_OBJECT_VERTEX_PROGRAM R"(#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Mask;
layout(location = 0) out mediump vec4 out_Albedo;
layout(location = 1) out mediump vec4 out_Specular;
layout(location = 2) out mediump vec4 out_Normal;
layout(location = 3) out mediump vec4 out_Emission;
layout(location = 4) out mediump vec4 out_ShadowMask;
void main()
{
    out_Albedo = vec4(1.0);
    out_Specular = vec4(0.0);
    out_Normal = vec4(0.5, 0.5, 0.0, 1.0);
    out_Emission = vec4(1.0);
    out_ShadowMask = _Mask;
}
#endif
end
)";

// A white 4 x 4 sprite of the mask shader at the origin, seen by a deferred camera; the mask is a
// fifth colour target.
class DeferredShadowMaskOnMesa : public DeferredOnMesa
{
protected:
    DeferredShadowMaskOnMesa() : DeferredOnMesa(5) {}
    bool BuildScene() { return DeferredOnMesa::BuildScene(kMaskGBufferShader); }
    // The centre pixel's green after one render with the light; -1 when it cannot be read.
    int CentreGreenWith(LightData* light)
    {
        const std::vector<uint8_t> read = RenderWith(light);
        return read.empty() ? -1 : Pixel(read, 32, 32)[1];
    }
};

// The shadow-mask variants of the light pass compile and link.
TEST_F(DeferredShadowMaskOnMesa, TheShadowMaskVariantsBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    LogCapture log;
    Shader* shader = LoadPackedShader(BuiltinShaderText("Hidden/Internal-DeferredShading").c_str());
    ASSERT_NE(shader, nullptr);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    const std::vector<std::vector<const char*>> variants = {{}, {"SHADOWS_SCREEN"}, {"SHADOWS_DEPTH", "DIRECTIONAL_COOKIE"},
                                                            {"SHADOWS_CUBE", "SHADOWS_CUBE_DEPTH", "POINT_COOKIE"}, {"SHADOWS_CUBE"}};
    for (const bool mixing : {false, true})
        for (const std::vector<const char*>& keywords : variants)
        {
            ShaderPassContext context;
            context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_SHADOWMASK"));
            if (mixing)
                context.keywords.Enable(GetOrCreateShaderKeyword("LIGHTMAP_SHADOW_MIXING"));
            for (const char* keyword : keywords)
                context.keywords.Enable(GetOrCreateShaderKeyword(keyword));
            EXPECT_GE(material->SetPass(0, context), 0) << keywords.size() << " mixing " << mixing;
        }
    EXPECT_EQ(log.ConsoleText().find("error"), std::string::npos) << log.ConsoleText();
}

// A mixed directional light baked into shadow-mask channel 1: an object whose mask has 0 there
// gets none of its light, one with 1 there all of it, whatever the other channels hold.
TEST_F(DeferredShadowMaskOnMesa, AShadowMaskLightLightsOnlyWhereItsChannelLetsItThrough)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    if (GetGraphicsCaps().maxMRTs <= 4)
        GTEST_SKIP() << "no fifth colour target";
    ASSERT_TRUE(BuildScene());
    struct Case
    {
        Vector4f mask;
        int green;
    };
    for (const Case& c : {Case{Vector4f(1, 0, 1, 1), 0}, Case{Vector4f(0, 1, 0, 0), 128}})
    {
        SCOPED_TRACE(testing::Message() << "mask channel 1 " << c.mask.y);
        m_Material->SetVector(GetShaderPropertyID("_Mask"), c.mask);
        LightData* light = new LightData();
        light->type = kLightDirectional;
        light->color = ColorRGBAf(0.0f, 0.5f, 0.0f, 1.0f);
        light->bakingOutput.isBaked = true;
        light->bakingOutput.lightmapBakeType = 1;
        light->bakingOutput.mixedLightingMode = 2;
        light->bakingOutput.occlusionMaskChannel = 1;
        const int green = CentreGreenWith(light);
        light->Release();
        ASSERT_GE(green, 0);
        EXPECT_NEAR(green, c.green, 4);
    }
}

}  // namespace
