#include <algorithm>
#include <iterator>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/FormatTablesGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
constexpr GLenum kGLCapabilityEnums[kGLCapabilityCount] = {
    GL_BLEND, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_TEST, GL_DITHER,
    GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE, GL_DEPTH_CLAMP,
};

constexpr GLenum kBufferTargetEnums[10] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER, GL_DISPATCH_INDIRECT_BUFFER,
    GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
};

constexpr uint32_t kNoGLName = 0xFFFFFFFF;
constexpr uint32_t kUniformBufferEntries = 6;
constexpr uint32_t kTransformFeedbackEntries = 70;
constexpr uint32_t kShaderStorageEntries = 74;
constexpr uint32_t kAtomicCounterEntries = 98;

uint32_t TextureUnitCount()
{
    return uint32_t(std::min(GetGraphicsCaps().maxTexUnits, 32));
}

bool ContextHasFeature(uint32_t feature)
{
    return (GetGraphicsCaps().shaderCaps & feature) != 0;
}
} // namespace

uint32_t ApiGLESImpl::ForeignContextFilter(GLObjectName object) const
{
    return object.name != 0 && object.context != currentContext ? kNoGLName : object.name;
}

void ApiGLESImpl::SetCapability(GLCapability capability, bool on)
{
    const uint32_t bit = 1u << capability;
    if (cacheValid && ((capabilityBits & bit) != 0) == on)
        return;
    if (on)
    {
        capabilityBits |= bit;
        gl.glEnable(kGLCapabilityEnums[capability]);
    }
    else
    {
        capabilityBits &= ~bit;
        gl.glDisable(kGLCapabilityEnums[capability]);
    }
}

void ApiGLESImpl::Enable(GLCapability capability) { SetCapability(capability, true); }
void ApiGLESImpl::Disable(GLCapability capability) { SetCapability(capability, false); }

void ApiGLESImpl::UseProgram(uint32_t program, bool hasTessellation)
{
    if (cacheValid && boundProgram == program)
        return;
    boundProgram = program;
    boundProgramHasTessellation = hasTessellation ? 1 : 0;
    gl.glUseProgram(program);
}

void ApiGLESImpl::DeleteProgram(uint32_t& program)
{
    if (program == 0 || program == kNoGLName)
        return;
    if (program == boundProgram)
    {
        boundProgram = 0;
        boundProgramHasTessellation = 0;
        gl.glUseProgram(0);
    }
    gl.glDeleteProgram(program);
    program = kNoGLName;
}

void ApiGLESImpl::BindFramebuffer(int which, GLObjectName framebuffer)
{
    const GLObjectName cached = framebufferBindings[which];
    if ((framebuffer.name == 0 && cached.name == 0) || cached == framebuffer)
        return;
    const GLenum target = formatTables->GetFramebufferTarget(which);
    if (target == GL_FRAMEBUFFER)
        framebufferBindings[0] = framebufferBindings[1] = framebuffer;
    else
        framebufferBindings[which] = framebuffer;
    gl.glBindFramebuffer(target, ForeignContextFilter(framebuffer));
}

void ApiGLESImpl::ActiveTexture(uint32_t unit)
{
    if (cacheValid && activeUnit == unit)
        return;
    activeUnit = unit;
    gl.glActiveTexture(GL_TEXTURE0 + unit);
}

void ApiGLESImpl::BindTexture(uint32_t name, GLenum target)
{
    // Keyed by name only: the same name under another target is the same texture.
    if (cacheValid && textureNames[activeUnit] == name)
        return;
    textureNames[activeUnit] = name;
    textureTargets[activeUnit] = target;
    gl.glBindTexture(target, name);
}

void ApiGLESImpl::BindTextureOnUnit(uint32_t unit, uint32_t name, GLenum target)
{
    ActiveTexture(unit);
    BindTexture(name, target);
}

