#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
// A Mesa context of a level with the record started, the GL state reset and the calls recorded.
struct RecordedMesaState
{
    explicit RecordedMesaState(int level) : context(level)
    {
        if (!context.Made())
            return;
        ResetGraphicsCaps();
        InitOnFakeGLOrMesa(level);
        state.api = &api;
        api.deviceState = &state;
        Invalidate(state);
        recorder = std::make_unique<GLCallRecorder>(api);
    }
    void InitOnFakeGLOrMesa(int level)
    {
        LogCapture quiet;
        api.Init(level);
    }
    std::vector<std::string> Calls() const { return GetGLCallLog().Names(); }

    MesaContext context;
    ApiGLESImpl api;
    DeviceStateGLES state;
    std::unique_ptr<GLCallRecorder> recorder;
};
} // namespace

TEST(StateCacheOnMesa, RepeatedStateReachesGLOnce)
{
    RecordedMesaState mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    ApiGLESImpl& api = mesa.api;

    api.Enable(kGLBlend);
    api.Enable(kGLBlend);
    EXPECT_EQ(GetGLCallLog().Count("glEnable"), 1u);

    GLuint texture = 0;
    api.gl.glGenTextures(1, &texture);
    GetGLCallLog().Clear();
    api.BindTextureOnUnit(0, texture, GL_TEXTURE_2D);
    api.BindTextureOnUnit(0, texture, GL_TEXTURE_CUBE_MAP);
    EXPECT_EQ(GetGLCallLog().Count("glBindTexture"), 1u);
    api.BindTextureOnUnit(0, 0, GL_TEXTURE_2D);
    api.gl.glDeleteTextures(1, &texture);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}

TEST(StateCacheOnMesa, NamesOfAnotherContextNeverReachGL)
{
    RecordedMesaState mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    ApiGLESImpl& api = mesa.api;
    const uint64_t contextA = 0xA, contextB = 0xB;
    api.SetCurrentContext(contextB);
    api.BindFramebuffer(0, GLObjectName{7, contextA});
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindFramebuffer");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args[1], 0xFFFFFFFF);
    EXPECT_EQ(api.GetFramebufferBinding(0), (GLObjectName{7, contextA}));   // the cache keeps the pair
    LogCapture quiet;
    api.CheckErrors(nullptr, "", 0);

    // Binding the default framebuffer while the cache holds 0 makes no call, whoever owns it.
    GetGLCallLog().Clear();
    api.BindFramebuffer(0, GLObjectName{0, contextA});
    api.BindFramebuffer(0, GLObjectName{0, contextB});
    EXPECT_EQ(GetGLCallLog().Count("glBindFramebuffer"), 1u);
    api.BindFramebuffer(0, GLObjectName{0, contextB});
    EXPECT_EQ(GetGLCallLog().Count("glBindFramebuffer"), 1u);
}

TEST(StateCacheOnMesa, ClipDistancesChangeOnlyTheBitsThatDiffer)
{
    RecordedMesaState mesa(12);
    REQUIRE_MESA_CONTEXT(mesa.context);
    ApiGLESImpl& api = mesa.api;
    api.SetClipDistances(0b101);
    GetGLCallLog().Clear();
    api.SetClipDistances(0b011);
    const std::vector<GLCall> calls = GetGLCallLog().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "glEnable");
    EXPECT_EQ(calls[0].args[0], GL_CLIP_DISTANCE0 + 1);
    EXPECT_EQ(calls[1].name, "glDisable");
    EXPECT_EQ(calls[1].args[0], GL_CLIP_DISTANCE0 + 2);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}

TEST(StateCacheOnMesa, ConstantAttributeValuesFollowTheStreamFormat)
{
    RecordedMesaState mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    ApiGLESImpl& api = mesa.api;
    GLuint buffer = 0;
    api.gl.glGenBuffers(1, &buffer);
    api.gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    api.gl.glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    api.SetVertexAttrib(3, buffer, 0, 3, 12, 0);
    GetGLCallLog().Clear();

    api.SetVertexAttrib(3, buffer, 2, 4, 0, 8);
    EXPECT_EQ(GetGLCallLog().Count("glDisableVertexAttribArray"), 1u);
    const std::vector<GLCall> constants = GetGLCallLog().Of("glVertexAttrib4fv");
    ASSERT_EQ(constants.size(), 1u);
    EXPECT_EQ(std::vector<float>(constants[0].values, constants[0].values + 4), (std::vector<float>{1, 1, 1, 1}));
    GLint enabled = 1;
    api.gl.glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);

    struct Case { uint32_t format; uint32_t offset; std::vector<float> value; };
    for (const Case& c : {Case{0, 0, {0, 0, -1, 0}}, Case{0, 4, {1, 0, 0, -1}}, Case{2, 0, {0, 0, 1, 0}}, Case{5, 4, {1, 0, 0, 1}}, Case{5, 12, {0, 0, 0, 0}}})
    {
        GetGLCallLog().Clear();
        api.SetVertexAttrib(3, buffer, c.format, 4, 0, c.offset);
        const std::vector<GLCall> set = GetGLCallLog().Of("glVertexAttrib4fv");
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(std::vector<float>(set[0].values, set[0].values + 4), c.value) << c.format << " at " << c.offset;
    }
    api.gl.glDeleteBuffers(1, &buffer);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}

