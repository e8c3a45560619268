// The deferred reflections, light pre-pass lighting and combined depth-normals shaders compile and link on Mesa's OpenGL ES.
#include <fstream>
#include <sstream>
#include "engine/core/logging/LogCapture.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ShaderLabShader.h"

namespace
{
std::string BuiltinShaderSource(const std::string& name)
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
} // namespace

TEST_F(RenderOnMesa, TheReflectionsAndPrePassLightingShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-DeferredReflections", "Hidden/Internal-PrePassLighting", "Hidden/Internal-CombineDepthNormals"})
    {
        const std::string text = BuiltinShaderSource(name);
        ASSERT_FALSE(text.empty()) << name;
        LogCapture log;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        ShaderPassContext context;
        const size_t passes = shader->GetShaderLabShader()->subShaders[0]->passes.size();
        for (int pass = 0; pass < int(passes); ++pass)
            EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass;
        EXPECT_EQ(log.ConsoleText().find("GLSL"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}