void ApiGLESImpl::UnbindTextureEverywhere(uint32_t name)
{
    const uint32_t previous = activeUnit;
    for (uint32_t unit = 0; unit < TextureUnitCount(); ++unit)
        if (textureNames[unit] == name)
            BindTextureOnUnit(unit, 0, textureTargets[unit]);
    ActiveTexture(previous);
}

void ApiGLESImpl::BindSampler(uint32_t unit, uint32_t sampler)
{
    if (cacheValid && samplerNames[unit] == sampler)
        return;
    samplerNames[unit] = sampler;
    gl.glBindSampler(unit, sampler);
}

GLenum ApiGLESImpl::BindBuffer(uint32_t buffer, BufferTarget kind)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.typedBufferTargets)
        kind = BufferTarget(caps.defaultBufferKind);
    const GLenum target = kBufferTargetEnums[kind];
    if (cacheValid && bufferBindings[kind] == buffer)
        return target;
    bufferBindings[kind] = buffer;
    gl.glBindBuffer(target, buffer);
    return target;
}

void ApiGLESImpl::UnbindBuffer(BufferTarget kind)
{
    const GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    if (!caps.typedBufferTargets)
        kind = BufferTarget(caps.defaultBufferKind);
    bufferBindings[kind] = 0;
    gl.glBindBuffer(kBufferTargetEnums[kind], 0);
}

void ApiGLESImpl::BindElementArrayBuffer(uint32_t buffer)
{
    if (cacheValid && bufferBindings[kElementArrayBuffer] == buffer)
        return;
    bufferBindings[kElementArrayBuffer] = buffer;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    if (deviceState != nullptr)
        deviceState->builtinMatricesDirty = true;
}

static void BindIndexedBuffer(ApiGLESImpl& api, uint32_t entry, GLenum target, uint32_t index, uint32_t buffer)
{
    if (api.cacheValid && api.bufferBindings[entry] == buffer)
        return;
    api.bufferBindings[entry] = buffer;
    api.gl.glBindBufferBase(target, index, buffer);
}

void ApiGLESImpl::BindUniformBuffer(uint32_t index, uint32_t buffer) { BindIndexedBuffer(*this, kUniformBufferEntries + index, GL_UNIFORM_BUFFER, index, buffer); }
void ApiGLESImpl::BindTransformFeedbackBuffer(uint32_t index, uint32_t buffer) { BindIndexedBuffer(*this, kTransformFeedbackEntries + index, GL_TRANSFORM_FEEDBACK_BUFFER, index, buffer); }
void ApiGLESImpl::BindShaderStorageBuffer(uint32_t index, uint32_t buffer) { BindIndexedBuffer(*this, kShaderStorageEntries + index, GL_SHADER_STORAGE_BUFFER, index, buffer); }
void ApiGLESImpl::BindAtomicCounterBuffer(uint32_t index, uint32_t buffer) { BindIndexedBuffer(*this, kAtomicCounterEntries + index, GL_ATOMIC_COUNTER_BUFFER, index, buffer); }

