// Fixed-function state: the engine's depth, stencil and raster descriptions reach the render
// encoder at draw time, and only when they changed since they were last sent.
#include <cstring>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/RenderSurfaceMetal.h"

namespace
{
// Engine compare functions 0 (disabled) to 8 (always) as Metal's.
const MTLCompareFunction kStencilCompareMetal[9] = {
    MTLCompareFunctionAlways,   MTLCompareFunctionNever,    MTLCompareFunctionLess,         MTLCompareFunctionEqual,  MTLCompareFunctionLessEqual,
    MTLCompareFunctionGreater,  MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways,
};
// Depth is reversed on Metal: less becomes greater.
const MTLCompareFunction kDepthCompareMetal[9] = {
    MTLCompareFunctionAlways, MTLCompareFunctionNever,    MTLCompareFunctionGreater,   MTLCompareFunctionEqual,  MTLCompareFunctionGreaterEqual,
    MTLCompareFunctionLess,   MTLCompareFunctionNotEqual, MTLCompareFunctionLessEqual, MTLCompareFunctionAlways,
};

MTLCompareFunction CompareOfTableMetal(const MTLCompareFunction (&table)[9], uint8_t engineFunction)
{
    return engineFunction < 9 ? table[engineFunction] : MTLCompareFunctionAlways;
}

// The engine's stencil operations are Metal's, in the same order.
MTLStencilOperation StencilOperationMetal(uint8_t engineOperation)
{
    return engineOperation <= MTLStencilOperationDecrementWrap ? MTLStencilOperation(engineOperation) : MTLStencilOperationKeep;
}

// A face's compare function, then its pass, fail and depth-fail operations.
MTLStencilDescriptor StencilFaceMetal(const GfxStencilState& stencil, const uint8_t (&face)[4])
{
    MTLStencilDescriptor descriptor;
    descriptor.stencilCompareFunction = CompareOfTableMetal(kStencilCompareMetal, face[0]);
    descriptor.depthStencilPassOperation = StencilOperationMetal(face[1]);
    descriptor.stencilFailureOperation = StencilOperationMetal(face[2]);
    descriptor.depthFailureOperation = StencilOperationMetal(face[3]);
    descriptor.readMask = stencil.readMask;
    descriptor.writeMask = stencil.writeMask;
    return descriptor;
}

MTLDepthStencilState* NewDepthStencilStateMetal(const GfxDeviceMetalBase::DepthStencilKey& key)
{
    MTLDepthStencilDescriptor descriptor;
    if (key.stencil != nullptr && key.passHasStencil)
    {
        const GfxStencilState& stencil = key.stencil->sourceState;
        descriptor.hasFrontFaceStencil = stencil.front[0] != 0;
        descriptor.hasBackFaceStencil = stencil.back[0] != 0;
        if (descriptor.hasFrontFaceStencil)
            descriptor.frontFaceStencil = StencilFaceMetal(stencil, stencil.front);
        if (descriptor.hasBackFaceStencil)
            descriptor.backFaceStencil = StencilFaceMetal(stencil, stencil.back);
        // Systems whose stencil faces follow the winding see them swapped under a flipped projection.
        if (GetGraphicsCaps().metal.stencilFacesFollowWinding && key.invertProjection)
        {
            std::swap(descriptor.hasFrontFaceStencil, descriptor.hasBackFaceStencil);
            std::swap(descriptor.frontFaceStencil, descriptor.backFaceStencil);
        }
    }
    // No depth object: no test and no writes.
    const uint8_t compare = key.depth != nullptr ? key.depth->sourceState.depthFunc : 0;
    descriptor.depthCompareFunction = CompareOfTableMetal(kDepthCompareMetal, compare);
    descriptor.depthWriteEnabled = key.passHasDepth && key.depth != nullptr && key.depth->sourceState.depthWrite != 0;
    descriptor.label = "DepthState";
    MTLDevice* device = HostMetalDevice();
    return device != nullptr ? device->newDepthStencilStateWithDescriptor(descriptor) : nullptr;
}
} // namespace

