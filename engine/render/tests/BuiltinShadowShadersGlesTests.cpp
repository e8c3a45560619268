#include <fstream>
#include <sstream>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/tests/RenderOnMesa.h"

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
// OpenGL ES, so the graphics settings can name them.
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
        ShaderPassContext context;
        EXPECT_GE(material->SetPass(0, context), 0) << name;
        EXPECT_EQ(log.ConsoleText().find("GLSL"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}
