#include "engine/gfx/gles/GlslCompilerGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

class GlslCompilerOnFakeGL : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        InitOnFakeGL(api, 2);
        GetFakeGL().shaderSources.clear();
        GetGLCallLog().Clear();
    }
    ScopedFakeGL fake;
    ApiGLESImpl api;
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
};

namespace
{
GlslStageTexts GlslTestTexts(std::string_view vertex, std::string_view fragment, std::string_view geometry = {}, std::string_view domain = {})
{
    GlslStageTexts texts;
    texts.vertex = vertex;
    texts.fragment = fragment;
    texts.geometry = geometry;
    texts.domain = domain;
    return texts;
}

constexpr const char* kGlslTestVertex = "#version 300 es\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n";
constexpr const char* kGlslTestFragment =
    "#version 300 es\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "out vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n";
} // namespace

TEST(GlslSourcePatching, VersionDigitsFollowTheContext)
{
    struct Case { const char* text; int major, minor; const char* expected; };
    const Case cases[] = {
        {"#version 300 es\nvoid main(){}", 3, 2, "#version 320 es\nvoid main(){}"},
        {"#version 300 es\n", 3, 1, "#version 310 es\n"},
        {"#version 100\n", 3, 2, "#version 100\n"},
        {"#define A 1\n#version 300 es\n", 3, 2, "#define A 1\n#version 320 es\n"},
        {"void main(){}", 3, 2, "void main(){}"},
        {"#version ", 3, 2, "#version "},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        PatchGlslVersion(text, c.major, c.minor);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(GlslSourcePatching, DefinesLandBehindTheLeadingDirectivesAndComments)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"/* header\n */\n#version 300 es\n#extension GL_EXT_x : enable\nprecision highp float;",
         "/* header\n */\n#version 300 es\n#extension GL_EXT_x : enable\n#define D\nprecision highp float;"},
        {"// note\n#version 100\r\nvoid main(){}", "// note\n#version 100\r\n#define D\nvoid main(){}"},
        // After a comment inside a directive line, the rest of that line is text.
        {"#version 300 es /* c */ float x;\n", "#version 300 es /* c */ #define D\nfloat x;\n"},
        {"#version 300 es /* c */\nfloat x;", "#version 300 es /* c */\n#define D\nfloat x;"},
        {"/* never closed", "/* never closed#define D\n"},
        {"", "#define D\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertDefineAfterPreamble(c.text, "#define D\n"), c.expected) << c.text;
}

TEST_F(GlslCompilerOnFakeGL, AttributesTakeLocationsByRankAndOneBitPerChannel)
{
    uint32_t mask = 0;
    ASSERT_TRUE(BindVertexAttributeLocations(api, "in vec4 _glesVertex; in vec4 in_POSITION0; in vec3 in_NORMAL0;", 7, mask));
    EXPECT_EQ(mask, 0x3u);
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindAttribLocation");
    ASSERT_EQ(binds.size(), 3u);
    for (int64_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(binds[size_t(i)].args[0], 7);
        EXPECT_EQ(binds[size_t(i)].args[1], i);
    }

    // Sixteen names on a GL that offers sixteen attributes: the engine's ceiling is 15.
    ASSERT_EQ(gles.maxVertexAttribs, 15);
    std::string many = "_glesVertex _glesNormal _glesTANGENT _glesColor _glesBLENDWEIGHT _glesBLENDINDICES in_INTERNALTESSPOS0 in_NORMAL0 ";
    for (int i = 0; i < 8; ++i)
        many += "_glesMultiTexCoord" + std::to_string(i) + " ";
    mask = 0xAB;
    LogCapture log;
    EXPECT_FALSE(BindVertexAttributeLocations(api, many, 7, mask));
    EXPECT_TRUE(log.HasMessage("Shader uses too many vertex attributes for this platform (max is 15)"));
    EXPECT_EQ(mask, 0xABu);
}

TEST_F(GlslCompilerOnFakeGL, FailedCompilePrintsTheLogAndDeletesTheShader)
{
    fake.driver.compileStatus = {GL_FALSE, 2};
    fake.driver.shaderLog = "0:1: syntax error";
    LogCapture log;
    uint32_t shader = 5;
    EXPECT_FALSE(api.CheckShader(shader));
    EXPECT_EQ(shader, 0xFFFFFFFFu);
    EXPECT_NE(log.ConsoleText().find("0:1: syntax error\n"), std::string::npos);
    EXPECT_EQ(log.Count(), 0u) << "a log is printed, not reported";

    // A status that is neither false nor true fails too; without a log one error is reported.
    fake.driver.shaderLog.clear();
    shader = 6;
    EXPECT_FALSE(api.CheckShader(shader));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GLSL compilation failed, no infolog provided"});
    EXPECT_EQ(GetGLCallLog().Count("glDeleteShader"), 2u);
    api.DeleteShader(shader);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteShader"), 2u);
}

TEST_F(GlslCompilerOnFakeGL, FailedLinkOfTheBoundProgramUnbindsItBeforeDeleting)
{
    api.UseProgram(9, false);
    fake.driver.linkStatus = {GL_FALSE};
    fake.driver.programLog = "missing main";
    GetGLCallLog().Clear();
    LogCapture log;
    uint32_t program = 9;
    EXPECT_FALSE(api.CheckProgram(program));
    EXPECT_EQ(program, 0xFFFFFFFFu);
    EXPECT_EQ(api.boundProgram, 0u);
    const std::vector<std::string> names = GetGLCallLog().Names();
    const auto use = std::find(names.begin(), names.end(), "glUseProgram");
    ASSERT_NE(use, names.end());
    EXPECT_LT(use - names.begin(), std::find(names.begin(), names.end(), "glDeleteProgram") - names.begin());
    EXPECT_TRUE(log.HasMessage("-------- GLSL link error: missing main\n\n"));
}

TEST_F(GlslCompilerOnFakeGL, FailedLinkWithoutHighPrecisionRetriesWithTheBranchForced)
{
    gles.hasFragmentHighp = false;
    gles.patchGLSLVersion = true;
    gles.glMajorVersion = 3;
    gles.glMinorVersion = 2;
    fake.driver.linkStatus = {GL_FALSE, GL_TRUE};
    uint32_t program = 0, mask = 0;
    LogCapture log;
    ASSERT_TRUE(CreateGlslProgram(api, program, GlslTestTexts(kGlslTestVertex, kGlslTestFragment), mask));
    EXPECT_NE(program, 0u);
    EXPECT_EQ(mask, 1u);
    const std::vector<std::string>& sources = fake.driver.shaderSources;
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[0].rfind("#version 320 es\n", 0), 0u);
    EXPECT_EQ(sources[1].find("#if 1"), std::string::npos);
    EXPECT_NE(sources[3].find("\n#if 1                            \nprecision highp"), std::string::npos);
    // Both attempts delete their shaders; the failed program too.
    EXPECT_EQ(GetGLCallLog().Count("glDeleteShader"), 4u);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteProgram"), 1u);

    // With high-precision fragment floats there is no second attempt.
    gles.hasFragmentHighp = true;
    fake.driver.linkStatus = {GL_FALSE, GL_TRUE};
    fake.driver.shaderSources.clear();
    EXPECT_FALSE(CreateGlslProgram(api, program, GlslTestTexts(kGlslTestVertex, kGlslTestFragment), mask));
    EXPECT_EQ(program, 0u);
    EXPECT_EQ(fake.driver.shaderSources.size(), 2u);
}