// Each switch re-sends both states only when it changes.
void GfxDeviceMetalBase::SetUserBackfaceMode(bool flip)
{
    if (flip == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = flip;
    m_StateDirty = true;
    m_RasterStateDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetalBase::SetForcedCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    m_StateDirty = true;
    m_RasterStateDirty = true;
}

void GfxDeviceMetalBase::SetWireframe(bool wireframe)
{
    if (wireframe == m_Wireframe)
        return;
    m_Wireframe = wireframe;
    m_RasterStateDirty = true;
}

void GfxDeviceMetalBase::SetOddNegativeScale(bool flip)
{
    if (flip == m_FrontFaceFlip)
        return;
    m_FrontFaceFlip = flip;
    m_RasterStateDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetalBase::SetInvertProjection(bool invert)
{
    if (invert == m_InvertProjection)
        return;
    GfxDevice::SetInvertProjection(invert);
    const Matrix4x4f* matrices = GetBuiltinParams().matrices;
    GetSinglePassStereoState().MirrorViewMatrices(matrices[kShaderMatProj], matrices[kShaderMatViewProj]);
    m_RasterStateDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetalBase::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_StateDirty = true;
    m_RasterStateDirty = true;
}

// Stereo programs read the ordinary camera from the stereo support's single-view block.
void GfxDeviceMetalBase::SetViewMatrix(const Matrix4x4f& view)
{
    GfxDevice::SetViewMatrix(view);
    const Matrix4x4f* matrices = GetBuiltinParams().matrices;
    GetSinglePassStereoState().MirrorViewMatrices(matrices[kShaderMatView], matrices[kShaderMatInvView], matrices[kShaderMatViewProj]);
}

void GfxDeviceMetalBase::SetProjectionMatrix(const Matrix4x4f& projection)
{
    GfxDevice::SetProjectionMatrix(projection);
    GetSinglePassStereoState().MirrorViewMatrix(kStereoProjection, GetBuiltinParams().matrices[kShaderMatProj]);
}

void GfxDeviceMetalBase::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    GetSinglePassStereoState().MirrorViewMatrix(kStereoViewProjection, GetBuiltinParams().matrices[kShaderMatViewProj]);
}

void GfxDeviceMetalBase::SetRasterState(const DeviceRasterState* state)
{
    if (state != m_RasterState)
        m_RasterStateDirty = true;
    m_RasterState = state;
}

void GfxDeviceMetalBase::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_DepthState)
        m_DepthStencilDirty = true;
    m_DepthState = state;
}

void GfxDeviceMetalBase::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != m_StencilState || stencilRef != m_StencilRef)
        m_DepthStencilDirty = true;
    m_StencilState = state;
    m_StencilRef = stencilRef;
}

MTLDepthStencilState* GfxDeviceMetalBase::GetDepthStencilState(const DepthStencilKey& key)
{
    return m_DepthStencilStates.Get(key, [](const DepthStencilKey& newKey) { return NewDepthStencilStateMetal(newKey); });
}

void GfxDeviceMetalBase::ApplyDepthStencilAndRasterState()
{
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder == nullptr)
        return;
    const RenderSurfaceBase* depthSurface = m_Context.setup.depth;
    const bool storageless = depthSurface != nullptr && (depthSurface->flags & kSurfaceCreateFailed) != 0;
    const bool passHasDepth = !storageless && SurfacePixelFormatMetal(depthSurface) != MTLPixelFormatInvalid;
    const bool passHasStencil = !storageless && SurfaceStencilPixelFormatMetal(depthSurface) != MTLPixelFormatInvalid;

    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey key;
        std::memset(&key, 0, sizeof(key));   // hashed and compared as bytes
        key.depth = m_DepthState;
        key.stencil = m_StencilState;
        key.invertProjection = m_InvertProjection ? 1 : 0;
        key.passHasDepth = passHasDepth ? 1 : 0;
        key.passHasStencil = passHasStencil ? 1 : 0;
        MTLDepthStencilState* state = GetDepthStencilState(key);
        if (passHasDepth && state != nullptr)
            encoder->setDepthStencilState(state);
        encoder->setStencilReferenceValue(uint32_t(m_StencilRef));
    }

    if (m_RasterState != nullptr && m_RasterStateDirty)
    {
        m_RasterStateDirty = false;
        const GfxRasterState& raster = m_RasterState->sourceState;
        const int cull = m_ForcedCullMode != -1 ? m_ForcedCullMode : raster.cullMode;
        encoder->setCullMode(cull >= 0 && cull <= 2 ? MTLCullMode(cull) : MTLCullModeNone);
        encoder->setFrontFacingWinding((m_InvertProjection != m_FrontFaceFlip) != m_UserBackfaceMode ? MTLWindingCounterClockwise : MTLWindingClockwise);
        encoder->setDepthBias(-(float(raster.depthBias) + m_GlobalDepthBias), -(raster.slopeDepthBias + m_GlobalSlopeDepthBias), 0.0f);
        encoder->setDepthClipMode(raster.depthClip != 0 ? MTLDepthClipModeClip : MTLDepthClipModeClamp);
        encoder->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
    }
}
