#include "engine/gfx/gles/StateObjectsGLES.h"
#include <algorithm>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/DeviceStateGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"

namespace
{
template <class Record, class Set, class Description>
const Record* FindOrInsertState(Set& set, const Description& description, void (*convert)(Record&, const Description&))
{
    Record record;
    record.sourceState = description;
    if (const auto found = set.find(record); found != set.end())
        return &*found;
    convert(record, description);
    return &*set.insert(record).first;
}

void ConvertBlendRecord(BlendStateGLES& record, const GfxBlendState& description)
{
    ConvertBlendState(record.gl, description);
}

void ConvertDepthRecord(DepthStateGLES& record, const GfxDepthState& description)
{
    record.compareFunction = CompareFunctionGL(description.depthFunc);
}

void ConvertStencilRecord(StencilStateGLES& record, const GfxStencilState& description)
{
    ConvertStencilState(record.gl, description);
}

void ConvertRasterRecord(RasterStateGLES&, const GfxRasterState&)
{
}

GLboolean ColorMaskBit(uint8_t mask, int bit)
{
    return (mask & (1 << bit)) ? GL_TRUE : GL_FALSE;
}

// Write mask bits: 3 red, 2 green, 1 blue, 0 alpha.
void ApplyColorMask(const GLEntryPoints& gl, uint8_t mask)
{
    gl.glColorMask(ColorMaskBit(mask, 3), ColorMaskBit(mask, 2), ColorMaskBit(mask, 1), ColorMaskBit(mask, 0));
}

void ApplyColorMaskIndexed(const GLEntryPoints& gl, GLuint index, uint8_t mask)
{
    gl.glColorMaski(index, ColorMaskBit(mask, 3), ColorMaskBit(mask, 2), ColorMaskBit(mask, 1), ColorMaskBit(mask, 0));
}

void ApplyBlendEquation(const GLEntryPoints& gl, const BlendTargetGL& target, bool indexed, GLuint index)
{
    if ((target.flags & kBlendEquationMinMax) && !GetGraphicsCaps().hasBlendMinMax)
        return;
    if (target.flags & kBlendEquationAdvanced)
    {
        if (!GetGraphicsCaps().hasBlendAdvanced)
            return;
        if (indexed)
            gl.glBlendEquationi(index, target.equation);
        else
            gl.glBlendEquation(target.equation);
        return;
    }
    if (indexed)
        gl.glBlendEquationSeparatei(index, target.equation, target.equationAlpha);
    else
        gl.glBlendEquationSeparate(target.equation, target.equationAlpha);
}

bool SameFactors(const BlendTargetGL& a, const BlendTargetGL& b)
{
    return a.source == b.source && a.destination == b.destination && a.sourceAlpha == b.sourceAlpha && a.destinationAlpha == b.destinationAlpha;
}

bool SameEquations(const BlendTargetGL& a, const BlendTargetGL& b)
{
    return a.equation == b.equation && a.equationAlpha == b.equationAlpha && a.flags == b.flags;
}
} // namespace

const BlendStateGLES* StateObjectCachesGLES::Blend(const GfxBlendState& description)
{
    return FindOrInsertState<BlendStateGLES>(blend, description, &ConvertBlendRecord);
}

const DepthStateGLES* StateObjectCachesGLES::Depth(const GfxDepthState& description)
{
    return FindOrInsertState<DepthStateGLES>(depth, description, &ConvertDepthRecord);
}

const StencilStateGLES* StateObjectCachesGLES::Stencil(const GfxStencilState& description)
{
    return FindOrInsertState<StencilStateGLES>(stencil, description, &ConvertStencilRecord);
}

const RasterStateGLES* StateObjectCachesGLES::Raster(const GfxRasterState& description)
{
    return FindOrInsertState<RasterStateGLES>(raster, description, &ConvertRasterRecord);
}

