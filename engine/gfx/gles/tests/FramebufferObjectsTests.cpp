#include "engine/gfx/gles/tests/GLESTestSupport.h"

namespace
{
// The GL layer's framebuffer, renderbuffer, draw and clear commands on FakeGL.
class CommandsOnFakeGL : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        InitOnFakeGL(api, 2);
        api.ResetState(GLContextDefaults{});
        GetGLCallLog().Clear();
    }
    std::vector<GLCall> Blits() const { return GetGLCallLog().Of("glBlitFramebuffer"); }

    ScopedFakeGL fake;
    ApiGLESImpl api;
};

TEST_F(CommandsOnFakeGL, BlitFiltersFollowSizesAndSampling)
{
    const GLObjectName source = api.GenFramebuffer();
    const GLObjectName destination = api.GenFramebuffer();
    const GLObjectName scratch = api.GenFramebuffer();
    const BlitRectGLES big{0, 0, 256, 256};
    const BlitRectGLES small{0, 0, 128, 128};

    GetGLCallLog().Clear();
    api.BlitFramebuffer(source, 3, destination, scratch, big, small, 0);
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0].args[9], GL_LINEAR);
    GetGLCallLog().Clear();
    api.BlitFramebuffer(source, 3, destination, scratch, big, big, 0);
    EXPECT_EQ(Blits()[0].args[9], GL_NEAREST);

    fake.driver.integers[GL_SAMPLES] = 4;
    GetGLCallLog().Clear();
    api.BlitFramebuffer(source, 3, destination, scratch, big, small, 0);
    ASSERT_EQ(Blits().size(), 2u) << "resolve into the scratch framebuffer, then scale";
    EXPECT_EQ(Blits()[0].args[9], GL_NEAREST);
    EXPECT_EQ(Blits()[0].args[6], 256);
    EXPECT_EQ(Blits()[1].args[9], GL_LINEAR);

    GetGraphicsCapsGLES().hasScaledMultisampleBlit = true;
    GetGLCallLog().Clear();
    api.BlitFramebuffer(source, 3, destination, scratch, big, small, 0);
    ASSERT_EQ(Blits().size(), 1u);
    EXPECT_EQ(Blits()[0].args[9], GL_SCALED_RESOLVE_FASTEST_EXT);
    EXPECT_EQ(api.GetFramebufferBinding(0), (GLObjectName{0, 0})) << "the bindings are put back";
}

TEST_F(CommandsOnFakeGL, ReadBufferSelectorsNameTheirAttachment)
{
    const GLObjectName source = api.GenFramebuffer();
    const GLObjectName destination = api.GenFramebuffer();
    const BlitRectGLES rect{0, 0, 8, 8};
    struct Case { uint32_t selector; GLObjectName from; std::vector<int64_t> reads; };
    const GLObjectName system{0, kAnyGLContext};
    for (const Case& c : {Case{1, source, {}}, Case{4, source, {GL_COLOR_ATTACHMENT1, 0}}, Case{4, system, {GL_BACK, 0}}, Case{0, source, {GL_NONE, 0}}})
    {
        GetGLCallLog().Clear();
        api.BlitFramebuffer(c.from, c.selector, destination, system, rect, rect, 0);
        std::vector<int64_t> reads;
        for (const GLCall& call : GetGLCallLog().Of("glReadBuffer"))
            reads.push_back(call.args[0]);
        EXPECT_EQ(reads, c.reads) << c.selector;
    }
}

TEST_F(CommandsOnFakeGL, DrawBuffersAndRenderbuffersFollowTheContext)
{
    const GLenum one = GL_COLOR_ATTACHMENT0;
    api.DrawBuffers(GLObjectName{}, 1, &one);
    GetGraphicsCapsGLES().contextLevel = 6;
    api.DrawBuffers(GLObjectName{}, 1, &one);
    EXPECT_EQ(GetGLCallLog().Names(), (std::vector<std::string>{"glDrawBuffers", "glDrawBuffer"}));

    GetGraphicsCaps().hasMultiSample = false;
    GetGLCallLog().Clear();
    uint32_t renderbuffer = api.CreateRenderbuffer(4, 8, 16, 16);
    EXPECT_EQ(GetGLCallLog().Count("glRenderbufferStorage"), 1u);
    EXPECT_EQ(GetGLCallLog().Count("glRenderbufferStorageMultisample"), 0u);
    api.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(renderbuffer, 0xFFFFFFFFu);
    GetGLCallLog().Clear();
    api.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
}

TEST_F(CommandsOnFakeGL, DrawsTranslateTopologiesAndInstanceCounts)
{
    GetGraphicsCaps().shaderCaps |= kFeatureInstancing;
    api.DrawArrays(2, 0, 4, 1);
    api.DrawArrays(0, 0, 3, 3);
    api.DrawElements(1, 0, 6, 0, 0, 2);
    const std::vector<GLCall> calls = GetGLCallLog().calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "glDrawArrays");
    EXPECT_EQ(calls[0].args[0], GL_POINTS) << "quads reach GL as points";
    EXPECT_EQ(calls[1].name, "glDrawArraysInstanced");
    EXPECT_EQ(calls[2].name, "glDrawElements");
    EXPECT_EQ(calls[2].args[2], GL_UNSIGNED_SHORT);

    GetGraphicsCaps().has32BitIndexBuffer = false;
    GetGLCallLog().Clear();
    LogCapture capture;
    api.DrawElements(0, 0, 6, 0, 1, 4);
    EXPECT_TRUE(capture.HasMessage("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call"));
    EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
}

TEST_F(CommandsOnFakeGL, AStencilOnlyClearSetsOnlyTheStencilValue)
{
    const float color[4] = {1, 0, 0, 1};
    api.Clear(GL_STENCIL_BUFFER_BIT, color, false, 7, 1.0f);
    api.Clear(0, color, false, 0, 1.0f);
    EXPECT_EQ(GetGLCallLog().Names(), (std::vector<std::string>{"glClearStencil", "glClear"}));
}
} // namespace
