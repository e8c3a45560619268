// Base bodies of the transform operations: world, view and projection, the matrices derived from
// them, the device's projection conventions and the render-to-texture flip.
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
void NegateRow(Matrix4x4f& m, int row)
{
    for (int column = 0; column < 4; ++column)
        m.Get(row, column) = -m.Get(row, column);
}
} // namespace

void GfxDevice::SetWorldMatrix(const Matrix4x4f& world)
{
    m_WorldViewDirty = true;
    m_WorldMatrix = world;
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& world, int type)
{
    SetWorldMatrix(world);
    SetOddNegativeScale((type & 4) != 0);
}

void GfxDevice::SetViewMatrix(const Matrix4x4f& view)
{
    m_WorldViewDirty = true;
    m_BuiltinParams.dirty = true;
    Matrix4x4f* matrices = m_BuiltinParams.matrices;
    matrices[kShaderMatView] = view;
    Matrix4x4f::InvertAffine(view, matrices[kShaderMatInvView]);
    m_WorldMatrix.SetIdentity();
    matrices[kShaderMatViewProj] = matrices[kShaderMatProj] * matrices[kShaderMatView];
    m_MatrixChangeFlags |= 1;
}

void GfxDevice::SetProjectionMatrix(const Matrix4x4f& projection)
{
    m_BuiltinParams.dirty = true;
    Matrix4x4f& device = m_BuiltinParams.matrices[kShaderMatProj];
    device = projection;
    GfxDevice* real = GetRealGfxDevice();
    (real != nullptr ? real : this)->CalculateDeviceProjection(device, GetGraphicsCaps().usesOpenGLTextureCoords, m_InvertProjection);
    m_ProjectionMatrix = projection;
    m_MatrixChangeFlags |= 2;
}

void GfxDevice::UpdateViewProjectionMatrix()
{
    m_BuiltinParams.dirty = true;
    Matrix4x4f* matrices = m_BuiltinParams.matrices;
    matrices[kShaderMatViewProj] = matrices[kShaderMatProj] * matrices[kShaderMatView];
}

void GfxDevice::SetStereoEyeMask(int mask)
{
    m_StereoEyeMask = mask;
    m_StateDirty = true;
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix()
{
    if (m_WorldViewDirty)
    {
        m_WorldViewMatrix = m_BuiltinParams.matrices[kShaderMatView] * m_WorldMatrix;
        m_WorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDevice::GetWorldMatrix()
{
    return m_WorldMatrix;
}

const Matrix4x4f& GfxDevice::GetViewMatrix()
{
    return m_BuiltinParams.matrices[kShaderMatView];
}

const Matrix4x4f& GfxDevice::GetProjectionMatrix()
{
    return m_ProjectionMatrix;
}

const Matrix4x4f& GfxDevice::GetDeviceProjectionMatrix()
{
    return m_BuiltinParams.matrices[kShaderMatProj];
}

void GfxDevice::CalculateDeviceProjection(Matrix4x4f& m, bool openGLStyle, bool invertY)
{
    const bool reverseZ = GetGraphicsCaps().usesReverseZ;
    if (openGLStyle)
    {
        // Clip depth stays -1..1; only reverse z flips it.
        if (reverseZ)
            NegateRow(m, 2);
        return;
    }
    if (invertY)
        NegateRow(m, 1);
    const float scale = reverseZ ? -0.5f : 0.5f;
    for (int i = 2; i < 16; i += 4)
        m[i] = scale * m[i] + 0.5f * m[i + 1];
}

void GfxDevice::SaveDeviceState(GfxDeviceState& out)
{
    out.builtins = m_BuiltinParams;
    out.worldMatrix = m_WorldMatrix;
    out.projectionMatrix = m_ProjectionMatrix;
    out.worldViewMatrix = m_WorldViewMatrix;
    out.worldViewDirty = m_WorldViewDirty;
    out.insideFrame = m_InsideFrame;
    out.activeCubemapFace = m_ActiveCubemapFace;
    out.activeMipLevel = m_ActiveMipLevel;
    out.activeDepthSlice = m_ActiveDepthSlice;
    out.stereoEye = m_StereoEye;
    out.singlePassStereo = m_SinglePassStereo;
    out.stereoEyeMask = m_StereoEyeMask;
    out.invertProjection = m_InvertProjection;
    out.userBackfaceMode = m_UserBackfaceMode;
    out.forcedCullMode = m_ForcedCullMode;
    out.globalDepthBias = m_GlobalDepthBias;
    out.globalSlopeDepthBias = m_GlobalSlopeDepthBias;
    out.stateDirty = m_StateDirty;
}

void GfxDevice::RestoreDeviceState(const GfxDeviceState& state)
{
    m_BuiltinParams = state.builtins;
    m_WorldMatrix = state.worldMatrix;
    m_ProjectionMatrix = state.projectionMatrix;
    m_WorldViewMatrix = state.worldViewMatrix;
    m_WorldViewDirty = state.worldViewDirty;
    m_InsideFrame = state.insideFrame;
    m_ActiveCubemapFace = state.activeCubemapFace;
    m_ActiveMipLevel = state.activeMipLevel;
    m_ActiveDepthSlice = state.activeDepthSlice;
    m_StereoEye = state.stereoEye;
    m_SinglePassStereo = state.singlePassStereo;
    m_StereoEyeMask = state.stereoEyeMask;
    m_InvertProjection = state.invertProjection;
    m_UserBackfaceMode = state.userBackfaceMode;
    m_ForcedCullMode = state.forcedCullMode;
    m_GlobalDepthBias = state.globalDepthBias;
    m_GlobalSlopeDepthBias = state.globalSlopeDepthBias;
    m_StateDirty = state.stateDirty;
}

void GfxDevice::CopyStateFrom(GfxDevice& other)
{
    GfxDeviceState state;
    other.SaveDeviceState(state);
    RestoreDeviceState(state);
}

void GfxDevice::SetInvertProjection(bool invert)
{
    if (invert == m_InvertProjection)
        return;
    m_InvertProjection = invert;
    m_StateDirty = true;
    m_BuiltinParams.vectors[kShaderVecProjectionParams].x = invert ? -1.0f : 1.0f;
    Matrix4x4f* matrices = m_BuiltinParams.matrices;
    NegateRow(matrices[kShaderMatProj], 1);
    m_MatrixChangeFlags |= 2;
    m_BuiltinParams.dirty = true;
    matrices[kShaderMatViewProj] = matrices[kShaderMatProj] * matrices[kShaderMatView];
}