void ApplyBlendState(DeviceStateGLES& state, const BlendStateGLES* blend, int targetCount)
{
    const BlendStateGLES* old = state.currentBlendState;
    if (blend == old)
        return;
    state.currentBlendState = blend;
    ApiGLESImpl& api = *state.api;
    const GLEntryPoints& gl = api.gl;
    const GfxBlendState& d = blend->sourceState;
    const bool oldBlending = old != nullptr && old->gl.blendEnabled;
    const bool sameSeparate = old != nullptr && old->sourceState.separateTargetBlend == d.separateTargetBlend;

    if (!blend->gl.blendEnabled)
    {
        if (oldBlending)
            api.Disable(kGLBlend);
        if (!(sameSeparate && old->sourceState.targets[0].writeMask == d.targets[0].writeMask))
            ApplyColorMask(gl, d.targets[0].writeMask);
    }
    else
    {
        if (!oldBlending)
            api.Enable(kGLBlend);
        // Values are compared only against a state that was blending the same way.
        const bool compare = oldBlending && sameSeparate;
        if (d.separateTargetBlend)
        {
            for (int i = 0; i < std::clamp(targetCount, 0, 8); ++i)
            {
                const BlendTargetGL& t = blend->gl.targets[i];
                if (!(compare && old->sourceState.targets[i].writeMask == d.targets[i].writeMask))
                    ApplyColorMaskIndexed(gl, GLuint(i), d.targets[i].writeMask);
                if (!(compare && SameFactors(old->gl.targets[i], t)))
                    gl.glBlendFuncSeparatei(GLuint(i), t.source, t.destination, t.sourceAlpha, t.destinationAlpha);
                if (!(compare && SameEquations(old->gl.targets[i], t)))
                    ApplyBlendEquation(gl, t, true, GLuint(i));
            }
        }
        else
        {
            const BlendTargetGL& t = blend->gl.targets[0];
            if (!(compare && old->sourceState.targets[0].writeMask == d.targets[0].writeMask))
                ApplyColorMask(gl, d.targets[0].writeMask);
            if (!(compare && SameFactors(old->gl.targets[0], t)))
                gl.glBlendFuncSeparate(t.source, t.destination, t.sourceAlpha, t.destinationAlpha);
            if (!(compare && SameEquations(old->gl.targets[0], t)))
                ApplyBlendEquation(gl, t, false, 0);
        }
    }
    if (d.alphaToMask)
        api.Enable(kGLSampleAlphaToCoverage);
    else
        api.Disable(kGLSampleAlphaToCoverage);
}

const BlendStateGLES* BlendStateWithMask(DeviceStateGLES& state, const BlendStateGLES* blend, uint8_t mask)
{
    const BlendStateGLES* base = blend != nullptr ? blend : state.currentBlendState;
    GfxBlendState description = base != nullptr ? base->sourceState : GfxBlendState{};
    bool changed = base == nullptr;
    for (GfxBlendTarget& target : description.targets)
    {
        changed = changed || target.writeMask != mask;
        target.writeMask = mask;
    }
    return changed ? state.stateObjects.Blend(description) : base;
}

void ApplyDepthState(DeviceStateGLES& state, const DepthStateGLES* depth)
{
    const DepthStateGLES* old = state.currentDepthState;
    if (depth == old)
        return;
    state.currentDepthState = depth;
    const GLEntryPoints& gl = state.api->gl;
    if (old == nullptr || old->sourceState.depthFunc != depth->sourceState.depthFunc)
        gl.glDepthFunc(depth->compareFunction);
    if (old == nullptr || old->sourceState.depthWrite != depth->sourceState.depthWrite)
        gl.glDepthMask(depth->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void ApplyStencilState(DeviceStateGLES& state, const StencilStateGLES* stencil, int reference)
{
    if (stencil == state.currentStencilState && reference == state.stencilRef)
        return;
    state.currentStencilState = stencil;
    state.stencilRef = reference;
    state.api->SetStencilState(&stencil->gl, uint32_t(reference));
}

void GenerateQueuedMips(DeviceStateGLES& state)
{
    for (const RenderSurfaceBase* surface : state.pendingMipSurfaces)
    {
        const TextureGLES* texture = surface->textureID != 0 ? FindTextureGLES(surface->textureID) : nullptr;
        if (texture != nullptr && texture->name != 0)
            state.api->GenerateMipmaps(texture->name, texture->target);
    }
    std::vector<RenderSurfaceBase*>().swap(state.pendingMipSurfaces);
}

void ForgetPendingMipSurface(DeviceStateGLES& state, const RenderSurfaceBase* surface)
{
    std::erase(state.pendingMipSurfaces, surface);
}