void ApiGLESImpl::DeleteBuffer(uint32_t& name)
{
    if (name == 0 || name == kNoGLName)
        return;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    // The array-buffer entry is set by attribute binds whatever the default kind is, so it is
    // cleared as itself; attribute records naming the buffer are forgotten with it.
    if (bufferBindings[kArrayBuffer] == name)
    {
        bufferBindings[kArrayBuffer] = 0;
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    for (VertexAttribRecord& attrib : vertexAttribs)
        if (attrib.buffer == name)
            attrib = VertexAttribRecord{};
    if (bufferBindings[kElementArrayBuffer] == name)
        BindElementArrayBuffer(0);
    if (gles.hasCopyBuffer)
    {
        if (bufferBindings[kCopyReadBuffer] == name)
        {
            bufferBindings[kCopyReadBuffer] = 0;
            gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        }
        if (bufferBindings[kCopyWriteBuffer] == name)
        {
            bufferBindings[kCopyWriteBuffer] = 0;
            gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        }
    }
    if (ContextHasFeature(kFeatureCompute) && bufferBindings[kDispatchIndirectBuffer] == name)
        BindDispatchIndirectBuffer(0);
    if (gles.hasDrawIndirect && bufferBindings[kDrawIndirectBuffer] == name)
        BindDrawIndirectBuffer(0);
    struct IndexedRange
    {
        uint32_t first;
        uint32_t count;
        GLenum target;
    };
    const IndexedRange ranges[] = {
        {kUniformBufferEntries, kTransformFeedbackEntries - kUniformBufferEntries, GL_UNIFORM_BUFFER},
        {kTransformFeedbackEntries, kShaderStorageEntries - kTransformFeedbackEntries, GL_TRANSFORM_FEEDBACK_BUFFER},
        {kShaderStorageEntries, kAtomicCounterEntries - kShaderStorageEntries, GL_SHADER_STORAGE_BUFFER},
        {kAtomicCounterEntries, uint32_t(std::size(bufferBindings)) - kAtomicCounterEntries, GL_ATOMIC_COUNTER_BUFFER},
    };
    for (const IndexedRange& range : ranges)
        for (uint32_t index = 0; index < range.count; ++index)
            if (bufferBindings[range.first + index] == name)
                BindIndexedBuffer(*this, range.first + index, range.target, index, 0);
    gl.glDeleteBuffers(1, &name);
    name = kNoGLName;
}

void ApiGLESImpl::BindDrawIndirectBuffer(uint32_t buffer)
{
    if (cacheValid && bufferBindings[kDrawIndirectBuffer] == buffer)
        return;
    bufferBindings[kDrawIndirectBuffer] = buffer;
    gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, buffer);
}

void ApiGLESImpl::BindDispatchIndirectBuffer(uint32_t buffer)
{
    if (cacheValid && bufferBindings[kDispatchIndirectBuffer] == buffer)
        return;
    bufferBindings[kDispatchIndirectBuffer] = buffer;
    gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, buffer);
}

GLObjectName ApiGLESImpl::GenVertexArray()
{
    GLuint name = 0;
    gl.glGenVertexArrays(1, &name);
    return GLObjectName{name, currentContext};
}

void ApiGLESImpl::BindVertexArray(GLObjectName array)
{
    if (cacheValid && ((array.name == 0 && vertexArrayBinding.name == 0) || array == vertexArrayBinding))
        return;
    vertexArrayBinding = array;
    gl.glBindVertexArray(ForeignContextFilter(array));
}

bool ApiGLESImpl::IsVertexArray(GLObjectName array)
{
    return gl.glIsVertexArray(ForeignContextFilter(array)) != GL_FALSE;
}

void ApiGLESImpl::SetVertexAttrib(uint32_t index, uint32_t buffer, uint32_t format, uint32_t components, uint32_t stride, uint32_t offset)
{
    const uint32_t bit = 1u << index;
    if (stride != 0)
    {
        if (!cacheValid || (enabledAttribMask & bit) == 0)
        {
            enabledAttribMask |= bit;
            gl.glEnableVertexAttribArray(index);
        }
    }
    else
    {
        DisableVertexAttrib(index);
    }

    const VertexAttribRecord wanted{buffer, uint16_t(format), uint16_t(components), stride, offset};
    if (cacheValid && vertexAttribs[index] == wanted)
        return;
    vertexAttribs[index] = wanted;
    const GLVertexFormat& glFormat = formatTables->GetVertexFormat(format);

    if (!cacheValid || bufferBindings[kArrayBuffer] != buffer)
    {
        bufferBindings[kArrayBuffer] = buffer;
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }

    if (stride != 0)
    {
        const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset));
        if (glFormat.flags & kGLVertexInteger)
            gl.glVertexAttribIPointer(index, GLint(components), glFormat.type, GLsizei(stride), pointer);
        else
            gl.glVertexAttribPointer(index, GLint(components), glFormat.type, (glFormat.flags & kGLVertexNormalized) ? GL_TRUE : GL_FALSE, GLsizei(stride), pointer);
        return;
    }

    // A constant attribute: its value depends on what the stream would have held.
    GLfloat value[4] = {0, 0, 0, 0};
    if (format == 0)
    {
        const GLfloat a[4] = {0, 0, -1, 0}, b[4] = {1, 0, 0, -1};
        std::copy_n(offset == 0 ? a : b, 4, value);
    }
    else if (offset == 0)
    {
        const GLfloat c[4] = {0, 0, 1, 0};
        std::copy_n(c, 4, value);
    }
    else if (offset == 4)
    {
        const GLfloat c[4] = {1, 0, 0, 1};
        std::copy_n(c, 4, value);
    }
    else if (offset == 8)
    {
        const GLfloat c[4] = {1, 1, 1, 1};
        std::copy_n(c, 4, value);
    }
    gl.glVertexAttrib4fv(index, value);
}

