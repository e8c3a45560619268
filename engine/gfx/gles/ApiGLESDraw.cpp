// Draw, dispatch and clear commands, and the translation of the engine's blend and stencil
// descriptions into their GL form.
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ApiGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
constexpr GLenum kDrawModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_POINTS};

constexpr GLenum kBlendFactors[11] = {
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA,
};

// Logic operations (5 to 20) keep their desktop GL values.
constexpr GLenum kBlendEquations[36] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    0x1500, 0x150F, 0x1503, 0x150C, 0x1505, 0x150A, 0x1501, 0x150E, 0x1507, 0x1508, 0x1506,
    0x1509, 0x1502, 0x1504, 0x150B, 0x150D,
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR,
    GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR,
    GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
};

constexpr GLenum kCompareFunctions[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

constexpr GLenum kStencilOperations[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// Out-of-table values from a description fall back to the first entry rather than read past it.
template <size_t N>
GLenum TranslateDrawEnum(const GLenum (&table)[N], uint32_t value)
{
    return value < N ? table[value] : table[0];
}

uint16_t BlendEquationFlags(uint32_t op)
{
    if (op == 3 || op == 4)
        return kBlendEquationMinMax;
    if (op >= 21 && op <= 35)
        return kBlendEquationAdvanced;
    return 0;
}

GLenum IndexTypeOfSize(int indexSize)
{
    return indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
}

bool ContextDrawsInstanced()
{
    return (GetGraphicsCaps().shaderCaps & kFeatureInstancing) != 0;
}
} // namespace

GLenum CompareFunctionGL(uint32_t function)
{
    return TranslateDrawEnum(kCompareFunctions, function);
}

void ConvertBlendState(BlendStateGL& out, const GfxBlendState& description)
{
    out.blendEnabled = description.separateTargetBlend;
    for (int i = 0; i < 8; ++i)
    {
        const GfxBlendTarget& t = description.targets[i];
        BlendTargetGL& gl = out.targets[i];
        gl.source = uint16_t(TranslateDrawEnum(kBlendFactors, t.sourceBlend));
        gl.destination = uint16_t(TranslateDrawEnum(kBlendFactors, t.destinationBlend));
        gl.sourceAlpha = uint16_t(TranslateDrawEnum(kBlendFactors, t.sourceBlendAlpha));
        gl.destinationAlpha = uint16_t(TranslateDrawEnum(kBlendFactors, t.destinationBlendAlpha));
        gl.equation = uint16_t(TranslateDrawEnum(kBlendEquations, t.blendOp));
        gl.equationAlpha = uint16_t(TranslateDrawEnum(kBlendEquations, t.blendOpAlpha));
        gl.flags = uint16_t(BlendEquationFlags(t.blendOp) | BlendEquationFlags(t.blendOpAlpha));
        const bool passThrough = gl.source == GL_ONE && gl.destination == GL_ZERO && gl.sourceAlpha == GL_ONE && gl.destinationAlpha == GL_ZERO &&
                                 gl.equation == GL_FUNC_ADD && gl.equationAlpha == GL_FUNC_ADD;
        if (!passThrough)
            out.blendEnabled = true;
    }
}

void ConvertStencilState(GLStencilState& out, const GfxStencilState& d)
{
    out.enabled = d.enabled != 0;
    out.readMask = d.readMask;
    out.writeMask = d.writeMask;
    out.frontFunc = CompareFunctionGL(d.front[0]);
    out.frontPass = TranslateDrawEnum(kStencilOperations, d.front[1]);
    out.frontFail = TranslateDrawEnum(kStencilOperations, d.front[2]);
    out.frontDepthFail = TranslateDrawEnum(kStencilOperations, d.front[3]);
    out.backFunc = CompareFunctionGL(d.back[0]);
    out.backPass = TranslateDrawEnum(kStencilOperations, d.back[1]);
    out.backFail = TranslateDrawEnum(kStencilOperations, d.back[2]);
    out.backDepthFail = TranslateDrawEnum(kStencilOperations, d.back[3]);
}

void ApiGLESImpl::DrawArrays(int topology, int first, int count, int instances)
{
    const GLenum mode = boundProgramHasTessellation ? GL_PATCHES : TranslateDrawEnum(kDrawModes, uint32_t(topology));
    if (instances >= 2 && ContextDrawsInstanced())
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

void ApiGLESImpl::DrawElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances, int indexSize)
{
    if (indexSize == 4 && !GetGraphicsCaps().has32BitIndexBuffer)
    {
        WarningString("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call");
        return;
    }
    const GLenum mode = boundProgramHasTessellation ? GL_PATCHES : TranslateDrawEnum(kDrawModes, uint32_t(topology));
    const GLenum type = IndexTypeOfSize(indexSize);
    const void* offset = reinterpret_cast<const void*>(indexOffset);
    const bool instanced = instances >= 2 && ContextDrawsInstanced();
    if (baseVertex != 0 && GetGraphicsCapsGLES().hasBaseVertex)
    {
        if (instanced)
            gl.glDrawElementsInstancedBaseVertex(mode, count, type, offset, instances, baseVertex);
        else
            gl.glDrawElementsBaseVertex(mode, count, type, offset, baseVertex);
        return;
    }
    if (instanced)
        gl.glDrawElementsInstanced(mode, count, type, offset, instances);
    else
        gl.glDrawElements(mode, count, type, offset);
}

void ApiGLESImpl::DrawArraysIndirect(int topology, uint32_t buffer, uintptr_t offset)
{
    BindDrawIndirectBuffer(buffer);
    gl.glDrawArraysIndirect(TranslateDrawEnum(kDrawModes, uint32_t(topology)), reinterpret_cast<const void*>(offset));
}

void ApiGLESImpl::DrawElementsIndirect(int topology, uint32_t buffer, uintptr_t offset, int indexSize)
{
    BindDrawIndirectBuffer(buffer);
    gl.glDrawElementsIndirect(TranslateDrawEnum(kDrawModes, uint32_t(topology)), IndexTypeOfSize(indexSize), reinterpret_cast<const void*>(offset));
}

void ApiGLESImpl::DrawTransformFeedback(int topology, int count)
{
    const GLenum mode = TranslateDrawEnum(kDrawModes, uint32_t(topology));
    gl.glBeginTransformFeedback(mode);
    gl.glDrawArrays(boundProgramHasTessellation ? GL_PATCHES : mode, 0, count);
    gl.glEndTransformFeedback();
}

void ApiGLESImpl::DispatchCompute(uint32_t x, uint32_t y, uint32_t z)
{
    gl.glDispatchCompute(x, y, z);
}

void ApiGLESImpl::DispatchComputeIndirect(uint32_t buffer, uintptr_t offset)
{
    BindDispatchIndirectBuffer(buffer);
    gl.glDispatchComputeIndirect(GLintptr(offset));
}

void ApiGLESImpl::Clear(GLbitfield mask, const float* color, bool alphaOnly, int stencil, float depth)
{
    if (mask == 0)
        return;
    if (alphaOnly)
        gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if (mask & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        if (GetGraphicsCapsGLES().hasES2Compatibility)
            gl.glClearDepthf(depth);
        else
            gl.glClearDepth(GLdouble(depth));
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(mask);
    if (alphaOnly)
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}
