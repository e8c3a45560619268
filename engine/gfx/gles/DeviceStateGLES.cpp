#include "engine/gfx/gles/DeviceStateGLES.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

void UseProgram(DeviceStateGLES& state, uint32_t program, bool hasTessellation, uint32_t patchVertices, uint32_t clipMask)
{
    ApiGLESImpl& api = *state.api;
    if (api.boundProgram != program)
    {
        api.UseProgram(program, hasTessellation);
    }
    else if (GetGraphicsCapsGLES().rebindSameProgram)
    {
        api.UseProgram(0, false);
        api.UseProgram(program, hasTessellation);
    }
    if (hasTessellation && (GetGraphicsCaps().shaderCaps & kFeatureTessellation) != 0)
        api.SetPatchVertices(patchVertices);
    api.SetClipDistances(clipMask);
    state.builtinMatricesDirty = true;
}

void SetTexture(DeviceStateGLES& state, uint32_t name, GLenum target, uint32_t unit, uint32_t samplerKey)
{
    ApiGLESImpl& api = *state.api;
    if (unit >= uint32_t(std::min(GetGraphicsCaps().maxTexUnits, 32)))
    {
        ErrorString("OpenGL Error: Invalid texture unit!");
        return;
    }
    if (unit != state.activeTextureUnit)
    {
        api.ActiveTexture(unit);
        state.activeTextureUnit = unit;
    }
    TextureUnitStateGLES& slot = state.textureUnits[unit];
    if (samplerKey != slot.samplerKey && (GetGraphicsCaps().shaderCaps & kFeatureCompute) != 0)
    {
        uint32_t sampler = 0;
        if (samplerKey < kSamplerKeyCount)
        {
            uint32_t& made = state.samplerObjects[samplerKey];
            if (made == 0)
                made = api.CreateSampler(target, samplerKey & 3, (samplerKey >> 2) & 3, (samplerKey >> 4) & 3, (samplerKey >> 6) & 3, 0, true);
            sampler = made;
        }
        api.BindSampler(unit, sampler);
        slot.samplerKey = samplerKey;
    }
    if (unit >= state.usedTextureUnits)
        state.usedTextureUnits = unit + 1;
    else if (slot.name == name)
        return;
    api.BindTexture(name, target);
    slot.name = name;
    slot.target = target;
}

void ForgetTexture(DeviceStateGLES& state, uint32_t name)
{
    const uint32_t units = uint32_t(std::min(GetGraphicsCaps().maxTexUnits, 32));
    for (uint32_t unit = 0; unit < units; ++unit)
        if (state.textureUnits[unit].name == name)
            state.textureUnits[unit] = TextureUnitStateGLES{0xFFFFFFFF, 0xFFFFFFFF, 0};
}

void Invalidate(DeviceStateGLES& state)
{
    for (TextureUnitStateGLES& unit : state.textureUnits)
        unit = TextureUnitStateGLES{};
    state.usedTextureUnits = 0;
    state.activeTextureUnit = 0xFFFFFFFF;
    state.currentProgram = nullptr;
    state.currentProgramParameters = nullptr;
    state.stencilRef = -1;
    state.frontFaceFlip = false;
    state.scissorEnabled = false;
    state.srgbWriteActive = -1;
    state.targetIsLinear = -1;
    ResetForContext(state);
    // GL now holds these defaults; the records only need to say so.
    StateObjectCachesGLES& caches = state.stateObjects;
    state.currentDepthState = caches.Depth(GfxDepthState{0, 0});
    state.currentBlendState = caches.Blend(GfxBlendState{});
    state.currentStencilState = caches.Stencil(GfxStencilState{});
    state.currentRasterState = caches.Raster(GfxRasterState{});
    state.requestedRasterState = state.currentRasterState;
}

void ResetForContext(DeviceStateGLES& state)
{
    state.api->ResetState(state.contextDefaults);
}

uint32_t BarrierBitOfKind(int kind)
{
    constexpr uint32_t kBarrierBits[13] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
    return kBarrierBits[kind];
}

void IssuePendingBarriers(DeviceStateGLES& state)
{
    if (state.pendingBarriers == 0)
        return;
    const uint32_t issued = state.pendingBarriers & state.barrierMask;
    if (issued != 0)
        state.api->gl.glMemoryBarrier(issued);
    for (int kind = 0; kind < 13; ++kind)
    {
        if ((issued & BarrierBitOfKind(kind)) == 0)
            continue;
        state.barrierTimes[kind] = state.barrierCounter;
        state.pendingBarriers &= ~BarrierBitOfKind(kind);
    }
    ++state.barrierCounter;
    state.barrierMask = kDrawBarrierMaskGLES;
}

void MemoryBarrierIfNeeded(DeviceStateGLES& state, uint64_t writeTime, int kind)
{
    if (state.barrierTimes[kind] >= writeTime)
        return;
    const uint32_t bit = BarrierBitOfKind(kind);
    state.api->gl.glMemoryBarrier(bit);
    state.barrierTimes[kind] = state.barrierCounter++;
    state.pendingBarriers &= ~bit;
}

void InitDeviceState(DeviceStateGLES& state, const GraphicsCapsGLES& caps)
{
    GfxBlendState noColor;
    for (GfxBlendTarget& target : noColor.targets)
    {
        if (caps.emulateZeroColorWriteMask)
        {
            // Drivers that mishandle an all-off colour mask keep every channel and blend to the destination.
            target.sourceBlend = 0;  // Zero
            target.destinationBlend = 1;  // One
            target.sourceBlendAlpha = 0;
            target.destinationBlendAlpha = 1;
        }
        else
        {
            target.writeMask = 0;
        }
    }
    state.defaultDepthState = state.stateObjects.Depth(GfxDepthState{0, 0});
    state.noColorWriteBlendState = state.stateObjects.Blend(noColor);
    std::memset(state.samplerObjects, 0, sizeof(state.samplerObjects));
    state.barrierCounter = 1;
}
