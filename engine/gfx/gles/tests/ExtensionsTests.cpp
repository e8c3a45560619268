#include "engine/gfx/gles/GLExtensions.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
std::vector<int> SetGLExtensionBits()
{
    std::vector<int> set;
    for (int e = 0; e < kGLExtensionCount; ++e)
        if (HasGLExtension(GLExtension(e)))
            set.push_back(e);
    return set;
}

class ExtensionsOnFakeGL : public testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    ScopedFakeGL fake;
    ApiGLESImpl api;
};

void GL_APIENTRY ExtensionRenderbufferStorageMultisample(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}

TEST_F(ExtensionsOnFakeGL, LevelOneNamesMatchWholeNamesOnly)
{
    fake.driver.extensionString = "GL_EXT_texture_storage GL_EXT_texture_storage2 GL_VENDOR_something_new";
    InitOnFakeGL(api, 1);
    EXPECT_EQ(SetGLExtensionBits(), std::vector<int>{kGL_EXT_texture_storage});
}

TEST_F(ExtensionsOnFakeGL, PrefixesChooseTheTable)
{
    fake.driver.extensionList = {"GLX_MESA_query_renderer", "WEBGL_depth_texture", "GL_WEBGL_depth_texture"};
    InitOnFakeGL(api, 2);
    EXPECT_EQ(SetGLExtensionBits(), (std::vector<int>{kGLX_MESA_query_renderer, kGL_WEBGL_depth_texture}));
    EXPECT_TRUE(HasWebGLExtension(kWEBGL_depth_texture));
    EXPECT_FALSE(HasWebGLExtension(kWEBGL_draw_buffers));
}

TEST_F(ExtensionsOnFakeGL, OlderAdrenoSplitsTheExtensionStringAtLevelTwo)
{
    struct Case { const char* renderer; bool usesStringi; };
    for (Case c : {Case{"Adreno (TM) 320", false}, Case{"Adreno (TM) 430", true}})
    {
        ResetFakeGL();
        GetFakeGL().renderer = c.renderer;
        GetFakeGL().extensionString = "GL_OES_texture_3D GL_EXT_sRGB";
        GetFakeGL().extensionList = {"GL_KHR_debug"};
        std::vector<std::string_view> names;
        GetGraphicsCapsGLES().contextLevel = 2;
        api.LoadStringEntryPoints();
        api.GetExtensionNames(names);
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(GetGLCallLog().Count("glGetStringi") != 0, c.usesStringi);
        EXPECT_EQ(names.size(), c.usesStringi ? 1u : 2u);
    }
}

TEST_F(ExtensionsOnFakeGL, SupportQueryLooksAtTheFirstOccurrenceOnly)
{
    fake.driver.extensionString = "GL_OES_texture_float_linear GL_OES_texture_float";
    InitOnFakeGL(api, 1);
    EXPECT_FALSE(api.IsExtensionSupported("GL_OES_texture_float"));
    EXPECT_TRUE(api.IsExtensionSupported("GL_OES_texture_float_linear"));
}

TEST_F(ExtensionsOnFakeGL, NoExtensionsSwitchHidesEveryExtension)
{
    fake.driver.extensionList = {"GL_EXT_color_buffer_float"};
    ScopedCommandLine commandLine({"-no-extensions"});
    InitOnFakeGL(api, 2);
    EXPECT_FALSE(api.IsExtensionSupported("GL_EXT_color_buffer_float"));
    EXPECT_FALSE(HasGLExtension(kGL_EXT_color_buffer_float));
}

TEST_F(ExtensionsOnFakeGL, ErrorDrainStopsAfterElevenReports)
{
    InitOnFakeGL(api, 2);
    LogCapture capture;
    EXPECT_TRUE(api.CheckErrors("label", "file.cpp", 7));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(capture.ConsoleText(), "");

    for (int i = 0; i < 12; ++i)
        fake.driver.errors.push_back(i == 0 ? 0x502 : 0x500);
    EXPECT_FALSE(api.CheckErrors("label", "file.cpp", 7));
    const std::vector<CapturedLogRecord> records = capture.Records();
    int reports = 0;
    for (const CapturedLogRecord& record : records)
        if (record.mode == kAssert)
            ++reports;
    EXPECT_EQ(reports, 11);
    EXPECT_TRUE(capture.HasMessage("label: GL_INVALID_OPERATION: Operation illegal in current state"));
    EXPECT_NE(capture.ConsoleText().find("GLES: error count exceeds 10, stop reporting errors\n"), std::string::npos);
    EXPECT_EQ(fake.driver.errors.size(), 1u);
}

TEST_F(ExtensionsOnFakeGL, EntryPointFallbacks)
{
    fake.driver.extraFunctions["glRenderbufferStorageMultisampleEXT"] = reinterpret_cast<void*>(&ExtensionRenderbufferStorageMultisample);
    fake.driver.absent = {"glTexStorage2D", "glMapBuffer"};
    fake.driver.extraFunctions["glTexStorage2DEXT"] = reinterpret_cast<void*>(&ExtensionRenderbufferStorageMultisample);
    fake.driver.extensionString = "GL_EXT_texture_storage";
    InitOnFakeGL(api, 1);
    EXPECT_EQ(reinterpret_cast<void*>(api.gl.glRenderbufferStorageMultisample), reinterpret_cast<void*>(&ExtensionRenderbufferStorageMultisample));
    EXPECT_EQ(reinterpret_cast<void*>(api.gl.glTexStorage2D), reinterpret_cast<void*>(&ExtensionRenderbufferStorageMultisample));
    // Extension-only slots are filled only through their extensions.
    EXPECT_EQ(api.gl.MapBuffer, nullptr);
    EXPECT_EQ(api.gl.TexPageCommitment, nullptr);
}

TEST_F(ExtensionsOnFakeGL, SubmitKinds)
{
    InitOnFakeGL(api, 2);
    GetGLCallLog().Clear();
    api.Submit(0);
    api.Submit(1);
    api.Submit(2);
    EXPECT_EQ(GetGLCallLog().Names(), (std::vector<std::string>{"glFlush", "glFinish"}));
}

TEST(ContextLevels, TableOfVersionsAndFeatures)
{
    EXPECT_EQ(GetContextLevelInfo(1)->featureMask, 0xE3u);
    EXPECT_EQ(GetContextLevelInfo(4)->minor, 1);
    EXPECT_EQ(GetContextLevelInfo(12)->major, 4);
    EXPECT_EQ(GetContextLevelInfo(12)->minor, 5);
    EXPECT_EQ(GetContextLevelInfo(0), nullptr);
    EXPECT_EQ(GetContextLevelInfo(13), nullptr);
}

TEST(ExtensionNames, JoinedWithALeadingBlankEach)
{
    EXPECT_EQ(JoinExtensionNames({}), "");
    EXPECT_EQ(JoinExtensionNames({"GL_A", "GL_B"}), " GL_A GL_B");
}
} // namespace