TEST_F(GlslCompilerOnFakeGL, UnsupportedStagesAndFailedStagesBuildNothing)
{
    GetGraphicsCaps().shaderCaps &= ~(kFeatureGeometry | kFeatureTessellation);
    uint32_t program = 0, mask = 0;
    EXPECT_EQ(CompileAndLinkGlslProgram(api, program, GlslTestTexts(kGlslTestVertex, kGlslTestFragment, "void main(){}"), mask, false), kGlslBuildStageUnsupported);
    EXPECT_EQ(CompileAndLinkGlslProgram(api, program, GlslTestTexts(kGlslTestVertex, kGlslTestFragment, {}, "void main(){}"), mask, false), kGlslBuildStageUnsupported);
    EXPECT_EQ(GetGLCallLog().Count("glCreateShader"), 0u);

    // Every stage is checked even after the first failure; nothing is linked.
    fake.driver.compileStatus = {GL_FALSE, GL_FALSE};
    LogCapture log;
    EXPECT_EQ(CompileAndLinkGlslProgram(api, program, GlslTestTexts(kGlslTestVertex, kGlslTestFragment), mask, false), kGlslBuildCompileFailed);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(GetGLCallLog().Count("glCreateProgram"), 0u);
    EXPECT_EQ(GetGLCallLog().Count("glDeleteShader"), 2u);
}

TEST(GlslCompilerOnMesa, ProgramLinksWithItsAttributeMaskAndACompileErrorPrintsTheDriverLog)
{
    MesaContext context(4);
    REQUIRE_MESA_CONTEXT(context);
    ResetGraphicsCaps();
    ApiGLESImpl api;
    InitOnFakeGL(api, 4);
    // Mesa's ES 3.2 context: "#version 300 es" is compiled as 320 es.
    ASSERT_TRUE(GetGraphicsCapsGLES().patchGLSLVersion);
    ASSERT_EQ(GetGraphicsCapsGLES().glMinorVersion, 2);

    uint32_t program = 0, mask = 0;
    const char* vertex = "#version 300 es\nin highp vec4 _glesVertex;\nin highp vec2 in_TEXCOORD0;\nout highp vec2 uv;\n"
                         "void main() { uv = in_TEXCOORD0; gl_Position = _glesVertex; }\n";
    const char* fragment = "#version 300 es\nprecision mediump float;\nin highp vec2 uv;\nout vec4 color;\nvoid main() { color = vec4(uv, 0.0, 1.0); }\n";
    ASSERT_TRUE(CreateGlslProgram(api, program, GlslTestTexts(vertex, fragment), mask));
    EXPECT_EQ(mask, (1u << 0) | (1u << 4));
    EXPECT_EQ(api.gl.glGetAttribLocation(program, "_glesVertex"), 0);
    EXPECT_EQ(api.gl.glGetAttribLocation(program, "in_TEXCOORD0"), 1);
    api.DeleteProgram(program);

    LogCapture log;
    EXPECT_FALSE(CreateGlslProgram(api, program, GlslTestTexts(vertex, "#version 300 es\nvoid main() { undeclared = 1; }\n"), mask));
    EXPECT_NE(log.ConsoleText().find("undeclared"), std::string::npos) << log.ConsoleText();
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}
