#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/tests/ShaderAssetTestSupport.h"
#include "tools/shaders/ShaderPackDescription.h"
#include "tools/shaders/ShaderPackWriter.h"

namespace
{
const char* const kPlainVariantText =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\n"
    "void main() { gl_Position = in_POSITION0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\n"
    "out vec4 color;\n"
    "void main() { color = vec4(1.0); }\n"
    "#endif\n";

std::string TwoVariantDescription(const std::string& tintedText)
{
    return std::string("# two variants of one pass\n"
                       "shader Test/Packed id 7\n"
                       "property _Color color 1 0.5 0 1\n"
                       "subshader\n"
                       "tag Queue Transparent+1\n"
                       "pass FORWARD\n"
                       "tag LightMode ForwardBase\n"
                       "zwrite 0\n"
                       "blend 5 10\n"
                       "variant\n"
                       "glsl\n") +
           kPlainVariantText + "end\nvariant TINTED\nglsl\n" + tintedText + "end\n";
}
} // namespace

class ShaderPackTest : public ShaderAssetTest
{
protected:
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        ShaderAssetTest::TearDown();
    }
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
};

TEST_F(ShaderPackTest, APackedShaderLoadsOnOpenGLES3WithEachVariantsTextAsWritten)
{
    const std::string tinted = std::string(kPlainVariantText).replace(std::string(kPlainVariantText).find("vec4(1.0)"), 9, "vec4(0.5, 0.25, 1.0, 1.0)");
    ShaderPackDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseShaderPackDescription(TwoVariantDescription(tinted), description, errors));
    std::vector<PackedShader> packed = PackShaders(description);
    ASSERT_EQ(1u, packed.size());
    EXPECT_EQ(7, packed[0].localID);
    dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
    DestroyPackedShaders(packed);

    SetRenderer(11);
    GetGraphicsCaps().gles.glslProgramTypes[0] = kPackedShaderProgramType;
    GetGraphicsCaps().gles.glslProgramTypeCount = 1;
    LogCapture log;
    Shader* shader = NewObject<Shader>();
    ASSERT_TRUE(ReadBinaryBytes(*shader, bytes));
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(0u, log.Count());
    EXPECT_EQ(std::string("Test/Packed"), shader->GetName());
    ASSERT_TRUE(shader->HasOwnRuntimeShader());
    const ShaderLabShader& runtime = *shader->GetShaderLabShader();
    EXPECT_EQ(3001, runtime.queue);
    ShaderLabPass& pass = *runtime.subShaders[0]->passes[0];
    EXPECT_EQ(4, pass.GetPassType());
    const dynamic_array<ShaderLabSubProgram*>& vertex = pass.GetState().programs[1]->GetSubPrograms();
    ASSERT_EQ(2u, vertex.size());
    const std::string texts[2] = {kPlainVariantText, tinted};
    for (int i = 0; i < 2; ++i)
    {
        const dynamic_array<uint8_t>& code = vertex[size_t(i)]->GetProgramCode();
        EXPECT_EQ(texts[i], std::string(code.begin(), code.end()));
        EXPECT_EQ(i == 1, vertex[size_t(i)]->GetKeywords().IsEnabled(GetOrCreateShaderKeyword("TINTED")));
    }
    EXPECT_TRUE(pass.GetState().programs[2]->GetSubPrograms()[0]->GetProgramCode().empty());
    DestroyObject(shader);
}

TEST_F(ShaderPackTest, AVariantWithMetalTextLoadsOnMetalAsTwoProgramBlobs)
{
    const std::string metal = "struct In { float4 pos [[attribute(0)]]; half4 color [[attribute(3)]]; };\n"
                              "vertex float4 vmain(In input [[stage_in]]) { return input.pos; }\n"
                              "fragment half4 fmain() { return half4(1); }\n";
    ShaderPackDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseShaderPackDescription(std::string("shader Test/Metal id 3\nsubshader\npass\nvariant\nglsl\n") + kPlainVariantText +
                                               "end\nmetal vmain fmain 0 3\n" + metal + "end\n",
                                           description, errors));
    std::vector<PackedShader> packed = PackShaders(description);
    ASSERT_EQ(1u, packed.size());
    const dynamic_array<uint32_t>& platforms = packed[0].data.platforms;
    EXPECT_EQ((std::vector<uint32_t>{kPackedShaderPlatform, kPackedMetalShaderPlatform}), std::vector<uint32_t>(platforms.begin(), platforms.end()));
    dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
    DestroyPackedShaders(packed);

    SetRenderer(16);
    LogCapture log;
    Shader* shader = NewObject<Shader>();
    ASSERT_TRUE(ReadBinaryBytes(*shader, bytes));
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(0u, log.Count());
    ASSERT_TRUE(shader->HasOwnRuntimeShader());
    ShaderLabPass& pass = *shader->GetShaderLabShader()->subShaders[0]->passes[0];
    const dynamic_array<ShaderLabSubProgram*>& vertex = pass.GetState().programs[1]->GetSubPrograms();
    const dynamic_array<ShaderLabSubProgram*>& fragment = pass.GetState().programs[2]->GetSubPrograms();
    ASSERT_EQ(1u, vertex.size()) << "only the Metal programs on Metal";
    ASSERT_EQ(1u, fragment.size());
    EXPECT_EQ(23, vertex[0]->GetProgramType());
    EXPECT_EQ(24, fragment[0]->GetProgramType());
    const dynamic_array<uint8_t>& code = vertex[0]->GetProgramCode();
    EXPECT_EQ(MakeMetalProgramBlob("vmain", metal), std::string(code.begin(), code.end()));
    EXPECT_EQ(0, vertex[0]->m_VertexInputSlots[0]);
    EXPECT_EQ(3, vertex[0]->m_VertexInputSlots[3]);
    DestroyObject(shader);
}

