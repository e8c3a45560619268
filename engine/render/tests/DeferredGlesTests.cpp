#include <fstream>
#include <sstream>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/RenderOnMesa.h"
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

// The Mesa fixture skips the caps' final pass, which grants deferred shading to devices with
// four or more colour targets.
class DeferredOnMesa : public RenderOnMesa
{
protected:
    void SetUp() override
    {
        RenderOnMesa::SetUp();
        m_SavedDeferred = GetGraphicsCaps().hasDeferredShading;
        if (device != nullptr)
            GetGraphicsCaps().hasDeferredShading = GetGraphicsCaps().maxMRTs > 3;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupDeferredMaterials();
            SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
        }
        RenderOnMesa::TearDown();
        GetGraphicsCaps().hasDeferredShading = m_SavedDeferred;
    }
    bool m_SavedDeferred = false;
};
} // namespace

// The deferred shading and object shaders compile and link on OpenGL ES.
TEST_F(DeferredOnMesa, TheBuiltinDeferredShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    for (const char* name : {"Hidden/Internal-DeferredShading", "Reder/DeferredDiffuse"})
    {
        const std::string text = BuiltinShaderText(name);
        ASSERT_FALSE(text.empty()) << name;
        LogCapture log;
        Shader* shader = LoadPackedShader(text.c_str());
        ASSERT_NE(shader, nullptr) << name;
        Material* material = Track(Material::CreateMaterial(shader, 0));
        ShaderPassContext context;
        for (int pass = 0; pass < int(shader->GetShaderLabShader()->subShaders[0]->passes.size()); ++pass)
            EXPECT_GE(material->SetPass(pass, context), 0) << name << " pass " << pass;
        EXPECT_EQ(log.ConsoleText().find("GLSL"), std::string::npos) << name << ": " << log.ConsoleText();
    }
}
