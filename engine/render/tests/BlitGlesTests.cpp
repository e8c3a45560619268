#include <fstream>
#include <sstream>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/render/loops/GraphicsBlit.h"
#include "engine/render/tests/RenderOnMesa.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderLabShader.h"

namespace
{
// The statements of one shader of the built-in list, from its "shader" line to the next one.
std::string BlitBuiltinShaderText(const std::string& name)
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

class BlitOnMesa : public RenderOnMesa
{
protected:
    void SetUp() override
    {
        RenderOnMesa::SetUp();
        if (device == nullptr)
            return;
        m_Mapper = Track(NewObject<ScriptMapper>());
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            CleanupBlitMaterials();
            SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        }
        RenderOnMesa::TearDown();
    }
    Shader* LoadBuiltin(const char* name)
    {
        const std::string text = BlitBuiltinShaderText(name);
        EXPECT_FALSE(text.empty()) << name;
        Shader* shader = text.empty() ? nullptr : LoadPackedShader(text.c_str());
        if (shader != nullptr)
            m_Mapper->AddShader(*shader, name);
        return shader;
    }
    RenderTexture* MakeTarget(int size)
    {
        RenderTexture* target = Track(NewObject<RenderTexture>(kMemTexture));
        target->ResetToDefaults();
        target->AwakeAfterLoad(AwakeMode(0));
        target->SetWidth(size);
        target->SetHeight(size);
        EXPECT_TRUE(target->Create());
        return target;
    }
    std::vector<uint8_t> Read(RenderTexture* target, int size)
    {
        std::vector<uint8_t> read(size_t(size) * size_t(size) * 4u, 0);
        RenderTexture::SetActive(target);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, size, size, read.data()));
        return read;
    }

    ScriptMapper* m_Mapper = nullptr;
};
} // namespace

// The engine's copy blit lands each texel of a 2 × 2 texture in its corner of a 4 × 4 target.
TEST_F(BlitOnMesa, TheBuiltinCopyBlitsATextureIntoATarget)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    ASSERT_NE(LoadBuiltin("Hidden/BlitCopy"), nullptr);
    Texture2D* source = Track(NewObject<Texture2D>(kMemTexture));
    source->ResetToDefaults();
    ASSERT_TRUE(source->InitStorage(2, 2, kTexFormatRGBA32, 0, 1, 1));
    const ColorRGBA32 texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    source->SetPixels32(0, texels, 4);
    source->SetFilterMode(0);
    source->SetWrapMode(1);
    source->Apply(false, false);
    RenderTexture* target = MakeTarget(4);

    LogCapture log;
    BlitTexture(*GetGlobalShaderPassContext(), source, target, 0, Vector2f(1, 1), Vector2f(0, 0), kBlitSetRenderTarget);
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();

    const std::vector<uint8_t> read = Read(target, 4);
    const struct
    {
        int x, y, texel;
    } corners[] = {{0, 0, 0}, {3, 0, 1}, {0, 3, 2}, {3, 3, 3}};
    for (const auto& corner : corners)
    {
        SCOPED_TRACE(corner.texel);
        const ColorRGBA32 c = texels[corner.texel];
        EXPECT_EQ(PixelAt(read, 4, corner.x, corner.y), std::vector<uint8_t>({c.r, c.g, c.b, c.a}));
    }
}

// Every pass of the engine's blit, halo, motion-vector and stencil-write shaders compiles and
// links, so the engine can find them by name or through the graphics settings.
TEST_F(BlitOnMesa, TheBuiltinBlitHaloMotionAndStencilShadersBuild)
{
    if (device == nullptr)
        GTEST_SKIP() << "no OpenGL ES device";
    const char* const names[] = {"Hidden/BlitCopy",        "Hidden/VR/BlitTexArraySlice",        "Hidden/BlitCopyDepth",
                                 "Hidden/ConvertTexture",  "Hidden/BlitToDepth",                 "Hidden/BlitToDepth_MSAA",
                                 "Hidden/VR/BlitTexArraySliceToDepth", "Hidden/VR/BlitTexArraySliceToDepth_MSAA",
                                 "Hidden/Internal-Halo",   "Hidden/Internal-MotionVectors",      "Hidden/Internal-StencilWrite"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        Shader* shader = LoadBuiltin(name);
        ASSERT_NE(shader, nullptr);
        Material* material = Track(Material::CreateMaterial(shader, 0));
        ShaderPassContext context;
        const int passes = int(shader->GetShaderLabShader()->subShaders[0]->passes.size());
        EXPECT_EQ(passes, std::string(name) == "Hidden/Internal-MotionVectors" ? 3 : 1);
        for (int pass = 0; pass < passes; ++pass)
            EXPECT_GE(material->SetPass(pass, context), 0) << "pass " << pass;
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
}
