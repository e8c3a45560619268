// Framebuffer objects, blits between them, draw-buffer choice, bit depths and renderbuffers. The
// framebuffer bindings themselves are the state cache's (ApiGLESState.cpp).
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
constexpr GLObjectName kDeletedFramebuffer{0xFFFFFFFF, kNoGLContext};
constexpr GLObjectName kSystemFramebuffer{0, kAnyGLContext};

GLenum ReadBufferOfSelector(uint32_t selector)
{
    if (selector == 0)
        return GL_NONE;
    if (selector == 2)
        return GL_BACK;
    return GL_COLOR_ATTACHMENT0 + (selector - 3);
}

GLbitfield BlitMaskOfSelector(uint32_t selector)
{
    constexpr GLbitfield kMasks[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
    return selector < 4 ? kMasks[selector] : GL_COLOR_BUFFER_BIT;
}
} // namespace

GLObjectName ApiGLESImpl::GenFramebuffer()
{
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    return GLObjectName{name, currentContext};
}

void ApiGLESImpl::DeleteFramebuffer(GLObjectName& framebuffer, GLObjectName fallback)
{
    if (framebuffer.name == 0 || framebuffer == kDeletedFramebuffer)
        return;
    const GLObjectName replacement = fallback == framebuffer ? kSystemFramebuffer : fallback;
    if (SameFramebuffer(framebufferBindings[0], framebuffer))
        BindFramebuffer(0, replacement);
    if (SameFramebuffer(framebufferBindings[1], framebuffer))
        BindFramebuffer(1, replacement);
    const GLuint name = ForeignContextFilter(framebuffer);
    gl.glDeleteFramebuffers(1, &name);
    framebuffer = kDeletedFramebuffer;
}

void ApiGLESImpl::BlitFramebuffer(GLObjectName source, uint32_t readSelector, GLObjectName destination, GLObjectName scratch,
                                  const BlitRectGLES& s, const BlitRectGLES& d, uint32_t maskSelector)
{
    const bool sizesDiffer = s.width != d.width || s.height != d.height;
    const GLObjectName readBefore = framebufferBindings[1];
    const GLObjectName drawBefore = framebufferBindings[0];

    BindFramebuffer(0, source);
    const bool multisampled = GetInteger(GL_SAMPLES) != 0;
    GLenum filter = GL_NEAREST;
    if (sizesDiffer)
        filter = multisampled ? GL_SCALED_RESOLVE_FASTEST_EXT : GL_LINEAR;
    const bool twoPasses = multisampled && sizesDiffer && !GetGraphicsCapsGLES().hasScaledMultisampleBlit;

    const uint32_t sourceName = ForeignContextFilter(source);
    const GLint readBufferBefore = GetInteger(GL_READ_BUFFER);
    BindFramebuffer(1, source);
    if (readSelector != 1)
        gl.glReadBuffer(sourceName == 0 ? GL_BACK : ReadBufferOfSelector(readSelector));

    const GLbitfield mask = BlitMaskOfSelector(maskSelector);
    if (twoPasses)
    {
        BindFramebuffer(0, scratch);
        gl.glBlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, s.x, s.y, s.x + s.width, s.y + s.height, mask, GL_NEAREST);
        BindFramebuffer(1, scratch);
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height, mask, GL_LINEAR);
    }
    else
    {
        BindFramebuffer(0, destination);
        gl.glBlitFramebuffer(s.x, s.y, s.x + s.width, s.y + s.height, d.x, d.y, d.x + d.width, d.y + d.height, mask, filter);
    }

    BindFramebuffer(1, readBefore);
    if (readSelector != 1)
        gl.glReadBuffer(GLenum(readBufferBefore));
    BindFramebuffer(0, drawBefore);
}

void ApiGLESImpl::BlitFramebufferSameSize(GLObjectName source, uint32_t readSelector, GLObjectName destination, int width, int height,
                                          uint32_t maskSelector)
{
    if (!GetGraphicsCapsGLES().hasBlitFramebuffer)
        return;
    const BlitRectGLES rect{0, 0, width, height};
    BlitFramebuffer(source, readSelector, destination, kSystemFramebuffer, rect, rect, maskSelector);
}

void ApiGLESImpl::DrawBuffers(GLObjectName, int count, const GLenum* buffers)
{
    const uint32_t level = GetGraphicsCapsGLES().contextLevel;
    if (count > 1 || (level >= 1 && level <= 4))
        gl.glDrawBuffers(count, buffers);
    else
        gl.glDrawBuffer(buffers[0]);
}

FramebufferBitsGLES ApiGLESImpl::GetFramebufferBits()
{
    FramebufferBitsGLES bits;
    gl.glGetIntegerv(GL_RED_BITS, &bits.red);
    gl.glGetIntegerv(GL_GREEN_BITS, &bits.green);
    gl.glGetIntegerv(GL_BLUE_BITS, &bits.blue);
    gl.glGetIntegerv(GL_ALPHA_BITS, &bits.alpha);
    gl.glGetIntegerv(GL_DEPTH_BITS, &bits.depth);
    gl.glGetIntegerv(GL_STENCIL_BITS, &bits.stencil);
    if (GetGraphicsCaps().hasMultiSample)
    {
        gl.glGetIntegerv(GL_SAMPLES, &bits.samples);
        gl.glGetIntegerv(GL_SAMPLE_BUFFERS, &bits.sampleBuffers);
    }
    if (GetGraphicsCapsGLES().hasNVCoverageSample)
    {
        gl.glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &bits.coverageSamples);
        gl.glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &bits.coverageBuffers);
    }
    return bits;
}

uint32_t ApiGLESImpl::CreateRenderbuffer(int samples, uint32_t format, int width, int height)
{
    const GLenum internalFormat = formatTables->GetTextureFormat(format).internalFormat;
    GLuint name = 0;
    gl.glGenRenderbuffers(1, &name);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    if (samples >= 2 && GetGraphicsCaps().hasMultiSample)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void ApiGLESImpl::DeleteRenderbuffer(uint32_t& name)
{
    if (name == 0 || name == 0xFFFFFFFF)
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &name);
    name = 0xFFFFFFFF;
}