TEST_F(ShaderPackTest, AStateInBracketsIsReadFromItsFloatWhenThePassIsApplied)
{
    // The UI's depth test: always while overlays draw, less-or-equal for canvases in a camera.
    ShaderPackDescription description;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseShaderPackDescription(std::string("shader Test/ZTest id 2\nsubshader\npass\nztest [reder_GUIZTestMode]\ncull [_Cull]\nzwrite 0\n"
                                                       "variant\nglsl\n") +
                                               kPlainVariantText + "end\n",
                                           description, errors));
    std::vector<PackedShader> packed = PackShaders(description);
    ASSERT_EQ(1u, packed.size());
    dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
    DestroyPackedShaders(packed);

    SetRenderer(11);
    GetGraphicsCaps().gles.glslProgramTypes[0] = kPackedShaderProgramType;
    GetGraphicsCaps().gles.glslProgramTypeCount = 1;
    Shader* shader = NewObject<Shader>();
    ASSERT_TRUE(ReadBinaryBytes(*shader, bytes));
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_TRUE(shader->HasOwnRuntimeShader());
    const ShaderLabPassState& state = shader->GetShaderLabShader()->subShaders[0]->passes[0]->GetState();
    ShaderPropertySheet global(kMemTempAlloc), material(kMemTempAlloc);
    material.SetFloat(GetShaderPropertyID("_Cull"), 1.0f);
    for (float mode : {8.0f, 4.0f})
    {
        global.SetFloat(GetShaderPropertyID("reder_GUIZTestMode"), mode);
        const ShaderStateRecord record = state.BuildDeviceStates(m_Device, &material, &global);
        EXPECT_EQ(int(mode), record.depth->sourceState.depthFunc);
        EXPECT_EQ(0, record.depth->sourceState.depthWrite);
        EXPECT_EQ(1, record.raster->sourceState.cullMode);
    }
    // The material's value wins over the global one.
    material.SetFloat(GetShaderPropertyID("reder_GUIZTestMode"), 2.0f);
    EXPECT_EQ(2, state.BuildDeviceStates(m_Device, &material, &global).depth->sourceState.depthFunc);
    DestroyObject(shader);

    errors.clear();
    EXPECT_FALSE(ParseShaderPackDescription("shader A\nsubshader\npass\nztest []\n", description, errors));
    EXPECT_EQ(std::vector<std::string>{"line 4: expected one number or [PROPERTY]"}, errors);
}

// A pass without depth lines tests less-or-equal and writes depth; one that names them keeps them.
TEST_F(ShaderPackTest, APassWithoutDepthLinesTestsAndWritesDepth)
{
    for (const auto& [lines, func, write] : std::vector<std::tuple<std::string, int, int>>{{"", 4, 1}, {"zwrite 0\nztest 8\n", 8, 0}, {"ztest 2\n", 2, 1}})
    {
        ShaderPackDescription description;
        std::vector<std::string> errors;
        ASSERT_TRUE(ParseShaderPackDescription("shader Test/Depth id 3\nsubshader\npass\n" + lines + "variant\nglsl\n" + kPlainVariantText + "end\n", description, errors));
        std::vector<PackedShader> packed = PackShaders(description);
        ASSERT_EQ(1u, packed.size());
        dynamic_array<uint8_t> bytes = WritePackedShader(packed[0]);
        DestroyPackedShaders(packed);
        SetRenderer(11);
        GetGraphicsCaps().gles.glslProgramTypes[0] = kPackedShaderProgramType;
        GetGraphicsCaps().gles.glslProgramTypeCount = 1;
        Shader* shader = NewObject<Shader>();
        ASSERT_TRUE(ReadBinaryBytes(*shader, bytes));
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        ShaderPropertySheet global(kMemTempAlloc), material(kMemTempAlloc);
        const ShaderStateRecord record = shader->GetShaderLabShader()->subShaders[0]->passes[0]->GetState().BuildDeviceStates(m_Device, &material, &global);
        EXPECT_EQ(func, record.depth->sourceState.depthFunc) << lines;
        EXPECT_EQ(write, record.depth->sourceState.depthWrite) << lines;
        DestroyObject(shader);
    }
}

TEST(ShaderPackDescription, BadLinesAreReportedWithTheirNumbers)
{
    ShaderPackDescription description;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseShaderPackDescription("pass\nshader A id x\nshader B\nproperty _C color 1 2\nsubshader\npass\nvariant\nglsl\nno end",
                                            description, errors));
    EXPECT_EQ((std::vector<std::string>{"line 1: expected \"shader NAME\" first", "line 2: the id must be a positive integer",
                                        "line 4: wrong number of values for the property type", "line 8: the glsl text has no \"end\" line"}),
              errors);

    errors.clear();
    EXPECT_FALSE(ParseShaderPackDescription("shader A\nsubshader\npass\nvariant\nmetal v\nend\nmetal v f 14\nend\nmetal v f\n", description,
                                            errors));
    EXPECT_EQ((std::vector<std::string>{"line 5: metal needs the vertex and fragment function names",
                                        "line 7: a Metal vertex channel is a number from 0 to 13", "line 9: the metal text has no \"end\" line"}),
              errors);
}
