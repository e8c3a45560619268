#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/RenderTexture.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/tests/VideoDecodeShaderSupport.h"
#include "tools/shaders/ShaderPackDescription.h"

namespace
{
class VideoDecodeShaderTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        ReleaseVideoDecodeMaterials();
        RenderTexture::SetActive(nullptr);
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        RenderShaderTest::TearDown();
    }
    // The decode shader with the given pass names, registered under its name.
    void AddDecodeShader(const std::vector<const char*>& passNames)
    {
        Shader* shader = Track(NewVideoDecodeShader(passNames));
        m_Mapper->AddShader(*shader, "Hidden/VideoDecode");
    }
    RenderTexture* MakeTarget()
    {
        RenderTexture* texture = Track(NewObject<RenderTexture>());
        texture->SetWidth(4);
        texture->SetHeight(4);
        texture->Create();
        return texture;
    }
    size_t Draws() const { return m_Device.TraceOf({"DrawBuffers"}).size(); }

    ScriptMapper* m_Mapper = nullptr;
};

TEST_F(VideoDecodeShaderTest, PassesAreFoundIgnoringLetterCase)
{
    AddDecodeShader({"Composite_RGBA_TO_RGBA", "ycbcr_to_rgb1", "YCBCRA_TO_RGBAFULL"});
    LogCapture log;
    EXPECT_EQ(GetVideoDecodePass(0)->passIndex, 1);
    EXPECT_EQ(GetVideoDecodePass(1)->passIndex, 2);
    EXPECT_TRUE(IsVideoDecodeShaderReady());
    EXPECT_EQ(GetVideoDecodePass(2)->material, nullptr);
    EXPECT_TRUE(log.HasMessage("Could not find video decode shader pass YCbCrA_TO_RGBA in shader Hidden/VideoDecode"));
    EXPECT_EQ(GetVideoDecodePass(13), nullptr);
}

TEST_F(VideoDecodeShaderTest, MissingShaderLeavesEveryConversionFalse)
{
    LogCapture log;
    EXPECT_FALSE(IsVideoDecodeShaderReady());
    EXPECT_TRUE(log.HasMessage("Could not find material Hidden/VideoDecode"));
    EXPECT_TRUE(log.HasMessage("Could not find video decode shader pass YCbCr_TO_RGB1 in shader <not found>"));
    EXPECT_FALSE(DrawVideoCompositeQuad(nullptr, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1));
}

TEST_F(VideoDecodeShaderTest, ConversionDrawsThroughFilledSlotsOnly)
{
    AddDecodeShader({"YCbCr_TO_RGB1"});
    RenderTexture* target = MakeTarget();
    LogCapture log;
    m_Device.ClearTrace();
    EXPECT_TRUE(ConvertVideoPlanes(0, nullptr, nullptr, nullptr, target));
    EXPECT_EQ(Draws(), 1u);
    for (int slot : {11, 12})
    {
        m_Device.ClearTrace();
        EXPECT_FALSE(ConvertVideoPlanes(slot, nullptr, nullptr, nullptr, target));
        EXPECT_EQ(Draws(), 0u);
    }
}

TEST_F(VideoDecodeShaderTest, StereoLayoutsDrawOneEyeAndOffsetTheOther)
{
    struct Case
    {
        int layout;
        std::vector<std::string> coordinates;
        float offsetX, offsetY;
    };
    const Case cases[] = {
        {1, {"ImmediateTexCoordAll(0, 0, 0)", "ImmediateTexCoordAll(0, 1, 0)", "ImmediateTexCoordAll(0.5, 1, 0)", "ImmediateTexCoordAll(0.5, 0, 0)"}, 0.5f,
         0.0f},
        {2, {"ImmediateTexCoordAll(0, 0.5, 0)", "ImmediateTexCoordAll(0, 1, 0)", "ImmediateTexCoordAll(1, 1, 0)", "ImmediateTexCoordAll(1, 0.5, 0)"}, 0.0f,
         -0.5f},
    };
    AddDecodeShader({"Composite_RGBA_TO_RGBA"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        m_Device.ClearTrace();
        ASSERT_TRUE(DrawVideoCompositeQuad(nullptr, c.layout, -1, -1, 1, 1, 0, 0, 0, 1, 1, 0.5f));
        EXPECT_EQ(m_Device.TraceOf({"ImmediateTexCoordAll"}), c.coordinates);
        EXPECT_EQ(m_Device.TraceOf({"ImmediateBegin", "ImmediateEnd"}).size(), 2u);
        Material* material = GetVideoDecodeMaterial()->material;
        const Vector4f offset = material->GetColor(GetShaderPropertyID("_RightEyeUVOffset"));
        EXPECT_FLOAT_EQ(offset.x, c.offsetX);
        EXPECT_FLOAT_EQ(offset.y, c.offsetY);
        EXPECT_FLOAT_EQ(material->GetFloat(GetShaderPropertyID("_AlphaParam")), 0.5f);
    }
}

TEST_F(VideoDecodeShaderTest, CleanUpLooksEverythingUpAgain)
{
    AddDecodeShader({"YCbCr_TO_RGB1", "Composite_RGBA_TO_RGBA"});
    PrepareVideoDecodePasses();
    ReleaseVideoDecodeMaterials();
    EXPECT_EQ(GetVideoDecodePass(0)->passIndex, 0);
    EXPECT_NE(GetVideoDecodePass(0)->material, nullptr);
    EXPECT_TRUE(DrawVideoCompositeQuad(nullptr, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1));
}
}

namespace
{
// The built-in list holds the shader with every pass the video code looks up by name.
TEST(VideoDecodeShaderText, TheBuiltinShaderHasEveryNamedPass)
{
    std::ifstream in(REDER_BUILTIN_SHADERS);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string all = buffer.str();
    const size_t start = all.find("shader Hidden/VideoDecode id ");
    ASSERT_NE(start, std::string::npos);
    const size_t end = all.find("\nshader ", start + 1);
    ShaderPackDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseShaderPackDescription(all.substr(start, end == std::string::npos ? std::string::npos : end - start), description, errors))
        << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(description.shaders.size(), 1u);
    std::vector<std::string> names;
    for (const ShaderPackPass& pass : description.shaders[0].subShaders.at(0).passes)
        names.push_back(pass.name);
    const std::vector<std::string> expected = {"YCbCr_TO_RGB1",
                                               "YCbCrA_TO_RGBAFull",
                                               "YCbCrA_TO_RGBA",
                                               "Flip_RGBA_To_RGBA",
                                               "Flip_RGBASplit_To_RGBA",
                                               "Flip_SemiPlanarYCbCr_To_RGB1",
                                               "Flip_SemiPlanarYCbCrA_To_RGBA",
                                               "Composite_RGBA_TO_RGBA"};
    EXPECT_EQ(names, expected);
}
}