void ApiGLESImpl::DisableVertexAttrib(uint32_t index)
{
    const uint32_t bit = 1u << index;
    if (cacheValid && (enabledAttribMask & bit) == 0)
        return;
    enabledAttribMask &= ~bit;
    vertexAttribs[index] = VertexAttribRecord{};
    gl.glDisableVertexAttribArray(index);
}

void ApiGLESImpl::SetStencilState(const GLStencilState* state, uint32_t reference)
{
    if (cacheValid && stencilRecord == state && stencilReference == reference)
        return;
    stencilRecord = state;
    stencilReference = reference;
    if (state->enabled)
        Enable(kGLStencilTest);
    else
        Disable(kGLStencilTest);
    gl.glStencilFuncSeparate(GL_FRONT, state->frontFunc, GLint(reference), state->readMask);
    gl.glStencilOpSeparate(GL_FRONT, state->frontFail, state->frontDepthFail, state->frontPass);
    gl.glStencilFuncSeparate(GL_BACK, state->backFunc, GLint(reference), state->readMask);
    gl.glStencilOpSeparate(GL_BACK, state->backFail, state->backDepthFail, state->backPass);
    gl.glStencilMask(state->writeMask);
}

void ApiGLESImpl::SetCullMode(uint32_t mode)
{
    if (cacheValid && cullMode == mode)
        return;
    cullMode = mode;
    if (mode == 2)
    {
        gl.glCullFace(GL_BACK);
        Enable(kGLCullFace);
    }
    else if (mode == 1)
    {
        gl.glCullFace(GL_FRONT);
        Enable(kGLCullFace);
    }
    else if (mode == 0)
    {
        Disable(kGLCullFace);
    }
}

