#include <fstream>
#include <sstream>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderLabShader.h"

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

class BuiltinShadowShadersOnMesa : public RenderOnMesa
{
};
} // namespace

// The screen-space shadow resolve and the depth-normals replacement shader compile and link on
// OpenGL ES, so the graphics settings can name them: every pass, with cascades chosen by split
// distance and by split sphere.
TEST_F(BuiltinShadowShadersOnMesa, TheResolveAndDepthNormalsShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-ScreenSpaceShadows", "Hidden/Internal-DepthNormalsTexture"})
    {
        const std::string text = BuiltinShaderText(name);
        ASSERT_FALSE(text.empty()) << name;
        LogCapture log;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        const int passCount = material->GetPassCount();
        EXPECT_GE(passCount, 1) << name;
        for (int pass = 0; pass < passCount; ++pass)
            for (bool splitSpheres : {false, true})
            {
                ShaderPassContext context;
                context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_DEPTH"));
                if (splitSpheres)
                    context.keywords.Enable(GetOrCreateShaderKeyword("SHADOWS_SPLIT_SPHERES"));
                EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass << " split spheres " << splitSpheres;
            }
        // A variant that fails to compile logs its compiler errors.
        EXPECT_EQ(log.ConsoleText(), "") << name;
    }
}

// The resolve offers the filters the pass choice looks for, soft ones after the hard pass 0.
TEST_F(BuiltinShadowShadersOnMesa, TheResolveOffersEveryShadowmapFilter)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    Shader* shader = LoadPackedShader(BuiltinShaderText("Hidden/Internal-ScreenSpaceShadows").c_str());
    ASSERT_NE(shader, nullptr);
    const ShaderLabShader* runtime = shader->GetShaderLabShader();
    EXPECT_EQ(FindPassWithTagValue(runtime, "ShadowmapFilter", "PCF_SOFT"), 1);
    EXPECT_EQ(FindPassWithTagValue(runtime, "ShadowmapFilter", "PCF_SOFT_FORCE_INV_PROJECTION_IN_PS"), 2);
    EXPECT_EQ(FindPassWithTagValue(runtime, "ShadowmapFilter", "HardShadow_FORCE_INV_PROJECTION_IN_PS"), 3);
    ScreenSpaceShadowQuery soft;
    soft.shadowType = 2;
    EXPECT_EQ(ChooseScreenSpaceShadowPass(runtime, soft), 1);
    soft.shaderCaps = 0;
    EXPECT_EQ(ChooseScreenSpaceShadowPass(runtime, soft), 0);
}