TEST(StateCacheOnMesa, SamplerObjectsAreMadeOncePerKey)
{
    RecordedMesaState mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    ApiGLESImpl& api = mesa.api;
    GLuint textures[2] = {0, 0};
    api.gl.glGenTextures(2, textures);

    // Keys from 512 on take no sampler object: the unit keeps sampler 0, which the reset bound.
    SetTexture(mesa.state, textures[0], GL_TEXTURE_2D, 1, 600);
    EXPECT_EQ(GetGLCallLog().Count("glGenSamplers"), 0u);
    EXPECT_EQ(api.samplerNames[1], 0u);
    EXPECT_EQ(mesa.state.textureUnits[1].samplerKey, 600u);
    std::vector<GLCall> binds;

    GetGLCallLog().Clear();
    SetTexture(mesa.state, textures[0], GL_TEXTURE_2D, 1, 5);
    SetTexture(mesa.state, textures[1], GL_TEXTURE_2D, 2, 5);
    EXPECT_EQ(GetGLCallLog().Count("glGenSamplers"), 1u);
    binds = GetGLCallLog().Of("glBindSampler");
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_NE(binds[0].args[1], 0);
    EXPECT_EQ(binds[0].args[1], binds[1].args[1]);
    // Key 5: bilinear, clamp in U, repeat in V.
    EXPECT_EQ(GetGLCallLog().Of("glSamplerParameteri")[0].args[2], GL_CLAMP_TO_EDGE);

    LogCapture capture;
    SetTexture(mesa.state, textures[0], GL_TEXTURE_2D, 40, 5);
    EXPECT_TRUE(capture.HasMessage("OpenGL Error: Invalid texture unit!"));
    api.UnbindTextureEverywhere(textures[0]);
    api.UnbindTextureEverywhere(textures[1]);
    api.gl.glDeleteTextures(2, textures);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}

TEST(StateCacheOnMesa, InvalidatedStateReachesGLAgain)
{
    RecordedMesaState mesa(4);
    REQUIRE_MESA_CONTEXT(mesa.context);
    ApiGLESImpl& api = mesa.api;
    GLStencilState stencil;
    stencil.enabled = true;
    stencil.frontFunc = GL_EQUAL;
    api.SetStencilState(&stencil, 3);
    api.SetStencilState(&stencil, 3);
    EXPECT_EQ(GetGLCallLog().Count("glStencilFuncSeparate"), 2u);

    Invalidate(mesa.state);
    GetGLCallLog().Clear();
    api.SetStencilState(&stencil, 3);
    EXPECT_EQ(GetGLCallLog().Count("glStencilFuncSeparate"), 2u);
    EXPECT_EQ(GetGLCallLog().Count("glEnable"), 1u);
    EXPECT_TRUE(api.CheckErrors(nullptr, "", 0));
}

TEST(StateCacheOnFakeGL, EverySetterReachesGLUntilTheResetEnds)
{
    ResetGraphicsCaps();
    ScopedFakeGL fake;
    ApiGLESImpl api;
    InitOnFakeGL(api, 2);
    api.Enable(kGLBlend);
    api.Enable(kGLBlend);
    api.UseProgram(3, false);
    api.UseProgram(3, false);
    EXPECT_EQ(GetGLCallLog().Count("glEnable"), 2u);
    EXPECT_EQ(GetGLCallLog().Count("glUseProgram"), 2u);

    api.ResetState(GLContextDefaults{});
    GetGLCallLog().Clear();
    api.UseProgram(3, false);
    api.UseProgram(3, false);
    uint32_t program = 3;
    api.DeleteProgram(program);
    EXPECT_EQ(program, 0xFFFFFFFFu);
    EXPECT_EQ(GetGLCallLog().Names(), (std::vector<std::string>{"glUseProgram", "glUseProgram", "glDeleteProgram"}));
    EXPECT_EQ(api.boundProgram, 0u);
}