void ApiGLESImpl::SetWireframe(bool on)
{
    if (!GetGraphicsCapsGLES().hasPolygonMode)
        return;
    if (cacheValid && wireframe == on)
        return;
    wireframe = on;
    if (on)
    {
        Enable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

void ApiGLESImpl::SetClipDistances(uint32_t mask)
{
    if (!GetGraphicsCapsGLES().hasClipDistance)
        return;
    if (cacheValid && clipDistanceMask == mask)
        return;
    const uint32_t changed = clipDistanceMask ^ mask;
    for (uint32_t i = 0; i < 32 && (changed >> i) != 0; ++i)
    {
        if ((changed & (1u << i)) == 0)
            continue;
        if (mask & (1u << i))
            gl.glEnable(GL_CLIP_DISTANCE0 + i);
        else
            gl.glDisable(GL_CLIP_DISTANCE0 + i);
    }
    clipDistanceMask = mask;
}

void ApiGLESImpl::SetPatchVertices(uint32_t count)
{
    if (cacheValid && patchVertices == count)
        return;
    patchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, GLint(count));
}

int32_t ApiGLESImpl::GetInteger(GLenum name)
{
    GLint value = 0;
    gl.glGetIntegerv(name, &value);
    return value;
}

void ApiGLESImpl::ResetState(const GLContextDefaults& defaults)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const int level = int(gles.contextLevel);
    currentContext = CurrentGLContextHandle();
    owner = std::this_thread::get_id();
    cacheValid = false;
    capabilityBits = 0;

    gl.glDisable(GL_DEPTH_TEST);
    Disable(kGLBlend);
    Disable(kGLSampleAlphaToCoverage);
    Disable(kGLStencilTest);
    Disable(kGLPolygonOffsetFill);
    Disable(kGLScissorTest);
    if (gles.hasFramebufferSRGBControl)
        Disable(kGLFramebufferSRGB);
    Enable(kGLDither);
    if (level >= 5 && caps.hasMultiSample)
        Enable(kGLMultisample);
    if (gles.isDesktopContext)
        Enable(kGLTextureCubeMapSeamless);
    if (gles.isDesktopLevelGLES)
        Enable(kGLProgramPointSize);

    gl.glDepthMask(GL_FALSE);
    Enable(kGLDepthTest);
    gl.glDepthFunc(GL_ALWAYS);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);
    stencilRecord = nullptr;

    SetCullMode(2);
    gl.glFrontFace(GL_CW);
    if (gles.hasPolygonMode)
        SetWireframe(false);
    SetClipDistances(0);

    const uint32_t units = TextureUnitCount();
    for (uint32_t& sampler : samplerNames)
        sampler = kNoGLName;
    if (gles.hasSamplerObjects)
        for (uint32_t unit = 0; unit < units; ++unit)
        {
            samplerNames[unit] = 0;
            gl.glBindSampler(unit, 0);
        }

    for (uint32_t entry = 0; entry <= kDrawIndirectBuffer; ++entry)
        bufferBindings[entry] = kNoGLName;
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasDrawIndirect)
        gl.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        gl.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        gl.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    if (gles.hasUniformBuffers)
        for (int32_t i = 0; i < gles.maxUniformBufferBindings; ++i)
        {
            bufferBindings[kUniformBufferEntries + i] = kNoGLName;
            gl.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(i), 0);
        }
    patchVertices = kNoGLName;
    if (gles.maxTransformFeedbackBuffers > 0)
        for (int32_t i = 0; i < gles.maxTransformFeedbackBuffers; ++i)
        {
            bufferBindings[kTransformFeedbackEntries + i] = kNoGLName;
            gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, GLuint(i), 0);
        }
    if (ContextHasFeature(kFeatureCompute))
    {
        for (int32_t i = 0; i < gles.maxShaderStorageBufferBindings; ++i)
        {
            bufferBindings[kShaderStorageEntries + i] = kNoGLName;
            gl.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(i), 0);
        }
        for (int32_t i = 0; i < gles.maxAtomicCounterBufferBindings; ++i)
        {
            bufferBindings[kAtomicCounterEntries + i] = kNoGLName;
            gl.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 0);
        }
        gl.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    boundProgram = 0;
    boundProgramHasTessellation = 0;
    gl.glUseProgram(0);

    activeUnit = kNoGLName;
    for (uint32_t unit = units; unit-- > 0;)
    {
        textureNames[unit] = 0;
        BindTextureOnUnit(unit, 0, GL_TEXTURE_2D);
    }

    if (level >= 2)
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    framebufferBindings[0] = framebufferBindings[1] = GLObjectName{kNoGLName, kNoGLContext};
    BindFramebuffer(0, defaults.defaultFramebuffer);
    BindFramebuffer(1, GLObjectName{0, ~0ull});

    defaultVertexArray = defaults.vertexArray;
    if (gles.hasVertexAttribBinding)
    {
        vertexArrayBinding = GLObjectName{kNoGLName, kNoGLContext};
        BindVertexArray(defaultVertexArray);
    }

    for (int32_t i = 0; i < std::min(gles.maxVertexAttribs, 15); ++i)
        DisableVertexAttrib(uint32_t(i));

    cacheValid = true;
}
